/*
 * Builds, checks and cuts out the frames of the simulated line. Raw bytes go into Feed, and Next
 * is then called until it returns false; each frame it hands out is ready for ParseFrame, while
 * BuildFrame makes frames for the other direction. Both share one layout: start byte, length,
 * address high byte first, code, data, and a two-byte checksum low byte first unless the type is
 * None. The assembler looks just at start and length bytes, so a wrong checksum comes to light in
 * ParseFrame.
 */
#include "Frame.h"

#include <algorithm>
#include <cstdio>

namespace draxosim
{

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t count)
{
    // Starts at zero and works from the high bit down. The single byte 0x01 enters as 0x0100,
    // reaches 0x8000 after seven shifts, and the eighth leaves 0x1021.
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        crc ^= static_cast<std::uint16_t>(bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

std::uint16_t FrameChecksum(EChecksum type, const std::uint8_t* bytes, std::size_t count)
{
    std::uint8_t acc = 0;
    switch (type)
    {
    case EChecksum::Crc16:
        return Crc16(bytes, count);
    case EChecksum::Xor:
        for (std::size_t i = 0; i < count; ++i)
            acc ^= bytes[i];
        // The high byte is the complement of the low one: 04 10 01 gives 0x15 and so 0xEA15. The
        // Or case negates instead, which would pair 0x15 with 0xEB.
        return static_cast<std::uint16_t>(acc | (static_cast<std::uint8_t>(~acc) << 8));
    case EChecksum::Or:
        for (std::size_t i = 0; i < count; ++i)
            acc |= bytes[i];
        return static_cast<std::uint16_t>(acc | (static_cast<std::uint8_t>(-acc) << 8));
    case EChecksum::Sum:
        for (std::size_t i = 0; i < count; ++i)
            acc = static_cast<std::uint8_t>(acc + bytes[i]);
        return static_cast<std::uint16_t>(acc | (static_cast<std::uint8_t>(~acc) << 8));
    case EChecksum::None:
        break;
    }
    return 0;
}

Bytes BuildFrame(EChecksum type, std::uint16_t address, std::uint8_t code, const Bytes& data)
{
    const std::size_t trailer = type == EChecksum::None ? 0 : 2;
    // The length byte counts itself and all that follows, so 249 data bytes fit with a checksum
    // and 251 without. Three data bytes with a checksum give length 9 and a frame of 10 bytes.
    const std::size_t n = std::min(data.size(), 255 - 4 - trailer);
    Bytes frame;
    frame.reserve(n + 5 + trailer);
    frame.push_back(kFrameStart);
    frame.push_back(static_cast<std::uint8_t>(n + 4 + trailer));
    frame.push_back(static_cast<std::uint8_t>(address >> 8));
    frame.push_back(static_cast<std::uint8_t>(address & 0xFF));
    frame.push_back(code);
    frame.insert(frame.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(n));
    if (trailer)
    {
        std::uint16_t sum = FrameChecksum(type, frame.data() + 1, frame.size() - 1);
        frame.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        frame.push_back(static_cast<std::uint8_t>(sum >> 8));
    }
    return frame;
}

EParse ParseFrame(EChecksum type, const std::uint8_t* bytes, std::size_t count, SFrame& out)
{
    const std::size_t trailer = type == EChecksum::None ? 0 : 2;
    // The count test comes first so that a short buffer is not read past its end. On failure out
    // stays untouched.
    if (count < 5 + trailer || bytes[0] != kFrameStart || bytes[1] + 1u != count)
        return EParse::BadLength;
    if (trailer)
    {
        std::uint16_t sum = FrameChecksum(type, bytes + 1, count - 3);
        if (bytes[count - 2] != (sum & 0xFF) || bytes[count - 1] != (sum >> 8))
            return EParse::BadChecksum;
    }
    out.wAddress = static_cast<std::uint16_t>(bytes[2] << 8 | bytes[3]);
    out.byCode = bytes[4];
    out.data.assign(bytes + 5, bytes + count - trailer);
    return EParse::Ok;
}

std::string Hex(const std::uint8_t* bytes, std::size_t count)
{
    std::string text;
    text.reserve(count * 3);
    char two[4];
    for (std::size_t i = 0; i < count; ++i)
    {
        std::snprintf(two, sizeof two, "%02X", bytes[i]);
        if (i)
            text += ' ';
        text += two;
    }
    return text;
}

void CFrameAssembler::Feed(const std::uint8_t* bytes, std::size_t count, Clock::time_point now)
{
    if (count == 0)
        return;
    // Bytes that continue a frame must not move its start time.
    if (m_buffer.empty())
        m_bufferStart = now;
    m_buffer.insert(m_buffer.end(), bytes, bytes + count);
    m_lastByte = now;
    DropJunk();
}

void CFrameAssembler::DropJunk()
{
    auto start = std::find(m_buffer.begin(), m_buffer.end(), kFrameStart);
    if (start != m_buffer.begin())
    {
        m_junk.insert(m_junk.end(), m_buffer.begin(), start);
        m_buffer.erase(m_buffer.begin(), start);
    }
}

bool CFrameAssembler::Next(Bytes& frame)
{
    for (;;)
    {
        DropJunk();
        if (m_buffer.size() < 2)
            return false;
        const std::size_t length = m_buffer[1];
        if (length < 4)
        {
            // No frame is this short: the start byte was junk.
            m_junk.push_back(m_buffer.front());
            // Just the start byte goes and the rest is scanned again, so in AA 02 AA 04 the second
            // AA can still open a frame.
            m_buffer.erase(m_buffer.begin());
            continue;
        }
        if (m_buffer.size() < length + 1)
            return false;
        frame.assign(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(length + 1));
        m_buffer.erase(m_buffer.begin(),
                       m_buffer.begin() + static_cast<std::ptrdiff_t>(length + 1));
        m_frameStart = m_bufferStart;
        // Bytes left behind the frame are dated to the latest Feed, as no time is kept per byte.
        m_bufferStart = m_lastByte;
        return true;
    }
}

Bytes CFrameAssembler::TakeJunk()
{
    Bytes junk;
    junk.swap(m_junk);
    return junk;
}

bool CFrameAssembler::ExpireStale(Clock::time_point now, std::chrono::milliseconds gap,
                                  Bytes& dropped)
{
    if (m_buffer.empty() || now - m_lastByte < gap)
        return false;
    dropped.swap(m_buffer);
    // The swap brought in the caller's old contents, which must not be read as line data.
    m_buffer.clear();
    return true;
}

void CFrameAssembler::Clear()
{
    m_buffer.clear();
    m_junk.clear();
}

} // namespace draxosim
