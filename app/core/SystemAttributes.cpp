/*
 * Keeps the device-wide settings, checks new values before storing them and packs all of it into
 * one fixed byte layout. Setters that take a number as text convert it and hand over to the
 * numeric form; a refused value returns false and leaves the field unchanged. Angle limits depend
 * on the current scale factor, and a new scale factor or ModZ input is also checked against a
 * program list, by default the open project's in theApp. EncodeImage and DecodeImage must walk the
 * fields in the same order and widths, because a field's position follows only from what precedes
 * it.
 */
#include "SystemAttributes.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "MessageService.h"
#include "RangeCheck.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>

namespace
{
// Elements below this index are edited through SetIgnoreModZ; the others are written by
// SetReservedIgnoreModZ or DecodeImage.
constexpr int EDITABLE_IGNORE_MODZ = 3;
// Must equal the length of m_nIgnoreModZ, because the index checks on that array rely on it.
constexpr int IGNORE_MODZ_COUNT = 8;
} // namespace

CSystemAttributes::CSystemAttributes()
{
    // The member initialisers have already zeroed the program count and ignore counts 3 .. 7,
    // which Reset leaves alone, so a new object has no undefined field.
    Reset();
}

void CSystemAttributes::Reset()
{
    // Elements 3 .. 7 of the ignore counts and the program count are carried through a reset.
    std::fill(m_nIgnoreModZ, m_nIgnoreModZ + EDITABLE_IGNORE_MODZ, 0);
    m_nMachineOffset = 0;
    m_nDirection = 1;
    m_bWideValues = 0;
    m_nReserved1 = 0;
    m_nReserved2 = 0;
    m_strPassword.clear();
    std::fill(std::begin(m_bFastDebounce), std::end(m_bFastDebounce), 0);
    m_nSpeedCompUpdateTime = 0;
    std::fill(std::begin(m_nModZInput), std::end(m_nModZInput), ModZNone);
    m_nMinimumRPM = 3;
    m_nReserved4 = 500;
    m_byReserved5 = 4;
    m_byReserved6 = 11;
    m_nScaleFactor = 360;
}

uint32_t CSystemAttributes::GetIgnoreModZ(int index) const
{
    return index >= 0 && index < IGNORE_MODZ_COUNT ? m_nIgnoreModZ[index] : 0;
}

bool CSystemAttributes::GetFastDebounce(int index) const
{
    return index >= 0 && index < static_cast<int>(MAX_DEBOUNCE_INPUTS) &&
           m_bFastDebounce[index] != 0;
}

uint32_t CSystemAttributes::GetModZInput(int channelIndex) const
{
    return channelIndex >= 0 && channelIndex < static_cast<int>(MAX_CHANNELS)
               ? m_nModZInput[channelIndex]
               : 0;
}

// Any nonzero flag counts as wide, since a loader may store the byte as it was read.
uint32_t CSystemAttributes::GetSetPointEntrySize() const
{
    return m_bWideValues != 0 ? SETPOINT_ENTRY_WIDE : SETPOINT_ENTRY_NARROW;
}

bool CSystemAttributes::SetIgnoreModZ(uint32_t value, int index)
{
    if (index < 0 || index >= EDITABLE_IGNORE_MODZ)
    {
        return false;
    }
    // The cast lets negative text fail: "-5" arrives as 4294967291, turns back into -5 and lies
    // below the lower bound 0. The upper bound uses the scale factor in force now, so when both
    // change, the scale factor has to be set first.
    if (!RangeCheck(static_cast<int>(value), 0, MaxAngleFor(m_nScaleFactor),
                    AppText::LabelIgnoreModZ))
    {
        return false;
    }
    m_nIgnoreModZ[index] = value;
    return true;
}

bool CSystemAttributes::SetIgnoreModZ(const std::string& text, int index)
{
    return SetIgnoreModZ(static_cast<uint32_t>(AtoiLike(text)), index);
}

// Stores the value without a range check and silently ignores an index outside 3 .. 7, so a loader
// cannot use it to bypass the validation of the first three counts.
void CSystemAttributes::SetReservedIgnoreModZ(uint32_t value, int index)
{
    if (index >= EDITABLE_IGNORE_MODZ && index < IGNORE_MODZ_COUNT)
    {
        m_nIgnoreModZ[index] = value;
    }
}

bool CSystemAttributes::SetMachineOffset(uint32_t value)
{
    if (!RangeCheck(static_cast<int>(value), 0, MaxAngleFor(m_nScaleFactor),
                    AppText::LabelMachineOffset))
    {
        return false;
    }
    m_nMachineOffset = value;
    return true;
}

bool CSystemAttributes::SetMachineOffset(const std::string& text)
{
    return SetMachineOffset(static_cast<uint32_t>(AtoiLike(text)));
}

bool CSystemAttributes::SetScaleFactor(uint32_t value)
{
    return SetScaleFactor(value, theApp.m_programs);
}

