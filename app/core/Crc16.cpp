/*
 * Computes the checksum that closes a program image.
 */
#include "Crc16.h"

uint16_t Crc16(const uint8_t* data, size_t size)
{
    uint8_t high = 0;
    uint8_t low = 0;
    for (size_t i = 0; i < size; ++i)
    {
        uint8_t t = static_cast<uint8_t>(data[i] ^ high);
        // Folds the high nibble into the low one; the single byte 0x01 ends as 0x1021.
        t = static_cast<uint8_t>(t ^ (t >> 4));
        high = static_cast<uint8_t>(low ^ (t >> 3) ^ (t << 4));
        low = static_cast<uint8_t>((t << 5) ^ t);
    }
    return static_cast<uint16_t>((high << 8) | low);
}
