#pragma once
// A project that is not the open one, for the backups and the compares: the model decodes device
// images and project files only into theApp, so theApp's project is put aside for the length of
// one call on the owner's thread and comes back unchanged.

#include "ByteBuffer.h"
#include "ProgramList.h"
#include "ProjectInfo.h"
#include "SystemAttributes.h"
#include "ZORVEApp.h"

#include <cstdint>
#include <string>
#include <vector>

// The raw images a device read collected: the 108-byte system attributes and each program's
// complete image, in the device's order.
struct SDeviceImages
{
    std::vector<std::uint8_t> sysAttr;
    std::vector<std::vector<std::uint8_t>> programs;
};

// A project held apart from theApp.
struct SProjectCopy
{
    CSystemAttributes attr;
    CProgramList programs;
};

// For its lifetime theApp's system attributes are `attr` (the setpoint width and the ModZ channels
// that decoding and the file records follow); its last error comes back too. Nothing else changes
// and no view hears of it, so decoding a program apart is silent. The setpoint checks still count
// the open project's size: a decoded program that came out shorter than its image needs
// CProjectAside instead.
class CAttributesAside
{
public:
    explicit CAttributesAside(const CSystemAttributes& attr);
    ~CAttributesAside();
    CAttributesAside(const CAttributesAside&) = delete;
    CAttributesAside& operator=(const CAttributesAside&) = delete;

private:
    CSystemAttributes m_saved;
    std::string m_strLastError;
};

// For its lifetime theApp holds an empty project (its clipboards and services stay); the open
// project, its information, path, last error and modified flag come back at the end. The views
// hear of it as one reset of the program list at the end.
class CProjectAside
{
public:
    CProjectAside();
    ~CProjectAside();
    CProjectAside(const CProjectAside&) = delete;
    CProjectAside& operator=(const CProjectAside&) = delete;

private:
    CProjectBatch m_batch;
    CSystemAttributes m_attr;
    CProgramList m_programs;
    CProjectInfo m_info;
    std::string m_strLastError;
    std::string m_strPath;
    std::uint8_t m_bModified = 0;
};

// True when a device whose system attributes are these holds something worth keeping: any
// program, or attributes other than those of an empty project.
bool HoldsProject(const std::vector<std::uint8_t>& sysAttrImage);

// The project file bytes of what a device holds, every program exactly as it came; `info` is the
// file's head. False with `error` when an image cannot be interpreted or the model would leave a
// program (or a setpoint) out: such a backup would not be what the device held.
bool EncodeDeviceProject(const SDeviceImages& images, const CProjectInfo& info, ByteString& file,
                         std::string& error);

// Reads a project file into `project` without touching theApp's project. False with `error` when
// nothing could be read; `warnings` gets the damage of a file read only in part.
bool ReadProjectFile(const std::string& path, SProjectCopy& project, std::string& error,
                     std::vector<std::string>& warnings);
