/*
 * Turns integers and texts into big-endian bytes and back. The writer appends to m_bytes, and
 * PatchU32 alone overwrites bytes already there. The reader moves m_pos over memory it does not
 * own, so that memory must outlive it. Its output parameters are set only after the length check
 * has passed, so a failed read leaves them as they were.
 */
#include "ByteBuffer.h"

#include <algorithm>

void CByteWriter::PutU8(uint32_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
}

void CByteWriter::PutU16(uint32_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    m_bytes.push_back(static_cast<uint8_t>(value));
}

void CByteWriter::PutU32(uint32_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value >> 24));
    m_bytes.push_back(static_cast<uint8_t>(value >> 16));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
    m_bytes.push_back(static_cast<uint8_t>(value));
}

// The source must not lie inside this writer's own bytes, because the insertion can move them.
void CByteWriter::PutBytes(const uint8_t* data, size_t size)
{
    m_bytes.insert(m_bytes.end(), data, data + size);
}

void CByteWriter::PutBytes(const ByteString& bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void CByteWriter::PutCString(const std::string& text)
{
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    m_bytes.push_back(0);
}

// "ABC" with width 5 gives three characters and two 0 bytes; a text of 5 or more characters fills
// the field and leaves no terminating 0.
void CByteWriter::PutFixedString(const std::string& text, size_t width)
{
    const size_t n = std::min(text.size(), width);
    m_bytes.insert(m_bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    m_bytes.insert(m_bytes.end(), width - n, 0);
}

// Does nothing when the 4 bytes are not all written yet, so it never lengthens the data.
void CByteWriter::PatchU32(size_t offset, uint32_t value)
{
    if (offset + 4 > m_bytes.size())
    {
        return;
    }
    m_bytes[offset] = static_cast<uint8_t>(value >> 24);
    m_bytes[offset + 1] = static_cast<uint8_t>(value >> 16);
    m_bytes[offset + 2] = static_cast<uint8_t>(value >> 8);
    m_bytes[offset + 3] = static_cast<uint8_t>(value);
}

bool CByteReader::ReadU8(uint8_t& value)
{
    if (Remaining() < 1)
    {
        return false;
    }
    value = m_data[m_pos++];
    return true;
}

bool CByteReader::ReadS8(int8_t& value)
{
    uint8_t byte = 0;
    if (!ReadU8(byte))
    {
        return false;
    }
    // The bit pattern is kept: 0xFF becomes -1.
    value = static_cast<int8_t>(byte);
    return true;
}

bool CByteReader::ReadU16(uint16_t& value)
{
    if (Remaining() < 2)
    {
        return false;
    }
    // The first byte is the high one: 0x12, 0x34 gives 0x1234.
    value = static_cast<uint16_t>((m_data[m_pos] << 8) | m_data[m_pos + 1]);
    m_pos += 2;
    return true;
}

bool CByteReader::ReadU32(uint32_t& value)
{
    if (Remaining() < 4)
    {
        return false;
    }
    value = (static_cast<uint32_t>(m_data[m_pos]) << 24) |
            (static_cast<uint32_t>(m_data[m_pos + 1]) << 16) |
            (static_cast<uint32_t>(m_data[m_pos + 2]) << 8) | m_data[m_pos + 3];
    m_pos += 4;
    return true;
}

bool CByteReader::ReadBytes(size_t count, ByteString& out)
{
    // Compared with what remains instead of adding to m_pos, so a huge count cannot wrap round and
    // pass.
    if (Remaining() < count)
    {
        return false;
    }
    out.assign(m_data + m_pos, m_data + m_pos + count);
    m_pos += count;
    return true;
}

bool CByteReader::ReadCString(std::string& text)
{
    // Looks for the 0 byte before changing anything; an empty text is valid and consumes one byte.
    for (size_t i = m_pos; i < m_size; ++i)
    {
        if (m_data[i] == 0)
        {
            text.assign(reinterpret_cast<const char*>(m_data + m_pos), i - m_pos);
            m_pos = i + 1;
            return true;
        }
    }
    return false;
}

bool CByteReader::Skip(size_t count)
{
    if (Remaining() < count)
    {
        return false;
    }
    m_pos += count;
    return true;
}

bool CByteReader::Seek(size_t offset)
{
    // An offset equal to the size is accepted and puts the reader at its end.
    if (offset > m_size)
    {
        return false;
    }
    m_pos = offset;
    return true;
}
