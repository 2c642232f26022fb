#pragma once
// The differences between two projects, program by program and field by field, for
// "zorve-cli compare"/"diff" and a tree view in the desktop program. Programs are matched by
// number; setpoints by channel and their order on the channel.

#include "ProgramList.h"
#include "SystemAttributes.h"

#include <cstdint>
#include <string>
#include <vector>

struct SFieldDiff
{
    std::string strField; // "Scale Factor", "Name", "Dwell Type 5", ...
    std::string strLeft;
    std::string strRight;
};

struct SSetPointDiff
{
    enum class EKind
    {
        Added,   // only on the right
        Removed, // only on the left
        Changed,
    };
    EKind eKind = EKind::Changed;
    std::uint32_t nChannel = 0;
    // On and off values of each side (zero on the side that has none).
    std::uint32_t nLeftOn = 0, nLeftOff = 0;
    std::uint32_t nRightOn = 0, nRightOff = 0;
};

struct SProgramDiff
{
    enum class EKind
    {
        Added,
        Removed,
        Changed,
    };
    EKind eKind = EKind::Changed;
    std::uint32_t nNumber = 0;
    std::string strName; // the left name, or the right one for an added program
    std::vector<SFieldDiff> fields;
    std::vector<SSetPointDiff> setPoints;
};

struct SProjectDiff
{
    std::vector<SFieldDiff> sysAttr;
    std::vector<SProgramDiff> programs;
    // Same programs in another order: not a difference of content, reported apart.
    bool bOrderDiffers = false;
    bool IsEqual() const { return sysAttr.empty() && programs.empty(); }
};

// The program count stored in the system attributes is not compared (a transfer sets it).
SProjectDiff CompareProjects(const CSystemAttributes& leftAttr, const CProgramList& leftPrograms,
                             const CSystemAttributes& rightAttr,
                             const CProgramList& rightPrograms);

// Readable lines of a difference ("Program 3 \"abc\": Scale Factor 360 -> 720", ...).
std::vector<std::string> DescribeDiff(const SProjectDiff& diff);
