#pragma once

#include "Frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace draxosim
{

// What the device keeps across power cycles; the state file holds exactly this.
struct SDeviceMemory
{
    Bytes sysAttr;               // the last system-attributes image written, empty after clear
    std::vector<Bytes> programs; // complete program images in the order they were written
    std::uint8_t byRunningFrom = 1;
    std::uint8_t byExecLetter = 'A';
    std::uint8_t byExecNumber = 1;
    std::int32_t nZeroOffset = 0;

    bool operator==(const SDeviceMemory&) const = default;
};

constexpr std::size_t kSysAttrSize = 108;
// Where the system-attributes image keeps the number of programs (16 bits, high byte first).
constexpr std::size_t kSysAttrProgramCount = 67;

// The image a device without a project reports: the record's defaults with no programs.
Bytes DefaultSysAttrImage();

// State file: a text file, one item a line (see sim/README.md). Load of a missing file gives
// false with fileMissing set, so the caller can start empty.
bool LoadMemory(const std::string& path, SDeviceMemory& memory, bool& fileMissing,
                std::string& error);
// Writes through a temporary file and a rename, so a crash never leaves half a file.
bool SaveMemory(const std::string& path, const SDeviceMemory& memory, std::string& error);

} // namespace draxosim
