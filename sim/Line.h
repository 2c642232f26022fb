#pragma once

#include "Faults.h"
#include "Frame.h"
#include "Log.h"
#include "Options.h"
#include "Station.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace draxosim
{

// Everything on the far end of the line: one unit, or several masters each with its own DRAXO.
// A frame goes to the unit it is addressed to; frames for no unit are ignored, as on a shared
// line where only the addressed unit may answer.
class CLine
{
public:
    explicit CLine(CFrameLog& log) : m_log(log) {}
    CLine(const CLine&) = delete;
    CLine& operator=(const CLine&) = delete;

    // Builds the units of the options and loads their memory (state files); false with a reason.
    bool Build(const SOptions& options, std::string& error);

    // A complete frame from an endpoint; sinceFirstByte is how long ago its first byte arrived.
    // Returns the pieces of the reply, none when nothing is to be sent.
    std::vector<SPiece> Receive(const std::string& endpoint, const Bytes& raw,
                                std::chrono::microseconds sinceFirstByte);

    // The state file and firmware file of a station whose files go into the given folders.
    static std::string StationFile(const std::string& folder, std::uint16_t address,
                                   const char* suffix);

private:
    CFrameLog& m_log;
    EChecksum m_eChecksum = EChecksum::Crc16;
    CFaults m_lineFaults; // faults without a station, shared by every unit
    std::vector<std::unique_ptr<CStation>> m_stations;
};

} // namespace draxosim
