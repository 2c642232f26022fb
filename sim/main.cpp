// draxo-sim: a DRAXO device, a master unit with a DRAXO behind it, or several such masters on one
// line, on TCP and pseudo-terminals.

#include "Line.h"
#include "Log.h"
#include "Options.h"
#include "Server.h"
#include "Texts.h"
#include "ZorveVersion.h"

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

} // namespace

int main(int argc, char** argv)
{
    SOptions options;
    std::string error;
    if (!ParseOptions(argc, argv, options, error))
    {
        // A usage error exits with 2; failures after parsing go through Fail and exit with 1.
        std::fprintf(stderr, "draxo-sim: %s\n%s\n", error.c_str(), texts::kUsageHint);
        return 2;
    }
    if (options.bHelp)
    {
        std::fputs(texts::kHelp, stdout);
        return 0;
    }
    if (options.bVersion)
    {
        std::printf("%s%s\n", texts::kVersionName, ZORVE_VERSION);
        return 0;
    }

    // Declared before the line and the server, which are built on it: destruction runs in reverse
    // order, so the log outlives both.
    CFrameLog log;
    CLine line(log);
    if (!line.Build(options, error))
        return Fail(error);
    if (!options.strLogFile.empty() && !log.Open(options.strLogFile))
        return Fail(texts::kCannotOpenLog + options.strLogFile);

    CServer server(line, log, options.dwBaud, options.bExitWithStdin);
    if (!server.CatchSignals(error))
        return Fail(error);

    // The ready lines are held back until every endpoint is open, so a failure halfway leaves
    // standard output empty.
    std::vector<std::string> lines;
    for (const auto& endpoint : options.tcp)
    {
        std::string ready;
        if (!server.ListenTcp(endpoint, ready, error))
            return Fail(error);
        lines.push_back(ready);
    }
    for (const auto& link : options.pty)
    {
        std::string ready;
        if (!server.OpenPty(link, ready, error))
            return Fail(error);
        lines.push_back(ready);
    }
    for (const auto& ready : lines)
        std::printf("%s\n", ready.c_str());
    std::printf("ready\n");
    // Standard output to a pipe is fully buffered: without the flush, a parent waiting for "ready"
    // would see nothing while Run is at work.
    std::fflush(stdout);

    server.Run();
    return 0;
}
