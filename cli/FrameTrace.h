#pragma once
// The trace of the line a device command prints with --trace: one line per frame sent or
// received (and per exchange that got no reply), with the time since the command started, the
// message code decoded and the frame's bytes in hex.

#include "DRAXOComm/SerialComm.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace FrameTrace
{
// "+0.012s sent 7 bytes, code 18 (get information): AA 06 10 01 12 B8 65"
std::string Line(CSerialComm::ETraceEvent event, const std::uint8_t* frame, std::size_t length,
                 std::uint32_t status, double seconds);
// What a message code asks for, "get information"; empty for a code the program never sends.
std::string CodeName(std::uint8_t code);
} // namespace FrameTrace