bool CSystemAttributes::SetScaleFactor(uint32_t value, const CProgramList& programs)
{
    if (!RangeCheck(static_cast<int>(value), static_cast<int>(MIN_SCALE_FACTOR),
                    static_cast<int>(MAX_SCALE_FACTOR), AppText::LabelScaleFactor))
    {
        return false;
    }
    // Nothing is converted to the new scale here, so the factor is refused while the programs hold
    // values outside it. Checking the plain range first means the programs are only asked about a
    // factor that is itself allowed.
    if (programs.AnyOutsideScale(value))
    {
        theApp.m_strLastError = AppText::SetPointsOutsideScale;
        return false;
    }
    m_nScaleFactor = value;
    return true;
}

bool CSystemAttributes::SetScaleFactor(const std::string& text)
{
    return SetScaleFactor(static_cast<uint32_t>(AtoiLike(text)));
}

void CSystemAttributes::SetDirection(const std::string& text)
{
    SetDirection(static_cast<uint32_t>(AtoiLike(text)));
}

bool CSystemAttributes::SetPassword(const std::string& text)
{
    // The image reserves exactly MAX_PASSWORD bytes, so a longer text is refused rather than cut.
    // This refusal leaves no error text; the caller has to report it.
    if (text.size() > MAX_PASSWORD)
    {
        return false;
    }
    m_strPassword = text;
    return true;
}

bool CSystemAttributes::SetFastDebounce(bool flag, int index)
{
    if (index < 0 || index >= static_cast<int>(MAX_DEBOUNCE_INPUTS))
    {
        return false;
    }
    m_bFastDebounce[index] = flag ? 1 : 0;
    return true;
}

bool CSystemAttributes::SetSpeedCompUpdateTime(uint32_t value)
{
    // The upper bound is the largest value that fits the 16-bit field EncodeImage writes.
    if (!RangeCheck(static_cast<int>(value), 0, 65535, AppText::LabelSpeedCompUpdateTime))
    {
        return false;
    }
    m_nSpeedCompUpdateTime = value;
    return true;
}

bool CSystemAttributes::SetSpeedCompUpdateTime(const std::string& text)
{
    return SetSpeedCompUpdateTime(static_cast<uint32_t>(AtoiLike(text)));
}

bool CSystemAttributes::SetMinimumRPM(uint32_t value)
{
    if (!RangeCheck(static_cast<int>(value), 0, static_cast<int>(MAX_RPM),
                    AppText::LabelMinimumRpm))
    {
        return false;
    }
    m_nMinimumRPM = value;
    return true;
}

bool CSystemAttributes::SetMinimumRPM(const std::string& text)
{
    return SetMinimumRPM(static_cast<uint32_t>(AtoiLike(text)));
}

bool CSystemAttributes::SetModZInput(uint32_t value, int channelIndex)
{
    return SetModZInput(value, channelIndex, theApp.m_programs);
}

bool CSystemAttributes::SetModZInput(uint32_t value, int channelIndex, const CProgramList& programs)
{
    if (channelIndex < 0 || channelIndex >= static_cast<int>(MAX_CHANNELS))
    {
        return false;
    }
    // Only the table's values may be stored: every reader indexes the name table with them.
    if (!RangeCheck(static_cast<int>(value), 0, MODZ_INPUT_COUNT - 1, AppText::LabelModZInput))
    {
        return false;
    }
    // Clearing an input skips the program checks, so it cannot be refused because of what the
    // programs contain.
    if (value != ModZNone)
    {
        // The array counts from 0, while programs and messages count channels from 1: index 4 is
        // checked and reported as channel 5. Multiple setpoints are tested first, so a channel
        // with both conflicts reports only that one.
        const int channel = channelIndex + 1;
        const char* refusal = nullptr;
        if (programs.HasMultipleSetPointsOn(static_cast<uint32_t>(channel)))
        {
            refusal = AppText::ModZMultipleSetPoints;
        }
        else if (programs.HasSpeedSwitchOn(static_cast<uint32_t>(channel)))
        {
            refusal = AppText::ModZSpeedSwitch;
        }
        if (refusal != nullptr)
        {
            theApp.m_strLastError = StrFormat(refusal, channel);
            AfxMessageBox(theApp.m_strLastError, MB_OK);
            return false;
        }
    }
    m_nModZInput[channelIndex] = static_cast<uint8_t>(value);
    return true;
}

bool CSystemAttributes::SetModZInput(const std::string& text, int channelIndex)
{
    // A name from the table wins; other text is read as a number. Text that is neither, such as
    // "abc", becomes 0 and not an error.
    const int byName = ModZInputFromName(text);
    const int value = byName >= 0 ? byName : AtoiLike(text);
    return SetModZInput(static_cast<uint32_t>(value), channelIndex);
}

