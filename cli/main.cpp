// zorve-cli: the project model without a GUI, for scripts, tests and a quick look at a project.
#include "CliTexts.h"
#include "CommandLine.h"
#include "Commands.h"
#include "ZorveVersion.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace
{
int PrintVersion()
{
    std::printf("%s%s\n", CliTexts::VersionName, ZORVE_VERSION);
    return ExitOk;
}

int UsageError(const std::string& prefix, const std::string& error, const std::string& hint)
{
    std::fprintf(stderr, "%s: %s\n%s\n", prefix.c_str(), error.c_str(), hint.c_str());
    return ExitUsage;
}

// The words before the command: only -h/--help and -V/--version mean anything there.
int RunWithoutCommand(const std::vector<std::string>& args)
{
    CCommandLine line;
    std::string error;
    SCommandGrammar grammar;
    grammar.maxOperands = SCommandGrammar::Unbounded;
    if (!line.Parse(args, grammar, error))
        return UsageError("zorve-cli", error, CliTexts::SeeHelp);
    if (line.Help())
    {
        std::fputs(UsageText().c_str(), stdout);
        return ExitOk;
    }
    return PrintVersion();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fputs(UsageText().c_str(), stderr);
        return ExitUsage;
    }
    const std::string first = argv[1];
    if (first.size() > 1 && first[0] == '-')
        return RunWithoutCommand(std::vector<std::string>(argv + 1, argv + argc));
    const CliCommand* command = FindCommand(first);
    if (command == nullptr)
        return UsageError("zorve-cli", CliTexts::UnknownCommand + first, CliTexts::SeeHelp);
    const std::string name = std::string("zorve-cli ") + command->name;
    CCommandLine line;
    std::string error;
    if (!line.Parse(std::vector<std::string>(argv + 2, argv + argc), command->grammar, error))
        return UsageError(name, error,
                          "Run \"" + name + " --help\" for its options and arguments.");
    if (line.Help())
    {
        std::fputs(command->help, stdout);
        return ExitOk;
    }
    if (line.Version())
        return PrintVersion();
    InstallCliServices();
    int result = ExitFailed;
    // Whatever a command did not handle itself still ends as a failure with a reason, never as an
    // abort.
    try
    {
        result = command->run(line);
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), CliTexts::OutOfMemory);
        return ExitFailed;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "%s: %s%s\n", name.c_str(), CliTexts::Aborted, e.what());
        return ExitFailed;
    }
    // A full disk or a closed pipe behind stdout must not look like success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        std::fprintf(stderr, "%s: %sstdout\n", name.c_str(), CliTexts::CannotWrite);
        return ExitFailed;
    }
    return result;
}
