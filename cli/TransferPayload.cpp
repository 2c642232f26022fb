#include "TransferPayload.h"

#include "RecordingBlockSink.h"
#include "ZORVEApp.h"

namespace TransferPayload
{
bool Build(std::vector<std::vector<uint8_t>>& requests, std::string& error)
{
    requests.clear();
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        if (!theApp.m_programs.GetAt(i)->CanBuildImage())
        {
            error = theApp.m_strLastError;
            return false;
        }
    }

    // The system attributes travel as a single frame with a multi-frame header: sequence 0,
    // flags 3 (first and last), and the image length as one byte.
    theApp.m_sysAttr.SetProgramCount(static_cast<uint32_t>(theApp.m_programs.GetCount()));
    const ByteString image = theApp.m_sysAttr.EncodeImage();
    std::vector<uint8_t> request{0x00, 0x03, static_cast<uint8_t>(image.size())};
    request.insert(request.end(), image.begin(), image.end());
    requests.push_back(request);

    CRecordingBlockSink sink;
    if (!theApp.m_programs.SendAll(sink))
    {
        error = theApp.m_strLastError;
        return false;
    }
    for (const auto& block : sink.Blocks())
        requests.push_back(block);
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
