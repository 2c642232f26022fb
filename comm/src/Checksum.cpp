/*
 * Reduces a run of bytes to a 16-bit check value by the chosen method. The CRC uses all 16 bits,
 * while the other methods fold the bytes into one accumulator and pair it with a high byte derived
 * from it. CHECKSUM_NONE and unlisted types give 0.
 */
#include "DRAXOComm/SerialComm.h"

namespace
{
// CRC with polynomial 0x1021 and a zero start, a byte per step: the single byte 0x01 gives 0x1000
// ^ 0x20 ^ 0x01 = 0x1021.
std::uint16_t Crc16(const std::uint8_t* p, std::uint16_t n)
{
    std::uint16_t crc = 0;
    for (std::uint16_t i = 0; i < n; ++i)
    {
        std::uint16_t x = static_cast<std::uint16_t>((p[i] ^ (crc >> 8)) & 0xFF);
        x = static_cast<std::uint16_t>(x ^ (x >> 4));
        crc = static_cast<std::uint16_t>((crc << 8) ^ (x << 12) ^ (x << 5) ^ x);
    }
    return crc;
}

std::uint16_t Pack(std::uint8_t byLow, std::uint8_t byHigh)
{
    return static_cast<std::uint16_t>(byLow | (byHigh << 8));
}
} // namespace

void CSerialComm::CalculateChecksum(CHECKSUM_TYPE eType, const std::uint8_t* pBytes,
                                    std::uint16_t wCount, std::uint16_t* pwResult)
{
    std::uint8_t acc = 0;
    switch (eType)
    {
    case CHECKSUM_CRC16:
        *pwResult = Crc16(pBytes, wCount);
        return;
    case CHECKSUM_XOR:
        for (std::uint16_t i = 0; i < wCount; ++i)
            acc = static_cast<std::uint8_t>(acc ^ pBytes[i]);
        *pwResult = Pack(acc, static_cast<std::uint8_t>(~acc));
        return;
    // The high byte is the two's complement, not the inverted bits as for XOR and SUM: 0x12 and
    // 0x34 give 0x36, then 0xCA, so 0xCA36.
    case CHECKSUM_OR:
        for (std::uint16_t i = 0; i < wCount; ++i)
            acc = static_cast<std::uint8_t>(acc | pBytes[i]);
        *pwResult = Pack(acc, static_cast<std::uint8_t>(256 - acc));
        return;
    case CHECKSUM_SUM:
        for (std::uint16_t i = 0; i < wCount; ++i)
            acc = static_cast<std::uint8_t>(acc + pBytes[i]);
        *pwResult = Pack(acc, static_cast<std::uint8_t>(~acc));
        return;
    default:
        *pwResult = 0;
        return;
    }
}
