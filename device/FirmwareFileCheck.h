#pragma once
// A firmware file is read whole before the DRAXO is sent to its boot loader: a file that would
// fail half-way must not leave the device there.

#include <cstdint>
#include <string>

namespace FirmwareFileCheck
{
// Where the firmware image must begin.
inline constexpr std::uint32_t START_ADDRESS = 0x20000;
// The largest image the boot loader takes.
inline constexpr std::uint32_t MAX_IMAGE = 16u * 1024 * 1024;

// Every S-record line of hex digits with its address, the data beginning at START_ADDRESS and going
// on without stepping back, the image within MAX_IMAGE. False with the reason in `error`.
bool Check(const std::string& path, std::string& error);
} // namespace FirmwareFileCheck
