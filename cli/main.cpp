// zorve-cli: the project model without a GUI, for scripts, tests and a quick look at a project.
#include "CliTexts.h"
#include "Commands.h"
#include "ZorveVersion.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace
{
bool IsHelp(const char* arg)
{
    return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fputs(UsageText().c_str(), stderr);
        return ExitUsage;
    }
    if (IsHelp(argv[1]))
    {
        std::fputs(UsageText().c_str(), stdout);
        return ExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("%s%s\n", CliTexts::VersionName, ZORVE_VERSION);
        return ExitOk;
    }
    const CliCommand* command = FindCommand(argv[1]);
    if (command == nullptr)
    {
        std::fprintf(stderr, "zorve-cli: %s%s\n%s\n", CliTexts::UnknownCommand, argv[1],
                     CliTexts::SeeHelp);
        return ExitUsage;
    }
    std::vector<std::string> args(argv + 2, argv + argc);
    for (const std::string& arg : args)
    {
        if (IsHelp(arg.c_str()))
        {
            std::fputs(command->help, stdout);
            return ExitOk;
        }
    }
    if (command->argumentCount != AnyArgumentCount && args.size() != command->argumentCount)
    {
        std::fprintf(stderr, "zorve-cli %s: %s\n%s", command->name, CliTexts::WrongArguments,
                     command->help);
        return ExitUsage;
    }
    InstallCliServices();
    int result = ExitFailed;
    // Whatever a command did not handle itself still ends as a failure with a reason, never as an
    // abort.
    try
    {
        result = command->run(args);
    }
    catch (const std::bad_alloc&)
    {
        std::fprintf(stderr, "zorve-cli %s: %s\n", command->name, CliTexts::OutOfMemory);
        return ExitFailed;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command->name, CliTexts::Aborted, e.what());
        return ExitFailed;
    }
    // A full disk or a closed pipe behind stdout must not look like success.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
    {
        std::fprintf(stderr, "zorve-cli %s: %sstdout\n", command->name, CliTexts::CannotWrite);
        return ExitFailed;
    }
    return result;
}
