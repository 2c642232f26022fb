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
