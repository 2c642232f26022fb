// draxo-sim: a DRAXO device (or a master unit with a DRAXO behind it) on TCP and pseudo-terminals.

#include "DeviceMemory.h"
#include "Log.h"
#include "Options.h"
#include "Server.h"
#include "SimDevice.h"
#include "Station.h"
#include "Texts.h"

#include <cstdio>
#include <string>

using namespace draxosim;

namespace
{

int Fail(const std::string& message)
{
    std::fprintf(stderr, "draxo-sim: %s\n", message.c_str());
    return 1;
}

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

} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "draxo-sim: %s\n%s\n", error.c_str(), texts::kUsageHint);
        return 2;
    }
    if (options.bHelp)
    {
        std::fputs(texts::kHelp, stdout);
        return 0;
    }

    SDeviceMemory memory;
    if (!InitialMemory(options, memory, error))
        return Fail(error);

    CFrameLog log;
    if (!options.strLogFile.empty() && !log.Open(options.strLogFile))
        return Fail(texts::kCannotOpenLog + options.strLogFile);

    CSimDevice device(options, std::move(memory));
    CStation station(options, device, log);
    CServer server(station, log, options.dwBaud, options.bExitWithStdin);
    if (!server.CatchSignals(error))
        return Fail(error);

    std::vector<std::string> lines;
    for (const auto& endpoint : options.tcp)
    {
        std::string line;
        if (!server.ListenTcp(endpoint, line, error))
            return Fail(error);
        lines.push_back(line);
    }
    for (const auto& link : options.pty)
    {
        std::string line;
        if (!server.OpenPty(link, line, error))
            return Fail(error);
        lines.push_back(line);
    }
    for (const auto& line : lines)
        std::printf("%s\n", line.c_str());
    std::printf("ready\n");
    std::fflush(stdout);

    server.Run();
    return 0;
}