bool CSystemAttributes::HasModZInput(uint32_t channel) const
{
    // The lower bound must be tested before the subtraction, since channel 0 would wrap to a huge
    // unsigned index.
    return channel >= 1 && channel <= MAX_CHANNELS && m_nModZInput[channel - 1] != 0;
}

void CSystemAttributes::EncodeImage(CByteWriter& out) const
{
    // The writer may already hold other data, so the length is measured from this position. With
    // 200 bytes written before, the end is at 308 and the patched length is 108.
    const size_t start = out.Size();
    out.PutU32(0); // length, patched below
    out.PutU8(0);
    for (uint32_t value : m_nIgnoreModZ)
    {
        out.PutU16(value);
    }
    out.PutBytes(m_nModZInput, MAX_CHANNELS);
    out.PutU32(m_nMachineOffset);
    out.PutU8(m_nDirection);
    out.PutU8(m_bWideValues);
    out.PutU32(m_nReserved1);
    out.PutU32(m_nReserved2);
    out.PutU16(m_dwProgramCount);
    out.PutU32(0);
    out.PutFixedString(m_strPassword, MAX_PASSWORD);
    out.PutU8(0);
    out.PutU32(SYSATTR_IMAGE_MAGIC);
    // Bit i stands for debounce input i, so inputs 0 and 2 alone give 1 + 4 = 5. DecodeImage
    // shifts the bits out in the same order.
    uint32_t mask = 0;
    for (uint32_t i = 0; i < MAX_DEBOUNCE_INPUTS; ++i)
    {
        if (m_bFastDebounce[i] != 0)
        {
            mask |= 1u << i;
        }
    }
    out.PutU16(mask);
    out.PutU16(m_nSpeedCompUpdateTime);
    out.PutU16(m_nMinimumRPM);
    out.PutU16(m_nReserved4);
    out.PutU8(m_byReserved5);
    out.PutU8(m_byReserved6);
    out.PutU32(m_nScaleFactor);
    out.PatchU32(start, static_cast<uint32_t>(out.Size() - start));
}

ByteString CSystemAttributes::EncodeImage() const
{
    CByteWriter out;
    EncodeImage(out);
    return out.Take();
}

bool CSystemAttributes::DecodeImage(const uint8_t* data, size_t size)
{
    // Resetting first gives fields that a short image does not reach their defaults. It also
    // empties the password, to which the loop below only appends. After a false return the object
    // may hold a mixture of read values and defaults.
    Reset();
    CByteReader in(data, size);
    // Steps over the 4-byte length and the zero byte after it; neither value is used, as the reads
    // are bounded by `size`.
    if (!in.Skip(5))
    {
        return false;
    }
    for (uint32_t& value : m_nIgnoreModZ)
    {
        uint16_t word = 0;
        if (!in.ReadU16(word))
        {
            return false;
        }
        value = word;
    }
    for (uint8_t& value : m_nModZInput)
    {
        if (!in.ReadU8(value))
        {
            return false;
        }
    }
    // These fields are narrower in the image than in memory, so they are read into locals of the
    // stored width and widened afterwards. The three are assigned only once the whole group has
    // been read.
    uint8_t direction = 0;
    uint8_t wide = 0;
    uint16_t programCount = 0;
    if (!in.ReadU32(m_nMachineOffset) || !in.ReadU8(direction) || !in.ReadU8(wide) ||
        !in.ReadU32(m_nReserved1) || !in.ReadU32(m_nReserved2) || !in.ReadU16(programCount))
    {
        return false;
    }
    m_nDirection = direction;
    m_bWideValues = wide;
    m_dwProgramCount = programCount;
    ByteString password;
    if (!in.Skip(4) || !in.ReadBytes(MAX_PASSWORD, password))
    {
        return false;
    }
    // The password is padded to its full width, so zero bytes are dropped instead of becoming part
    // of the string.
    for (uint8_t byte : password)
    {
        if (byte != 0)
        {
            m_strPassword += static_cast<char>(byte);
        }
    }
    uint16_t debounce = 0;
    uint16_t updateTime = 0;
    uint16_t minimumRpm = 0;
    // Skips the zero byte after the password and the 4-byte SYSATTR_IMAGE_MAGIC, whose value is
    // not compared.
    if (!in.Skip(5) || !in.ReadU16(debounce) || !in.ReadU16(updateTime) || !in.ReadU16(minimumRpm))
    {
        return false;
    }
    for (uint32_t i = 0; i < MAX_DEBOUNCE_INPUTS; ++i)
    {
        m_bFastDebounce[i] = (debounce >> i) & 1u;
    }
    m_nSpeedCompUpdateTime = updateTime;
    m_nMinimumRPM = minimumRpm;
    // Bytes 100 .. 103 are the reserved values, which keep their fixed defaults.
    return in.Skip(4) && in.ReadU32(m_nScaleFactor);
}
