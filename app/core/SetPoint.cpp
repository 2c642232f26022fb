/*
 * Checks, converts and stores the three numbers of a setpoint. The text setters parse and go on to
 * the numeric ones, which test the range and store only a value that passes. The dwell type
 * decides the limits of on and off, and the angle limits come from a scale factor, that of the
 * selected program unless the caller gives one. EncodeFile and Decode share one record layout, and
 * Decode takes its values without any range check.
 */
#include "SetPoint.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "Limits.h"
#include "RangeCheck.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>


std::string CSetPoint::GetChannelText() const
{
    return IntText(static_cast<int>(m_nChannel));
}

std::string CSetPoint::GetOnText() const
{
    return IntText(static_cast<int>(m_nOn));
}

std::string CSetPoint::GetOffText() const
{
    return IntText(static_cast<int>(m_nOff));
}

bool CSetPoint::SetChannel(uint32_t value)
{
    // A value above INT32_MAX turns negative in the cast and is refused by the lower limit.
    if (!RangeCheck(static_cast<int>(value), 1, static_cast<int>(MAX_CHANNELS),
                    AppText::LabelChannel))
    {
        return false;
    }
    m_nChannel = value;
    return true;
}

bool CSetPoint::SetChannel(const std::string& text)
{
    return SetChannel(static_cast<uint32_t>(AtoiLike(text)));
}

bool CSetPoint::SetOn(uint32_t dwellType, uint32_t value)
{
    return SetOn(dwellType, value, theApp.GetSelectedProgramScaleFactor());
}

bool CSetPoint::SetOn(uint32_t dwellType, uint32_t value, uint32_t scaleFactor)
{
    const bool ok =
        dwellType == DwellSpeedSwitch
            ? RangeCheck(static_cast<int>(value), 0, static_cast<int>(MAX_RPM), AppText::LabelOnRpm)
            : RangeCheck(static_cast<int>(value), 0, MaxAngleFor(scaleFactor),
                         AppText::LabelOnAngle);
    if (ok)
    {
        m_nOn = value;
    }
    return ok;
}

bool CSetPoint::SetOn(uint32_t dwellType, const std::string& text)
{
    return SetOn(dwellType, static_cast<uint32_t>(AtoiLike(text)));
}

bool CSetPoint::SetOff(uint32_t dwellType, uint32_t value)
{
    return SetOff(dwellType, value, theApp.GetSelectedProgramScaleFactor());
}

bool CSetPoint::SetOff(uint32_t dwellType, uint32_t value, uint32_t scaleFactor)
{
    // On a speed switch the off value must exceed the stored on value, so On has to be set first:
    // with on at 100 the lowest off is 101.
    bool ok = false;
    if (dwellType == DwellSpeedSwitch)
    {
        // An on value read unchecked may be anything; above 1022 no off value is left.
        const int minOff = static_cast<int>(std::min<uint64_t>(uint64_t{m_nOn} + 1, MAX_RPM + 1));
        ok = RangeCheck(static_cast<int>(value), minOff, static_cast<int>(MAX_RPM),
                        AppText::LabelOffRpm);
    }
    else if (dwellType == DwellAngleOnTimeOff)
    {
        // This dwell type has a fixed range starting at 1, so the scale factor plays no part.
        ok = RangeCheck(static_cast<int>(value), 1, static_cast<int>(MAX_TIME_OFF),
                        AppText::LabelOffAngle);
    }
    else
    {
        // Off may be lower than on, since only the range counts: scale factor 360 allows 0 to 359.
        ok = RangeCheck(static_cast<int>(value), 0, MaxAngleFor(scaleFactor),
                        AppText::LabelOffAngle);
    }
    if (ok)
    {
        m_nOff = value;
    }
    return ok;
}

bool CSetPoint::SetOff(uint32_t dwellType, const std::string& text)
{
    return SetOff(dwellType, static_cast<uint32_t>(AtoiLike(text)));
}

uint32_t CSetPoint::RecordSize(bool wide)
{
    return wide ? SETPOINT_RECORD_WIDE : SETPOINT_RECORD_NARROW;
}

void CSetPoint::EncodeFile(CByteWriter& out, bool wide) const
{
    out.PutU8(m_nChannel);
    if (wide)
    {
        out.PutU32(m_nOn);
        out.PutU32(m_nOff);
    }
    else
    {
        out.PutU16(m_nOn);
        out.PutU16(m_nOff);
    }
}

bool CSetPoint::Decode(CByteReader& in, bool wide)
{
    // Tested up front, so a short record returns false with the setpoint unchanged and the reads
    // below need no checks of their own.
    if (in.Remaining() < RecordSize(wide))
    {
        return false;
    }
    uint8_t channel = 0;
    in.ReadU8(channel);
    m_nChannel = channel;
    if (wide)
    {
        in.ReadU32(m_nOn);
        in.ReadU32(m_nOff);
    }
    else
    {
        uint16_t on = 0;
        uint16_t off = 0;
        in.ReadU16(on);
        in.ReadU16(off);
        m_nOn = on;
        m_nOff = off;
    }
    return true;
}
