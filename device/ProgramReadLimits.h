#pragma once
// How much a program read may take before it is plainly not a program: a device that keeps
// sending blocks, or announces more programs than its memory could hold, is stopped at once
// instead of being read for minutes.

#include "Limits.h"

#include <cstddef>
#include <cstdint>

namespace ProgramReadLimits
{
// The largest image any program can have: a name of MAX_PROGRAM_NAME characters, every output
// compensated, MAX_SETPOINTS wide setpoints (head 9 + name + 4 per output, then 10 more bytes).
inline constexpr std::size_t MAX_PROGRAM_IMAGE =
    9 + MAX_PROGRAM_NAME + 4 * MAX_SPEEDCOMP_OUTPUTS + 10 + MAX_SETPOINTS * SETPOINT_ENTRY_WIDE;
// The smallest: an empty name, no compensation, no setpoints.
inline constexpr std::size_t MIN_PROGRAM_IMAGE = 19;
// Even a device that hands out one setpoint per block needs no more than the head's block, one
// per setpoint and the checksum's.
inline constexpr std::size_t MAX_PROGRAM_BLOCKS = MAX_SETPOINTS + 2;
// Programs a project of the device's size can hold at most.
inline constexpr std::uint32_t MAX_PROGRAM_COUNT =
    static_cast<std::uint32_t>((MAX_PROJECT_SIZE - SYSATTR_IMAGE_SIZE) / MIN_PROGRAM_IMAGE);

// Room left for the next program's bytes once `received` bytes of programs have arrived (each
// program counted as at least the smallest image).
inline std::size_t ProgramRoom(std::size_t received)
{
    const std::size_t project = MAX_PROJECT_SIZE - SYSATTR_IMAGE_SIZE;
    const std::size_t left = received < project ? project - received : 0;
    return left < MAX_PROGRAM_IMAGE ? left : MAX_PROGRAM_IMAGE;
}
} // namespace ProgramReadLimits
