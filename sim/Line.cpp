/*
 * Sets up the simulated units of one line and hands each incoming frame to the unit that claims
 * it. Build must succeed before Receive is called: it separates line-wide faults from those of one
 * station, settles each unit's starting memory and creates the stations. Receive checks a frame
 * once, with the checksum type of the line, and returns the reply pieces of the station that
 * serves it. A frame that fails the check or that nobody claims is logged and gets no reply.
 */
#include "Line.h"

#include "Texts.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace draxosim
{
namespace
{

// The memory to start with: the state file's, with the values given on the command line on top.
bool InitialMemory(const SOptions& options, SDeviceMemory& memory, std::string& error)
{
    memory.byRunningFrom = options.info.byRunningFrom;
    memory.byExecLetter = options.info.byExecLetter;
    memory.byExecNumber = options.info.byExecNumber;
    memory.nZeroOffset = options.io.nZeroOffset;
    if (options.strStateFile.empty())
        return true;

    SDeviceMemory stored;
    bool missing = false;
    std::string reason;
    if (!LoadMemory(options.strStateFile, stored, missing, reason))
    {
        // Just a missing file may be created anew; one that exists but cannot be loaded stops the
        // start, so its contents are not overwritten.
        if (!missing)
        {
            error = texts::kBadStateFile + options.strStateFile + ": " + reason;
            return false;
        }
        // A new state file: the device starts empty and the file is written now.
        if (!SaveMemory(options.strStateFile, memory, reason))
        {
            error = texts::kCannotWriteState + options.strStateFile + ": " + reason;
            return false;
        }
        return true;
    }
    // A stored value gives way only if its option was given: a stored zero offset of 500 survives
    // a start without --io-zero, although the options then hold 0.
    if (options.bRunningFromGiven)
        stored.byRunningFrom = memory.byRunningFrom;
    if (options.bExecRevisionGiven)
    {
        stored.byExecLetter = memory.byExecLetter;
        stored.byExecNumber = memory.byExecNumber;
    }
    if (options.bZeroOffsetGiven)
        stored.nZeroOffset = memory.nZeroOffset;
    memory = std::move(stored);
    return true;
}

bool MakeFolder(const std::string& path, std::string& error)
{
#if defined(_WIN32)
    if (::mkdir(path.c_str()) == 0 || errno == EEXIST)
#else
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST)
#endif
    {
        // EEXIST is also reported for a plain file, so what is there must be confirmed to be a
        // folder.
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return true;
        error = texts::kCannotCreateStateFolder + path + ": it exists and is not a folder";
        return false;
    }
    error = texts::kCannotCreateStateFolder + path + ": " + std::strerror(errno);
    return false;
}

} // namespace

std::string CLine::StationFile(const std::string& folder, std::uint16_t address, const char* suffix)
{
    // The top four bits and the low twelve are named separately: 0x2005 with .state gives
    // station-2-5.state in the folder.
    return folder + "/station-" + std::to_string(address >> 12) + "-" +
           std::to_string(address & 0x0FFF) + suffix;
}

bool CLine::Build(const SOptions& options, std::string& error)
{
    m_eChecksum = options.eChecksum;
    m_stations.clear();
    m_lineFaults = CFaults();
    for (const auto& fault : options.faults.All())
        if (fault.nStation < 0)
            m_lineFaults.Add(fault);

    auto add = [&](SOptions unit, bool anyDirect)
    {
        CFaults own;
        for (const auto& fault : options.faults.All())
            if (fault.nStation == unit.wAddress)
                own.Add(fault);
        // Copying own copies this pointer and not the list behind it, so m_lineFaults has to stay
        // in place for as long as a unit's faults are used.
        own.SetShared(&m_lineFaults);
        unit.faults = own;
        SDeviceMemory memory;
        if (!InitialMemory(unit, memory, error))
            return false;
        m_stations.push_back(std::make_unique<CStation>(unit, std::move(memory), m_log, anyDirect));
        return true;
    };

    // A single unit keeps the given paths as file names and the master setting as it was given.
    if (options.stations.empty())
        return add(options, options.bMaster);

    // Several units cannot share one state or firmware file: the names become folders.
    if (!options.strStateFile.empty() && !MakeFolder(options.strStateFile, error))
        return false;
    if (!options.strFirmwareOut.empty() && !MakeFolder(options.strFirmwareOut, error))
        return false;
    for (std::uint16_t address : options.stations)
    {
        // A fresh copy for each unit keeps the address and paths of one station out of the next.
        SOptions unit = options;
        unit.wAddress = address;
        unit.bMaster = true;
        if (!options.strStateFile.empty())
            unit.strStateFile = StationFile(options.strStateFile, address, ".state");
        if (!options.strFirmwareOut.empty())
            unit.strFirmwareOut = StationFile(options.strFirmwareOut, address, ".firmware");
        if (!add(std::move(unit), false))
            return false;
    }
    return true;
}

std::vector<SPiece> CLine::Receive(const std::string& endpoint, const Bytes& raw,
                                   std::chrono::microseconds sinceFirstByte)
{
    SFrame frame;
    switch (ParseFrame(m_eChecksum, raw.data(), raw.size(), frame))
    {
    case EParse::BadChecksum:
        m_log.Write(endpoint, "rx", raw, "bad checksum, ignored");
        return {};
    case EParse::BadLength:
        m_log.Write(endpoint, "rx", raw, "too short, ignored");
        return {};
    case EParse::Ok:
        break;
    }
    // Stations are asked in the order they were created, and the first claim ends the search.
    for (auto& station : m_stations)
        if (station->Claims(frame))
            return station->Serve(endpoint, raw, frame, sinceFirstByte);
    // front() needs at least one station, which a successful Build provides.
    const bool masters = m_stations.size() > 1 || m_stations.front()->IsMaster();
    m_log.Write(endpoint, "rx", raw,
                masters && frame.byCode == kCodePassThrough
                    ? "no unit at this address, ignored"
                    : "not addressed to this unit, ignored");
    return {};
}

} // namespace draxosim
