#pragma once
// The live status of a running DRAXO: the reply data of the I/O status request.

#include <cstddef>
#include <cstdint>
#include <string>

struct IOStatus
{
    // Bytes the fields below occupy; a shorter reply cannot be read.
    static constexpr std::size_t SIZE = 17;
    static constexpr int INPUTS = 4;
    static constexpr int OUTPUTS = 32;

    std::uint8_t m_byMode = 0;
    std::uint16_t m_wRpm = 0;
    std::int32_t m_nPosition = 0;
    std::uint8_t m_byInputs = 0;
    std::uint32_t m_dwOutputs = 0;
    std::int32_t m_nZeroOffset = 0;

    // False (fields untouched) for fewer than SIZE bytes.
    bool Decode(const std::uint8_t* data, std::size_t length);

    bool IsPositionMode() const { return m_byMode == 0; }
    // "Position" or "Counter/Totalizer".
    const char* GetModeText() const;
    // input 1 .. 4, channel 1 .. 32; anything else reads as off.
    bool IsInputOn(int input) const;
    bool IsOutputOn(int channel) const;
};
