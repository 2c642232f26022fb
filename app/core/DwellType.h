#pragma once
// Dwell types of a program's channels and the ModZ inputs of the system's channels.

#include <cstdint>
#include <string>

enum DwellType : uint32_t
{
    DwellNotUsed = 0,
    DwellAngleOnAngleOff = 1,
    DwellSpeedSwitch = 2,
    DwellAngleOnTimeOff = 3,
};
constexpr int DWELL_TYPE_COUNT = 4;
extern const char* const g_dwellTypeNames[DWELL_TYPE_COUNT];
// Shorter names the chart shows.
extern const char* const g_dwellTypeShortNames[DWELL_TYPE_COUNT];

enum ModZInput : uint32_t
{
    ModZNone = 0,
    ModZ1 = 1,
    ModZ2 = 2,
    ModZ3 = 3,
};
constexpr int MODZ_INPUT_COUNT = 4;
extern const char* const g_modZInputNames[MODZ_INPUT_COUNT];

// A file or a device can hand us any byte here (a file stores the dwell type as a signed byte, so
// 0xFF arrives as -1); these never index the tables with such a value.
bool IsValidDwellType(int64_t value);
bool IsValidModZInput(int64_t value);
// The table's name, or the value as "%d" when it is outside the table.
std::string DwellTypeText(int64_t value);
std::string DwellTypeShortText(int64_t value);
std::string ModZInputText(int64_t value);
// The table index for a name (exact match), or -1.
int DwellTypeFromName(const std::string& name);
int ModZInputFromName(const std::string& name);
