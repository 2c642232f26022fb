#pragma once
// Every request a transfer of a project sends, built before anything goes out: the
// system-attributes request, then each program's write blocks. "zorve-cli payload" prints the
// same plan that the transfer sends.

#include <cstdint>
#include <string>
#include <vector>

class CProgramList;
class CSystemAttributes;

struct STransferPlan
{
    // 0x00, 0x03, image length, then the 108-byte system-attributes image.
    std::vector<std::uint8_t> sysAttrRequest;
    struct SProgram
    {
        std::uint32_t nNumber = 0;
        std::vector<std::vector<std::uint8_t>> blocks; // [sequence][flags][count][bytes]
    };
    std::vector<SProgram> programs;
    std::uint32_t dwProjectSize = 0;

    std::size_t RequestCount() const;
};

// Checks the whole project (every program can become an image, each block fits a request, the
// project fits the device) and builds the plan from theApp's project, whose system attributes
// travel with the number of programs as their program count; the project itself is left as it
// is. False with the reason in `error`.
bool BuildTransferPlan(STransferPlan& plan, std::string& error);
