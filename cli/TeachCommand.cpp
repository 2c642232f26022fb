// zorve-cli teach: one setpoint value of a project file from the shaft's live position.
#include "Commands.h"

#include "CommProgress.h"
#include "DeviceCommandTexts.h"
#include "DeviceOptions.h"
#include "DeviceSession.h"
#include "ProjectIo.h"
#include "Program.h"
#include "Teach.h"
#include "TeachTexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <cstdio>
#include <optional>

namespace
{
constexpr const char* Help =
    "Usage: zorve-cli teach FILE.zrv --program N --index I (--on | --off) [--dry-run]\n"
    "                 [CONNECTION]\n"
    "\n"
    "Reads the shaft's position from the DRAXO (one I/O status read) and writes it into the on\n"
    "or the off value of one setpoint of FILE.zrv: setpoint I (its \"Index #\" in the program's\n"
    "setpoint list, counted from 1) of the program numbered N. The position is mapped onto the\n"
    "program's scale as the chart's live line shows it: a position past the end of a cycle\n"
    "counts on in the next one, a negative one back from the end. Only values that are angles\n"
    "can be taken: not the time of an \"Angle On Time Off\" channel, not a speed switch's speeds.\n"
    "The file is replaced in one step; on any failure it stays as it was. Prints the value.\n"
    "\n"
    "  --program N   the program's number\n"
    "  --index I     the setpoint's row in that program, 1 for the first\n"
    "  --on, --off   which value takes the position\n"
    "  --dry-run     print the value only; the file is not changed\n"
    ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// The optionals keep "not given" apart from a value. `onValue` is true for --on, false for --off
// and empty when neither was given.
struct STeachOptions
{
    std::optional<int> program;
    std::optional<int> index;
    std::optional<bool> onValue;
    bool dryRun = false;
};

int Usage(const std::string& error)
{
    std::fprintf(stderr, "zorve-cli teach: %s\nRun \"zorve-cli teach --help\" for its options.\n",
                 error.c_str());
    return ExitUsage;
}

// Starts from the device options with one file operand and adds teach's own. The null in the last
// three marks options that take no value. The flags and the count of 1 are the same ones RunTeach
// passes to DeviceOptions::Read.
SCommandGrammar Grammar()
{
    SCommandGrammar grammar = DeviceOptions::Grammar(FlagNone, 1);
    grammar.options.push_back({"program", 0, "N"});
    grammar.options.push_back({"index", 0, "I"});
    grammar.options.push_back({"on", 0, nullptr});
    grammar.options.push_back({"off", 0, nullptr});
    grammar.options.push_back({"dry-run", 0, nullptr});
    return grammar;
}

// Reads teach's own options; the connection options are the device options' business.
bool ReadOwnOptions(const CCommandLine& line, STeachOptions& options, std::string& error)
{
    // A missing option is no error here and leaves `target` empty; the check at the end reports
    // missing ones together. A value that is given must lie in 1 to `high`, so --program 0 and
    // --program 65536 are both refused.
    auto number = [&](const char* name, std::optional<int>& target, int high) -> bool
    {
        const std::optional<std::string> text = line.Value(name);
        if (!text)
            return true;
        int value = 0;
        if (!DeviceOptions::ParseNumber(*text, 1, high, value))
        {
            error = std::string("--") + name + " takes a number from 1 to " +
                    std::to_string(high) + ", not \"" + *text + "\"";
            return false;
        }
        target = value;
        return true;
    };
    // The index limit is 1048576, a bound for parsing only. Whether the program has such a row is
    // checked in RunTeach once the file is loaded.
    if (!number("program", options.program, 65535) || !number("index", options.index, 1 << 20))
        return false;
    if (line.Has("on") && line.Has("off"))
    {
        error = "give either --on or --off, not both";
        return false;
    }
    // Both at once has been ruled out above, so the presence of --on alone decides the value.
    if (line.Has("on") || line.Has("off"))
        options.onValue = line.Has("on");
    options.dryRun = line.Has("dry-run");
    if (!options.program || !options.index || !options.onValue)
    {
        error = "--program, --index and one of --on and --off are needed";
        return false;
    }
    return true;
}

// Runs from the cheapest check to the one lasting effect: options, connection, file, program and
// setpoint, then the device, and the save last. Each failure returns at once, so the file is not
// written unless all the steps before it succeeded.
int RunTeach(const CCommandLine& line)
{
    STeachOptions teach;
    std::string error;
    // Teach's own options are read first, so their errors are reported before those of the
    // connection options.
    if (!ReadOwnOptions(line, teach, error))
        return Usage(error);
    SDeviceOptions options;
    if (!DeviceOptions::Read(line, {FlagNone, 1}, options, error))
        return Usage(error);
    const std::string& path = options.files[0];

    CDeviceSession session("teach");
    if (!session.Connect(options))
        return ExitUsage;
    std::vector<std::string> warnings;
    if (!ProjectIo::Load(path, error, warnings))
    {
        session.PrintUnlessShown(error);
        return ExitFailed;
    }
    if (!warnings.empty())
    {
        for (const std::string& warning : warnings)
            session.Print(warning);
        // Writing a file that was read only in part would lose the rest of it.
        session.Print(path + " is damaged; it was not changed.");
        return ExitFailed;
    }
    const int programIndex = theApp.m_programs.FindIndex(static_cast<uint32_t>(*teach.program));
    CProgram* program = theApp.m_programs.GetAt(programIndex);
    // This test catches a program number the project does not hold, so `program` must not be used
    // before it.
    if (program == nullptr)
    {
        session.Print(StrFormat(TeachText::NoSuchProgram, static_cast<unsigned>(*teach.program)));
        return ExitFailed;
    }
    // The user's row 1 is item 0. The parser has already refused anything below 1, so only the
    // upper end needs a check: with 5 setpoints, --index 5 becomes 4 and passes, while --index 6
    // becomes 5 and is refused.
    const int index = *teach.index - 1;
    if (index >= program->GetSetPoints().GetCount())
    {
        session.Print(StrFormat(TeachText::NoSuchSetPoint, program->GetNumber(), *teach.index,
                                program->GetSetPoints().GetCount()));
        return ExitFailed;
    }
    // Refused before the device is asked: a time or a speed cannot come from the shaft.
    const uint32_t type =
        program->GetChannelDwellType(program->GetSetPoints().GetAt(index).GetChannel());
    // The type comes from the setpoint's channel, and the answer can differ between the on and the
    // off value of the same setpoint, so both are passed.
    if (const std::string refusal = Teach::RefusalFor(type, *teach.onValue); !refusal.empty())
    {
        session.Print(refusal);
        return ExitFailed;
    }

    // `read` has to outlive Drive, because the position is taken from its status further down.
    CIOStatusSequence read(session.Link());
    const ESequenceResult result = session.Drive(read);
    if (result != ESequenceResult::Succeeded)
    {
        // A cancelled read gets a plain word instead of the failure text. Both cases then name the
        // file and leave it as it was.
        if (result == ESequenceResult::Cancelled)
            session.Print("cancelled");
        else
            session.PrintFailure();
        session.Print(std::string(TeachText::ReadFailed) + " (" + path + ")");
        return ExitFailed;
    }
    // Takes the progress display away before the result is printed.
    session.ClearProgress();

    // The setters check angles against the selected program's scale.
    theApp.SetSelectedProgramIndex(programIndex);
    int at = index;
    uint32_t value = 0;
    // Runs in a dry run as well: the value changes only in memory, a refusal is reported just as
    // in a real run, and the printed number is the one a real run would store.
    if (!Teach::SetValue(*program, at, *teach.onValue, read.GetStatus().m_nPosition, value))
    {
        session.Print(theApp.m_strLastError);
        return ExitFailed;
    }
    // In a dry run the first operand is false, so Save is not even called.
    if (!teach.dryRun && !ProjectIo::Save(path, error))
    {
        session.PrintUnlessShown(error);
        return ExitFailed;
    }
    // Printed last, so a script that gets a number knows that the file holds it, or that it asked
    // for a dry run.
    std::printf("%u\n", value);
    return ExitOk;
}

// Grammar() is called while this array is initialised, before any command runs. The array has
// static lifetime, so a table that refers to it stays valid for the whole run.
const CliCommand g_commands[] = {
    {"teach", Grammar(), "teach FILE.zrv --program N --index I (--on|--off)",
     "take a setpoint's on or off value from the shaft's position", Help, RunTeach},
};
} // namespace

CliCommandTable TeachCommands()
{
    return {g_commands, std::size(g_commands)};
}
