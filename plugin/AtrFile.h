// The attributes file (".atr") the HMI editor keeps with a panel project.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace AtrFile
{
inline constexpr std::size_t kSize = 34;

// A 32-byte header (maker, model, protocol, zeros) and two zero bytes.
std::array<std::uint8_t, kSize> DefaultBytes();

bool Write(const std::string& strPath);
// True for a regular file that can be opened for reading.
bool Exists(const std::string& strPath);
// True when the file starts with our maker and model codes.
bool Matches(const std::string& strPath);
} // namespace AtrFile
