#pragma once

#include <cstddef>
#include <cstdint>

// CRC-16/XMODEM (polynomial 0x1021, initial 0, no reflection, no final XOR), computed the way
// the device does it, byte by byte without a table.
uint16_t Crc16(const uint8_t* data, size_t size);
