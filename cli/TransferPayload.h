#pragma once
// The request data a transfer of the project in theApp sends, one request per entry: the
// system-attributes request, then every program-write block of every program in order (the
// device library's transfer plan, flattened).

#include <cstdint>
#include <string>
#include <vector>

namespace TransferPayload
{
// False with the reason in `error` when the project cannot be sent.
bool Build(std::vector<std::vector<uint8_t>>& requests, std::string& error);
// "00 03 6C ..." (upper-case hex, one space between bytes).
std::string HexLine(const std::vector<uint8_t>& bytes);
} // namespace TransferPayload
