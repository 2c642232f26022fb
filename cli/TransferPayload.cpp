#include "TransferPayload.h"

#include "TransferPlan.h"

namespace TransferPayload
{
bool Build(std::vector<std::vector<uint8_t>>& requests, std::string& error)
{
    // The same plan the transfer sends, so that what this prints is what goes to the device.
    requests.clear();
    STransferPlan plan;
    if (!BuildTransferPlan(plan, error))
        return false;
    requests.push_back(plan.sysAttrRequest);
    for (const auto& program : plan.programs)
        requests.insert(requests.end(), program.blocks.begin(), program.blocks.end());
    return true;
}

std::string HexLine(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    line.reserve(bytes.size() * 3);
    for (uint8_t b : bytes)
    {
        if (!line.empty())
            line += ' ';
        line += digits[b >> 4];
        line += digits[b & 0x0F];
    }
    return line;
}
} // namespace TransferPayload
