/*
 * Tests numbers against inclusive limits and derives the largest angle from a scale factor.
 */
#include "RangeCheck.h"

#include "AppStrings.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

bool RangeCheck(int value, int min, int max, const std::string& label)
{
    if (value >= min && value <= max)
    {
        return true;
    }
    theApp.m_strLastError = StrFormat(AppText::RangeError, label.c_str(), min, max);
    return false;
}

int MaxAngleFor(uint32_t scaleFactor)
{
    // Widened before subtracting: scale factor 0 gives -1, which leaves no valid angle from 0 up,
    // and 4294967295 is capped at 2147483647.
    const int64_t maxAngle = static_cast<int64_t>(scaleFactor) - 1;
    return maxAngle > INT32_MAX ? INT32_MAX : static_cast<int>(maxAngle);
}
