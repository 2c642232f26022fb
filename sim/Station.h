#pragma once

#include "DeviceMemory.h"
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

// One unit on the line: a plain DRAXO, or a master with its own DRAXO behind it. It unwraps
// pass-through frames when it plays a master, lets its device serve the request, and applies the
// line faults to the reply.
class CStation
{
public:
    // options are the line's, with this unit's address, role, files and faults filled in; a master
    // that anyDirect takes every direct frame whatever its address (the only unit on its line).
    CStation(const SOptions& options, SDeviceMemory memory, CFrameLog& log, bool anyDirect);
    CStation(const CStation&) = delete;
    CStation& operator=(const CStation&) = delete;

    std::uint16_t Address() const { return m_options.wAddress; }
    bool IsMaster() const { return m_options.bMaster; }
    // True when this unit is the one to answer the frame.
    bool Claims(const SFrame& frame) const;
    // A complete frame this unit claims; sinceFirstByte is how long ago its first byte arrived.
    // Returns the pieces of the reply, none when nothing is to be sent.
    std::vector<SPiece> Serve(const std::string& endpoint, const Bytes& raw, const SFrame& frame,
                              std::chrono::microseconds sinceFirstByte);

private:
    bool TakeFault(EFault kind, int innerCode, std::uint8_t outerCode,
                   std::uint8_t* errorNumber = nullptr);
    Bytes MasterOwn(const SFrame& request, std::string& note);
    void SaveStateIfChanged();
    std::chrono::microseconds ByteTime(std::size_t count) const;

    SOptions m_options; // before m_device, which keeps a reference to it
    CSimDevice m_device;
    CFrameLog& m_log;
    bool m_bAnyDirect;
};

} // namespace draxosim
