#pragma once
// Big-endian byte writer and bounds-checked reader shared by the project file and the device
// images.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using ByteString = std::vector<uint8_t>;

// Appends big-endian integers and single-byte texts to a growing byte string.
class CByteWriter
{
public:
    CByteWriter() = default;
    virtual ~CByteWriter() = default;

    void PutU8(uint32_t value);  // low byte
    void PutU16(uint32_t value); // low 16 bits, high byte first
    void PutU32(uint32_t value);
    void PutBytes(const uint8_t* data, size_t size);
    void PutBytes(const ByteString& bytes);
    // The characters, then one 0 byte.
    void PutCString(const std::string& text);
    // The characters (at most `width`), padded with 0 bytes to exactly `width` bytes.
    void PutFixedString(const std::string& text, size_t width);
    // Overwrites 4 bytes already written at `offset` (used for length fields written last).
    void PatchU32(size_t offset, uint32_t value);

    size_t Size() const { return m_bytes.size(); }
    const ByteString& Bytes() const { return m_bytes; }
    ByteString Take() { return std::move(m_bytes); }
    void Clear() { m_bytes.clear(); }

private:
    ByteString m_bytes;
};

// Reads big-endian integers and zero-terminated texts from a byte range it does not own.
// Every read checks the remaining length first: a short read returns false and leaves the
// position where it was.
class CByteReader
{
public:
    CByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit CByteReader(const ByteString& bytes) : m_data(bytes.data()), m_size(bytes.size()) {}
    virtual ~CByteReader() = default;

    bool ReadU8(uint8_t& value);
    bool ReadS8(int8_t& value);
    bool ReadU16(uint16_t& value);
    bool ReadU32(uint32_t& value);
    bool ReadBytes(size_t count, ByteString& out);
    // Bytes up to the next 0 byte (which is consumed); false when no 0 byte follows.
    bool ReadCString(std::string& text);
    bool Skip(size_t count);
    // Moves to an absolute offset; false (position unchanged) beyond the end.
    bool Seek(size_t offset);

    size_t Tell() const { return m_pos; }
    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos >= m_size; }
    const uint8_t* Data() const { return m_data; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
