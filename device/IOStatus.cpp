/*
 * Unpacks the I/O status reply, whose multi-byte values come high byte first, and answers
 * questions on single inputs and outputs from the stored bits.
 */
#include "IOStatus.h"

#include "DeviceTexts.h"

namespace
{
std::uint32_t BigEndian32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}
} // namespace

bool IOStatus::Decode(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr || length < SIZE)
        return false;
    m_byMode = data[0];
    // data[1] is skipped; 0x01 and 0x2C here give 300.
    m_wRpm = static_cast<std::uint16_t>(data[2] << 8 | data[3]);
    m_nPosition = static_cast<std::int32_t>(BigEndian32(data + 4));
    m_byInputs = data[8];
    m_dwOutputs = BigEndian32(data + 9);
    m_nZeroOffset = static_cast<std::int32_t>(BigEndian32(data + 13));
    return true;
}

const char* IOStatus::GetModeText() const
{
    return IsPositionMode() ? DeviceText::ModePosition : DeviceText::ModeCounter;
}

bool IOStatus::IsInputOn(int input) const
{
    return input >= 1 && input <= INPUTS && (m_byInputs >> (input - 1) & 1u) != 0;
}

bool IOStatus::IsOutputOn(int channel) const
{
    // Channel 1 is bit 0 and channel 32 is bit 31; testing the range first keeps the shift within
    // 32 bits.
    return channel >= 1 && channel <= OUTPUTS && (m_dwOutputs >> (channel - 1) & 1u) != 0;
}
