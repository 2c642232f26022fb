/*
 * Keeps a private copy of the reply's fixed-size record and works out its sizes and revision texts
 * from that copy whenever they are asked for.
 */
#include "DeviceInfo.h"

#include "TextUtil.h"

#include <cstring>

bool DeviceInfo::Decode(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr || length < SIZE)
        return false;
    std::memcpy(m_byData, data, SIZE);
    return true;
}

namespace
{
// Built byte by byte, so neither host byte order nor alignment matters; 00 02 00 00 gives 512.
std::uint32_t LittleEndian32(const std::uint8_t* p)
{
    // Each byte is widened before its shift, since p[3] << 24 as an int could reach the sign bit.
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
} // namespace

std::uint32_t DeviceInfo::GetExecMemoryKb() const
{
    return LittleEndian32(m_byData + 5);
}

std::uint32_t DeviceInfo::GetUserMemoryKb() const
{
    return LittleEndian32(m_byData + 9);
}

std::string DeviceInfo::GetBootRevisionText() const
{
    return RevisionText(GetBootRevisionLetter(), GetBootRevisionNumber());
}

std::string DeviceInfo::GetExecRevisionText() const
{
    return RevisionText(GetExecRevisionLetter(), GetExecRevisionNumber());
}

std::string RevisionText(char letter, int number)
{
    return StrFormat("%c.%d", letter, number);
}
