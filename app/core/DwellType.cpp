/*
 * Translates dwell types and ModZ inputs between stored numbers and names. The range checks guard
 * the table lookups of the text functions, and the two searches return the index those functions
 * accept.
 */
#include "DwellType.h"

#include "TextUtil.h"

// The position is the stored value, so the order must follow the enum: index 2 is
// DwellSpeedSwitch.
const char* const g_dwellTypeNames[DWELL_TYPE_COUNT] = {"Not Used", "Angle On Angle Off",
                                                        "Speed Switch", "Angle On Time Off"};
const char* const g_dwellTypeShortNames[DWELL_TYPE_COUNT] = {"Not Used", "Angle Off",
                                                             "Speed Switch", "Time Off"};
const char* const g_modZInputNames[MODZ_INPUT_COUNT] = {"PLS", "ModZ - 1", "ModZ - 2", "ModZ - 3"};

// The 64-bit parameter lets a signed -1 and an unsigned 0xFFFFFFFF arrive unchanged, and both are
// refused.
bool IsValidDwellType(int64_t value)
{
    return value >= 0 && value < DWELL_TYPE_COUNT;
}

bool IsValidModZInput(int64_t value)
{
    return value >= 0 && value < MODZ_INPUT_COUNT;
}

std::string DwellTypeText(int64_t value)
{
    return IsValidDwellType(value) ? g_dwellTypeNames[value] : IntText(value);
}

std::string DwellTypeShortText(int64_t value)
{
    return IsValidDwellType(value) ? g_dwellTypeShortNames[value] : IntText(value);
}

std::string ModZInputText(int64_t value)
{
    return IsValidModZInput(value) ? g_modZInputNames[value] : IntText(value);
}

int DwellTypeFromName(const std::string& name)
{
    for (int i = 0; i < DWELL_TYPE_COUNT; ++i)
    {
        // Case and spaces count: "speed switch" is not found.
        if (name == g_dwellTypeNames[i])
        {
            return i;
        }
    }
    return -1;
}

int ModZInputFromName(const std::string& name)
{
    for (int i = 0; i < MODZ_INPUT_COUNT; ++i)
    {
        if (name == g_modZInputNames[i])
        {
            return i;
        }
    }
    return -1;
}
