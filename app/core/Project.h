#pragma once
// A whole project as one value: the system attributes, the programs and the project
// information. Copies are deep and independent of the open project; two projects are equal when
// no file or device could tell them apart.

#include "ProgramList.h"
#include "ProjectInfo.h"
#include "SystemAttributes.h"

class CProject
{
public:
    CProject() = default;
    virtual ~CProject() = default;
    CProject(const CProject&) = default;
    // The attributes are taken first: the program list counts its sizes with their setpoint width.
    CProject& operator=(const CProject&) = default;
    bool operator==(const CProject&) const = default;

    // 108 + the image sizes of all programs, in this project's setpoint width.
    uint32_t GetSize() const;
    // True when the size plus `bytes` stays below MAX_PROJECT_SIZE.
    bool CanAdd(uint32_t bytes) const;

    // The validating adds with this project's rules (numbers and names, the count and size
    // limits, its ModZ channels and setpoint width); the refusal text is in theApp.m_strLastError.
    bool AddProgram(const CProgram& program) { return m_programs.AddProgram(program, *this); }
    // To the program at `index` of this project's list; false for an index outside it.
    bool AddSetPoint(int index, const CSetPoint& setPoint);

    // Declared in this order so that assignment copies the attributes before the programs.
    CSystemAttributes m_sysAttr;
    CProgramList m_programs;
    CProjectInfo m_projectInfo;
};
