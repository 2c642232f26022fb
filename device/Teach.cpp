/*
 * Turns a live shaft position into a setpoint's on or off value. SetValue maps the position onto
 * the program's scale, asks RefusalFor whether the channel's dwell type keeps an angle in that
 * field, and only then changes a copy of the setpoint and hands it back to the list. The text of a
 * refusal made here goes to theApp.m_strLastError.
 */
#include "Teach.h"

#include "DwellType.h"
#include "Program.h"
#include "TeachTexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

namespace Teach
{
std::uint32_t ValueOnScale(std::int32_t position, std::uint32_t scale)
{
    if (scale == 0)
        return 0;
    const std::int64_t s = scale;
    // % keeps the sign of the dividend, so the scale is added and the sum reduced again: on a
    // scale of 360, -10 becomes 350 and 370 becomes 10.
    return static_cast<std::uint32_t>(((static_cast<std::int64_t>(position) % s) + s) % s);
}

bool IsAngle(std::uint32_t dwellType, bool onValue)
{
    if (dwellType == DwellSpeedSwitch)
        return false;
    if (dwellType == DwellAngleOnTimeOff)
        return onValue;
    return true;
}

std::string RefusalFor(std::uint32_t dwellType, bool onValue)
{
    if (IsAngle(dwellType, onValue))
        return {};
    return std::string(TeachText::NotAnAngleHead) +
           (onValue ? TeachText::NotAnAngleOn : TeachText::NotAnAngleOff) +
           TeachText::NotAnAngleMiddle + DwellTypeText(dwellType) + TeachText::NotAnAngleTail;
}

bool SetValue(CProgram& program, int& index, bool onValue, std::int32_t position,
              std::uint32_t& value)
{
    value = ValueOnScale(position, program.GetScaleFactor());
    CSetPointList& list = program.GetSetPoints();
    if (index < 0 || index >= list.GetCount())
    {
        theApp.m_strLastError = StrFormat(TeachText::NoSuchSetPoint, program.GetNumber(),
                                          index + 1, list.GetCount());
        return false;
    }
    CSetPoint setPoint = list.GetAt(index);
    const std::uint32_t type = program.GetChannelDwellType(setPoint.GetChannel());
    if (const std::string refusal = RefusalFor(type, onValue); !refusal.empty())
    {
        theApp.m_strLastError = refusal;
        return false;
    }
    const bool accepted = onValue ? setPoint.SetOn(type, value) : setPoint.SetOff(type, value);
    if (!accepted || !list.ModifySetPoint(setPoint, index))
        return false;
    // The new value can change the setpoint's place in the sorted list, so the caller's index is
    // renewed.
    index = list.GetLastIndex();
    return true;
}
} // namespace Teach
