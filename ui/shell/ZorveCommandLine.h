#pragma once
// The command line of the desktop program, read before any window exists, so that --help,
// --version and a wrong option are answered without a display:
//   zorve [--demo] [--] [FILE.zrv]
// Long options take "--opt value" or "--opt=value", "--" ends the options, -h/--help and
// -V/--version answer at once, an unknown option is refused by name (exit 2). The toolkit's own
// options (-platform, -style, ...) are handed on to it.

#include <string>
#include <vector>

struct SZorveCommandLine
{
    enum class EAction
    {
        Run,
        Help,
        HelpAll, // the help with the toolkit's options
        Version,
        Error,
    };
    EAction action = EAction::Run;
    bool demo = false;
    std::string file; // empty: a new project
    // For the toolkit, in the form it reads ("-platform", "offscreen").
    std::vector<std::string> toolkit;
    std::string error; // for EAction::Error, without the program's name
};

// `args` without the program's own name.
SZorveCommandLine ParseZorveCommandLine(const std::vector<std::string>& args);

// What --help prints (and --help-all, with the toolkit's options).
std::string ZorveUsage(bool withToolkit);

// Exit status of a refused command line.
inline constexpr int ZORVE_EXIT_USAGE = 2;
