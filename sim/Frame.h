#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The device's own view of the line: frames, checksums and the stream assembler. Written apart
// from the host library on purpose, so that each side checks the other.
namespace draxosim
{

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kFrameStart = 0xAA;
constexpr std::uint8_t kCodePassThrough = 0x60;
constexpr std::uint16_t kInnerAddress = 0x1001; // every frame behind a master is addressed 1,1

enum class EChecksum
{
    None = 0,
    Crc16 = 1,
    Xor = 2,
    Or = 3,
    Sum = 4,
};

// CRC-16/XMODEM, the checksum of frames and of program images.
std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t count);
// The frame checksum as stored: low byte of the result first on the line.
std::uint16_t FrameChecksum(EChecksum type, const std::uint8_t* bytes, std::size_t count);

struct SFrame
{
    std::uint16_t wAddress = 0;
    std::uint8_t byCode = 0;
    Bytes data;
};

// A whole frame, start byte to checksum. Data longer than the length byte allows is cut.
Bytes BuildFrame(EChecksum type, std::uint16_t address, std::uint8_t code, const Bytes& data);

enum class EParse
{
    Ok,
    BadLength,
    BadChecksum,
};

// Takes a complete frame (start byte at index 0, exactly length + 1 bytes).
EParse ParseFrame(EChecksum type, const std::uint8_t* bytes, std::size_t count, SFrame& out);

std::string Hex(const std::uint8_t* bytes, std::size_t count);
inline std::string Hex(const Bytes& bytes)
{
    return Hex(bytes.data(), bytes.size());
}

// Cuts a byte stream into frames by the start byte and the length byte. Bytes before a start byte
// are junk; a frame left unfinished for longer than the gap time-out is dropped, so a torn frame
// cannot swallow the next request.
class CFrameAssembler
{
public:
    using Clock = std::chrono::steady_clock;

    void Feed(const std::uint8_t* bytes, std::size_t count, Clock::time_point now);
    // Moves the next complete frame into frame; false when none is complete yet.
    bool Next(Bytes& frame);
    // Junk collected since the last call (for the log).
    Bytes TakeJunk();
    // Drops an unfinished frame whose last byte came before now - gap; true when one was dropped.
    bool ExpireStale(Clock::time_point now, std::chrono::milliseconds gap, Bytes& dropped);
    bool HasPartial() const { return !m_buffer.empty(); }
    Clock::time_point LastByteTime() const { return m_lastByte; }
    // When the first byte of the frame returned last by Next arrived.
    Clock::time_point FrameStartTime() const { return m_frameStart; }
    void Clear();

private:
    void DropJunk();

    Bytes m_buffer;
    Bytes m_junk;
    Clock::time_point m_lastByte{};
    Clock::time_point m_bufferStart{};
    Clock::time_point m_frameStart{};
};

} // namespace draxosim
