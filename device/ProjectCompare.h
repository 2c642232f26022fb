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

struct SCompareOptions
{
    // Compare only what a DRAXO keeps of each side (StoredForm): a program's description, the
    // values of outputs without compensation and the dwell types of channels without setpoints
    // stay on the PC.
    bool bStoredOnly = false;
};

// The program count stored in the system attributes is not compared (a transfer sets it).
SProjectDiff CompareProjects(const CSystemAttributes& leftAttr, const CProgramList& leftPrograms,
                             const CSystemAttributes& rightAttr,
                             const CProgramList& rightPrograms,
                             const SCompareOptions& options = SCompareOptions());

// A project as the DRAXO holds it after a transfer: only what the device images carry. A program
// that cannot become an image stays as it is (a transfer would refuse it anyway). theApp's own
// project may be passed; it is left as it was.
void StoredForm(const CSystemAttributes& attr, const CProgramList& programs,
                CSystemAttributes& storedAttr, CProgramList& storedPrograms);

// How the readable lines call the two sides ("only in A.zrv").
struct SDiffSides
{
    std::string strLeft = "the first project";
    std::string strRight = "the second project";
};

// Readable lines of a difference ("Program 3 \"abc\": Scale Factor 360 -> 720", ...).
std::vector<std::string> DescribeDiff(const SProjectDiff& diff, const SDiffSides& sides);
// The same with the sides called "the first project" and "the second project".
std::vector<std::string> DescribeDiff(const SProjectDiff& diff);
