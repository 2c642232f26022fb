#pragma once

#include "Frame.h"
#include "Log.h"
#include "Options.h"
#include "SimDevice.h"

#include <chrono>
#include <string>
#include <vector>

namespace draxosim
{

// One piece of a reply on the line, sent after waiting its delay.
struct SPiece
{
    std::chrono::microseconds delay{0};
    Bytes bytes;
};

// The station on the line: decides whether a frame is for it, unwraps pass-through frames when it
// plays a master, lets the device serve the request, and applies the line faults to the reply.
class CStation
{
public:
    CStation(SOptions& options, CSimDevice& device, CFrameLog& log);

    // A complete frame from an endpoint; sinceFirstByte is how long ago its first byte arrived.
    // Returns the pieces of the reply, none when nothing is to be sent.
    std::vector<SPiece> Receive(const std::string& endpoint, const Bytes& raw,
                                std::chrono::microseconds sinceFirstByte);

private:
    bool TakeFault(EFault kind, int innerCode, std::uint8_t outerCode,
                   std::uint8_t* errorNumber = nullptr);
    Bytes MasterOwn(const SFrame& request, std::string& note);
    void SaveStateIfChanged();
    std::chrono::microseconds ByteTime(std::size_t count) const;

    SOptions& m_options;
    CSimDevice& m_device;
    CFrameLog& m_log;
};

} // namespace draxosim
