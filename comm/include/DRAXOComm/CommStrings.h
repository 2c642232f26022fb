#pragma once

// Texts the library hands to the program's message callback.
namespace DRAXOCommText
{
inline constexpr const char* UNABLE_TO_OPEN_FILE = "Unable to open %s file";
inline constexpr const char* MEMORY_ALLOCATION_FAILURE = "Memory Allocation failure";
// Percentage written on the progress bar during a firmware upload.
inline constexpr const char* PERCENT_FORMAT = "%u%%";
} // namespace DRAXOCommText
