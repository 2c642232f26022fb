/*
 * Turns an S-record text file into image blocks no longer than the size asked for. The constructor
 * opens the file, reads one record ahead and checks its start address. NextBlock() then draws
 * records through EnsurePending() and ReadRecord() and packs them by address, filling gaps with
 * 0xFF. The pending record and the position inside it are the state that links these methods.
 * NextBlock() returns a pointer into the object's own buffer, so a block must be used before the
 * next one is asked for.
 */
#include "DRAXOComm/FirmwareFile.h"

#include "DRAXOComm/CommDefs.h"
#include "DRAXOComm/CommStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
constexpr std::size_t MAX_LINE = 255;

// Digits as the device tools write them: anything not a digit or upper-case letter counts as a
// lower-case letter.
unsigned HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'Z')
        return static_cast<unsigned>(c - 'A' + 10);
    // 'a' gives 97 - 97 + 10 = 10; the mask keeps the result for a stray character within one
    // byte.
    return static_cast<unsigned>(static_cast<unsigned char>(c) - 'a' + 10) & 0xFF;
}

unsigned HexByte(const std::string& s, std::size_t pos)
{
    return ((HexValue(s[pos]) << 4) + HexValue(s[pos + 1])) & 0xFF;
}

std::string Format(const char* fmt, const std::string& arg)
{
    // The first call only measures, and a negative result counts as 0. The second call puts its
    // terminator where the string already keeps its own.
    const int n = std::snprintf(nullptr, 0, fmt, arg.c_str());
    std::string out(static_cast<std::size_t>(std::max(n, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, fmt, arg.c_str());
    return out;
}
} // namespace

CFirmwareFile::CFirmwareFile(const std::string& strPath, std::uint16_t wBlockSize, bool bPlc,
                             const MessageCallback& pfnMessage)
{
    const std::string path = bPlc ? strPath + ".PLC" : strPath;
    m_file.open(path, std::ios::in | std::ios::binary);
    if (!m_file.is_open())
    {
        if (pfnMessage)
            pfnMessage(Format(DRAXOCommText::UNABLE_TO_OPEN_FILE, path));
        return;
    }
    try
    {
        // At least one byte: with a block size of 0, NextBlock() would take the empty block for a
        // full one and never move on.
        m_block.assign(std::max<std::uint16_t>(wBlockSize, 1), 0xFF);
    }
    catch (const std::bad_alloc&)
    {
        if (pfnMessage)
            pfnMessage(DRAXOCommText::MEMORY_ALLOCATION_FAILURE);
        m_file.close();
        return;
    }
    m_wBlockSize = std::max<std::uint16_t>(wBlockSize, 1);
    m_bOpen = true;
    m_bEnd = false;
    m_byFlags = FRAME_FIRST;
    m_wFill = 0;
    const std::uint32_t dwBase = bPlc ? PLC_BASE : FIRMWARE_BASE;
    m_dwNextAddress = dwBase;
    // The record read here stays pending, so NextBlock() still delivers it. A PLC file may also
    // start at 0; NextBlock() then lowers the expected address to match.
    if (!EnsurePending() || !(m_pending.dwAddress == dwBase || (bPlc && m_pending.dwAddress == 0)))
    {
        m_bBadStart = true;
        return;
    }
    // The first two image bytes are taken as a length, high byte first: 0x12 and 0x34 give 0x1234
    // = 4660. NextBlock() divides by it for the percentage.
    if (!m_pending.data.empty())
        m_wImageLength = static_cast<std::uint16_t>(m_pending.data[0] << 8);
    if (m_pending.data.size() > 1)
        m_wImageLength = static_cast<std::uint16_t>(m_wImageLength | m_pending.data[1]);
    m_dwDelivered = 0;
}

CFirmwareFile::~CFirmwareFile() = default;

bool CFirmwareFile::ReadRecord(SRecord& rec)
{
    std::string line;
    while (std::getline(m_file, line))
    {
        if (line.size() > MAX_LINE)
            line.resize(MAX_LINE);
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        if (line.size() < 2 || (line[0] != 'S' && line[0] != 's'))
            continue;
        std::size_t addrDigits = 0;
        switch (line[1])
        {
        case '1':
            addrDigits = 4;
            break;
        case '2':
            addrDigits = 6;
            break;
        case '3':
            addrDigits = 8;
            break;
        case '7':
        case '8':
        case '9':
            // A termination record ends the image, whatever lines follow it.
            return false;
        default:
            continue;
        }
        const std::size_t dataStart = 4 + addrDigits;
        if (line.size() < dataStart)
            continue; // too short to hold its own address
        const unsigned count = HexByte(line, 2);
        rec.dwAddress = 0;
        for (std::size_t i = 0; i < addrDigits; ++i)
            rec.dwAddress = (rec.dwAddress << 4) | HexValue(line[4 + i]);
        // The count byte covers address, data and checksum: an S1 record with count 0x13 = 19 has
        // 19 - 2 - 1 = 16 data bytes. A count too small for address and checksum gives 0 instead
        // of wrapping round.
        const std::size_t declared = count > addrDigits / 2 + 1 ? count - addrDigits / 2 - 1 : 0;
        // A line cut short yields the bytes it holds, never bytes from beyond its end.
        const std::size_t present = (line.size() - dataStart) / 2;
        const std::size_t n = std::min(declared, present);
        rec.data.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            rec.data[i] = static_cast<std::uint8_t>(HexByte(line, dataStart + 2 * i));
        return true;
    }
    return false;
}

bool CFirmwareFile::EnsurePending()
{
    if (m_bPending)
        return true;
    if (m_bEnd)
        return false;
    if (ReadRecord(m_pending))
    {
        m_bPending = true;
        m_nPendingPos = 0;
        return true;
    }
    // The end is remembered, so later calls do not read on past a termination record.
    m_bEnd = true;
    return false;
}

const std::uint8_t* CFirmwareFile::NextBlock(std::uint16_t* pwLength, std::uint8_t* pbyFlags,
                                             std::uint32_t* pdwPercent)
{
    const auto deliverLast = [&]() -> const std::uint8_t*
    {
        // An image that fits in one block carries both flags, since FRAME_FIRST is still set then.
        m_byFlags |= FRAME_LAST;
        *pwLength = m_wFill;
        *pbyFlags = m_byFlags;
        *pdwPercent = 100;
        return m_block.data();
    };
    if (!m_bOpen || m_bBadStart)
    {
        // A file that could not be used yields an empty last block, so a caller's loop still ends.
        m_wFill = 0;
        return deliverLast();
    }
    const auto deliver = [&]() -> const std::uint8_t*
    {
        *pwLength = m_wFill;
        *pbyFlags = m_byFlags;
        // The total takes in this block before the division: 240 bytes of 4660 give 24000 / 4660 =
        // 5 percent.
        m_dwDelivered += m_wFill;
        *pdwPercent = m_wImageLength ? m_dwDelivered * 100 / m_wImageLength : 0;
        m_byFlags = 0;
        m_wFill = 0;
        return m_block.data();
    };
    for (;;)
    {
        // A full block looks at what follows, so the block that ends the image says so itself.
        if (!EnsurePending())
            return deliverLast();
        if (m_wFill == m_wBlockSize)
            return deliver();
        const std::uint32_t dwAt = m_pending.dwAddress + static_cast<std::uint32_t>(m_nPendingPos);
        // A record that steps back is appended in file order; only the expected address moves.
        if (dwAt < m_dwNextAddress)
            m_dwNextAddress = dwAt;
        if (dwAt > m_dwNextAddress)
        {
            // Padding stops where the block is full: a gap of 16 with 8 bytes free puts 8 here and
            // 8 at the start of the next block.
            const std::uint32_t k =
                std::min<std::uint32_t>(dwAt - m_dwNextAddress, m_wBlockSize - m_wFill);
            std::memset(m_block.data() + m_wFill, 0xFF, k);
            m_wFill = static_cast<std::uint16_t>(m_wFill + k);
            m_dwNextAddress += k;
            continue;
        }
        const std::size_t remaining = m_pending.data.size() - m_nPendingPos;
        const std::size_t room = m_wBlockSize - m_wFill;
        // With 230 of 240 bytes filled, a 16-byte record waits and the block goes out short.
        if (remaining > room && m_wFill > 0)
            return deliver();
        // Only a record longer than a whole block is split.
        const std::size_t n = std::min(remaining, room);
        // A record without data bytes has no storage to copy from (its data() may be null).
        if (n > 0)
            std::memcpy(m_block.data() + m_wFill, m_pending.data.data() + m_nPendingPos, n);
        m_wFill = static_cast<std::uint16_t>(m_wFill + n);
        m_dwNextAddress += static_cast<std::uint32_t>(n);
        m_nPendingPos += n;
        if (m_nPendingPos == m_pending.data.size())
            m_bPending = false;
    }
}
