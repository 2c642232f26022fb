/*
 * Compares two project files and prints their differences. Run reads the options, loads both files
 * completely, lets CompareProjects build the diff and writes its lines to stdout, while messages
 * go to stderr. The session is used without connecting, only for its messages. The exit status
 * tells scripts equal, different and failed apart, so a file that cannot be fully read must end
 * the run before anything is compared.
 */
#include "DiffCommand.h"

#include "BackupProject.h"
#include "Commands.h"
#include "DeviceCommandTexts.h"
#include "DeviceOptions.h"
#include "DeviceSession.h"
#include "Latin1.h"
#include "ProjectCompare.h"
#include "StandardStreams.h"
#include "file/ProjectFile.h"

#include <cstdio>

namespace DiffCommand
{
namespace
{
// Separate from the failure status, so a script can tell a difference from an unreadable file.
constexpr int ExitDifferent = 3;

// Fills the project and returns true only for a file read without warnings. On false the reason
// has been shown and the project must not be used.
bool Load(CDeviceSession& session, const std::string& path, SProjectCopy& project)
{
    std::string error;
    std::vector<std::string> warnings;
    CStagedInput input;
    if (!input.Open(path, CProjectFile::MaxFileSize, error))
    {
        session.Print(error);
        return false;
    }
    if (!ReadProjectFile(input.Path(), project, error, warnings))
    {
        // A message box raised during reading may already have shown this same text; it is then
        // not printed twice.
        session.PrintUnlessShown(input.Shown(error));
        return false;
    }
    // A file read only in part would show differences that are only its damage.
    if (!warnings.empty())
    {
        session.Print(path + ": " + DeviceCommandTexts::DamagedNotCompared);
        return false;
    }
    return true;
}
} // namespace

// clang-format off
const char* const Help =
    "Usage: zorve-cli diff A.zrv B.zrv [--stored]\n"
    "\n"
    "Lists the differences between two project files, one line each on stdout, A's value first:\n"
    "the system attributes field by field, then program by program (matched by number), with\n"
    "the setpoints of each channel in their order:\n"
    "\n"
    "  System attributes: Minimum RPM 7 -> 9\n"
    "  Program 2 \"Main\": Scale Factor 360 -> 720\n"
    "  Program 2 \"Main\": setpoint on channel 3 changed (on 10 off 20 -> on 10 off 25)\n"
    "  Program 5 \"Spare\": only in A.zrv\n"
    "\n"
    "The project information is not compared; the same programs in another order are noted on\n"
    "stderr but are no difference.\n"
    "  --stored   compare only what a DRAXO keeps of each project: the program descriptions,\n"
    "             the values of outputs without compensation and the dwell types of channels\n"
    "             without setpoints stay on the PC\n"
    "\n"
    "Exit status: 0 when both are equal, 3 when they differ, 1 when a file could not be read or\n"
    "is damaged, 2 when the command line is wrong.\n";
// clang-format on

constexpr SDeviceSyntax kSyntax{FlagNoConnection | FlagStored, 2};

// Uses the same syntax as Read in Run, so the accepted options and their interpretation cannot
// drift apart.
SCommandGrammar Grammar()
{
    return DeviceOptions::Grammar(kSyntax.flags, kSyntax.fileCount);
}

int Run(const CCommandLine& line)
{
    SDeviceOptions options;
    std::string error;
    if (!DeviceOptions::Read(line, kSyntax, options, error))
    {
        std::fprintf(stderr, "zorve-cli diff: %s\nRun \"zorve-cli diff --help\" for its options.\n",
                     error.c_str());
        return ExitUsage;
    }
    // Standard input can be consumed only once, so it can stand for one side at most. Both indexes
    // exist because the grammar demands two operands.
    if (StandardStreams::IsDash(options.files[0]) && StandardStreams::IsDash(options.files[1]))
    {
        std::fprintf(stderr, "zorve-cli diff: %s\n", DeviceCommandTexts::StdinTwice);
        return ExitUsage;
    }
    CDeviceSession session("diff");
    SProjectCopy left;
    SProjectCopy right;
    // The right file is not opened when the left one fails, so one run reports one bad file.
    if (!Load(session, options.files[0], left) || !Load(session, options.files[1], right))
        return ExitFailed;
    SCompareOptions compare;
    compare.bStoredOnly = options.storedOnly;
    const SProjectDiff diff =
        CompareProjects(left.attr, left.programs, right.attr, right.programs, compare);
    // The lines are Latin-1 like the project's texts; the file names come in UTF-8.
    SDiffSides sides;
    // The pairs hold pointers, so the loop writes straight into both sides.
    for (auto [name, side] : {std::pair{&options.files[0], &sides.strLeft},
                              std::pair{&options.files[1], &sides.strRight}})
    {
        std::string reason;
        if (!Latin1::FromUtf8(*name, *side, reason))
            *side = *name;
    }
    // The order note goes to stderr; stdout holds only the differences.
    SProjectDiff shown = diff;
    // Cleared in the copy only; the original keeps the flag for the note after the output.
    shown.bOrderDiffers = false;
    std::string out;
    for (const std::string& line : DescribeDiff(shown, sides))
        out += Latin1::ToUtf8(line) + "\n";
    std::fputs(out.c_str(), stdout);
    // Flushed before the note, so the differences come out ahead of it when both streams share a
    // terminal.
    std::fflush(stdout);
    if (diff.bOrderDiffers)
        session.Print(DeviceCommandTexts::OtherOrderFiles);
    return diff.IsEqual() ? ExitOk : ExitDifferent;
}
} // namespace DiffCommand
