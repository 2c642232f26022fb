/*
 * Implements the project commands of the command line and looks up commands across all the command
 * tables. A command works on the one project in theApp: it loads, builds, imports or resets it,
 * then prints it or writes it out through a staged file. Model message boxes collect in
 * g_messages, which has to be installed by InstallCliServices before a command runs; each
 * operation clears it first and reports what is left at its end. Failures go through Fail, so a
 * refusal reaches stderr once and the command returns ExitFailed.
 */
#include "Commands.h"

#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "ProjectBuild.h"
#include "ProjectDump.h"
#include "ProjectIo.h"
#include "ProjectSummary.h"
#include "JsonText.h"
#include "StandardStreams.h"
#include "TransferPayload.h"
#include "ZORVEApp.h"
#include "csv/CsvLineReader.h"
#include "file/ProjectFile.h"

#include <algorithm>
#include <cstdio>

namespace
{
// Every model message box of a command lands here; the command decides what to print.
CCapturingMessageService g_messages;

// Prints what the model and the file layers showed in message boxes during one operation, except
// the texts the command prints itself and the success notes a desktop user would click away.
void ReportMessages(const char* command, const std::vector<std::string>& printedAnyway)
{
    for (const std::string& text : g_messages.Texts())
    {
        // rfind with position 0 can match only at the start, so this tests for a prefix without
        // searching the whole text.
        bool skip = text.rfind(CliTexts::SuccessNotePrefix, 0) == 0;
        for (const std::string& printed : printedAnyway)
            skip = skip || text == printed;
        if (!skip)
            std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Warning, text.c_str());
    }
    // Emptied after printing, so that the next operation of the same command does not report these
    // texts again.
    g_messages.Clear();
}

// Passes the message as already printed, so a refusal that the model also showed in a box does not
// appear a second time as a warning. Always returns ExitFailed, which lets callers return the
// result directly.
int Fail(const char* command, const std::string& message)
{
    ReportMessages(command, {message});
    std::fprintf(stderr, "zorve-cli %s: %s\n", command, message.c_str());
    return ExitFailed;
}

// Loads FILE.zrv ("-": standard input) into theApp. A file read only in part still loads: the
// damage goes to stderr as the error the command ends with (exit status 1), and `damaged` tells
// the command so.
bool Load(const char* command, const std::string& path, bool& damaged)
{
    std::string error;
    std::vector<std::string> warnings;
    // Set before anything can fail, so the caller finds a defined value even when false is
    // returned.
    damaged = false;
    g_messages.Clear();
    // Has to live until ProjectIo::Load has finished, since that reads from the path this object
    // provides.
    CStagedInput input;
    if (!input.Open(path, CProjectFile::MaxFileSize, error))
    {
        Fail(command, error);
        return false;
    }
    if (!ProjectIo::Load(input.Path(), error, warnings))
    {
        Fail(command, input.Shown(error));
        return false;
    }
    // The warnings are passed as printed anyway because the loop below prints them as errors;
    // otherwise each could appear twice, once under either label.
    ReportMessages(command, warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Error,
                     input.Shown(warning).c_str());
    damaged = !warnings.empty();
    return true;
}

// For commands that make something meant for elsewhere: a damaged file gives nothing.
bool LoadUndamaged(const char* command, const std::string& path)
{
    // By the time this returns false the reason is already on stderr, so callers just return
    // ExitFailed.
    bool damaged = false;
    return Load(command, path, damaged) && !damaged;
}

// Writes theApp's project to `path` ("-": standard output).
int Save(const char* command, const std::string& path)
{
    std::string error;
    g_messages.Clear();
    // The order matters: the project goes to the staged path first, and Finish comes last, so a
    // failed save returns before the output is completed. A failure in Finish itself still makes
    // the command fail.
    CStagedOutput output;
    if (!output.Open(path, error))
        return Fail(command, error);
    if (!ProjectIo::Save(output.Path(), error))
        return Fail(command, output.Shown(error));
    ReportMessages(command, {});
    if (!output.Finish(error))
        return Fail(command, error);
    return ExitOk;
}

// Does no range check. It relies on the operand counts in g_commands: index 1 is used only by
// commands declared with Operands(2).
const std::string& Operand(const CCommandLine& line, size_t index)
{
    return line.Operands()[index];
}

// The project information has a reset of its own, called here next to ResetProject so that both
// start out fresh.
int RunNew(const CCommandLine& line)
{
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    return Save("new", Operand(line, 0));
}

// A damaged project is still printed as far as it was read, but the exit status is then
// ExitFailed, so a script can tell. RunSize and RunDump work the same way.
int RunShow(const CCommandLine& line)
{
    bool damaged = false;
    if (!Load("show", Operand(line, 0), damaged))
        return ExitFailed;
    std::fputs(ProjectSummary::Text(Operand(line, 0)).c_str(), stdout);
    return damaged ? ExitFailed : ExitOk;
}

int RunSize(const CCommandLine& line)
{
    bool damaged = false;
    if (!Load("size", Operand(line, 0), damaged))
        return ExitFailed;
    std::printf("%u\n", theApp.GetProjectSize());
    return damaged ? ExitFailed : ExitOk;
}

int RunDump(const CCommandLine& line)
{
    bool damaged = false;
    if (!Load("dump", Operand(line, 0), damaged))
        return ExitFailed;
    std::fputs(ProjectDump::Format(ProjectDump::ToJson()).c_str(), stdout);
    return damaged ? ExitFailed : ExitOk;
}

// Refuses an output that is one of the inputs: the command would replace its own source.
bool OutputIsAnInput(const char* command, const std::string& input, const std::string& output)
{
    if (!ProjectIo::SameFile(input, output))
        return false;
    Fail(command, output + CliTexts::SameFileMiddle + input + CliTexts::SameFileEnd);
    return true;
}

int RunBuild(const CCommandLine& line)
{
    const std::string& in = Operand(line, 0);
    // Checked before the input is read, so a refused command leaves both files as they were.
    if (OutputIsAnInput("build", in, Operand(line, 1)))
        return ExitFailed;
    std::string text;
    std::string reason;
    if (!ProjectIo::ReadText(in, CliTexts::MaxJsonSize, text, reason))
        return Fail("build", CliTexts::CannotOpen + in + ": " + reason);
    const std::string shownName = StandardStreams::IsDash(in) ? CliTexts::StandardInput : in;
    nlohmann::json root;
    std::string position;
    if (!JsonText::Parse(text, root, position))
        return Fail("build", shownName + ": " + position);
    // clear alone keeps the buffer, so shrink_to_fit asks for it to be released. The text can be
    // up to 16 MB and is not needed once root is parsed.
    text.clear();
    text.shrink_to_fit();
    // Gets g_messages so that the builder can reach what the model says while values are applied.
    CProjectBuild build(g_messages);
    bool built = false;
    try
    {
        built = build.Build(root);
    }
    catch (const nlohmann::json::exception&)
    {
        // The builder checks every type before it takes a value; this is the last guard.
        return Fail("build", shownName + ": " + CliTexts::BadJsonValue);
    }
    if (!built)
        return Fail("build", shownName + ": " + build.Error());
    return Save("build", Operand(line, 1));
}

int RunExportCsv(const CCommandLine& line)
{
    const std::string& in = Operand(line, 0);
    if (OutputIsAnInput("export-csv", in, Operand(line, 1)))
        return ExitFailed;
    // Comes before the output is opened, so a damaged project never touches OUT.csv.
    if (!LoadUndamaged("export-csv", in))
        return ExitFailed;
    std::string error;
    g_messages.Clear();
    CStagedOutput output;
    if (!output.Open(Operand(line, 1), error))
        return Fail("export-csv", error);
    if (!ProjectIo::ExportCsv(output.Path(), error))
        return Fail("export-csv", output.Shown(error));
    ReportMessages("export-csv", {});
    if (!output.Finish(error))
        return Fail("export-csv", error);
    return ExitOk;
}

int RunImportCsv(const CCommandLine& line)
{
    const std::string& in = Operand(line, 0);
    if (OutputIsAnInput("import-csv", in, Operand(line, 1)))
        return ExitFailed;
    // The import fills the global project, so anything held there before has to go first.
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    std::string error;
    g_messages.Clear();
    CStagedInput input;
    if (!input.Open(in, CCsvLineReader::MaxTextSize, error))
        return Fail("import-csv", error);
    if (!ProjectIo::ImportCsv(input.Path(), error))
        return Fail("import-csv", input.Shown(error));
    ReportMessages("import-csv", {});
    // Reached only after the import has accepted the whole file; a refused row returns above and
    // OUT.zrv is not written.
    return Save("import-csv", Operand(line, 1));
}

int RunPayload(const CCommandLine& line)
{
    if (!LoadUndamaged("payload", Operand(line, 0)))
        return ExitFailed;
    std::vector<std::vector<uint8_t>> requests;
    std::string error;
    // All requests are built before the first is printed, so a failure leaves stdout empty instead
    // of holding part of a transfer.
    if (!TransferPayload::Build(requests, error))
        return Fail("payload", error);
    std::string out;
    for (const auto& request : requests)
        out += TransferPayload::HexLine(request) + "\n";
    std::fputs(out.c_str(), stdout);
    return ExitOk;
}

// Each row gives name, operand count, synopsis, summary, help text and function. The order of the
// rows is their order in the usage text.
const CliCommand g_commands[] = {
    {"new", Operands(1), "new OUT.zrv", "write a fresh default project", CliTexts::HelpNew, RunNew},
    {"show", Operands(1), "show FILE.zrv", "print a readable summary of a project", CliTexts::HelpShow,
     RunShow},
    {"size", Operands(1), "size FILE.zrv", "print the project size in bytes", CliTexts::HelpSize, RunSize},
    {"dump", Operands(1), "dump FILE.zrv", "print the whole project as JSON", CliTexts::HelpDump, RunDump},
    {"build", Operands(2), "build IN.json OUT.zrv", "build a project from JSON through the editing rules",
     CliTexts::HelpBuild, RunBuild},
    {"export-csv", Operands(2), "export-csv FILE.zrv OUT.csv", "export a project to CSV",
     CliTexts::HelpExportCsv, RunExportCsv},
    {"import-csv", Operands(2), "import-csv IN.csv OUT.zrv", "import a project from CSV",
     CliTexts::HelpImportCsv, RunImportCsv},
    {"payload", Operands(1), "payload FILE.zrv", "print the request data a transfer to the device sends",
     CliTexts::HelpPayload, RunPayload},
};

// Defined after g_commands, since objects in one source file are initialized in order of
// definition. FindCommand takes the first match in this order, so a name repeated in a later table
// would never be reached.
const CliCommandTable g_tables[] = {ProjectCommands(), DeviceCommands(), TeachCommands(),
                                     WorkbookCommands()};
} // namespace

// Equal minimum and maximum demand an exact count: Operands(2) accepts neither one operand nor
// three.
SCommandGrammar Operands(size_t count)
{
    SCommandGrammar grammar;
    grammar.minOperands = count;
    grammar.maxOperands = count;
    return grammar;
}

CliCommandTable ProjectCommands()
{
    return {g_commands, std::size(g_commands)};
}

void InstallCliServices()
{
    theApp.SetMessageService(&g_messages);
}

// Compares the whole name, with case. Returns nullptr for an unknown name; otherwise the pointer
// leads into a static table and must not be freed.
const CliCommand* FindCommand(const std::string& name)
{
    for (const CliCommandTable& table : g_tables)
    {
        for (size_t i = 0; i < table.count; ++i)
        {
            if (name == table.commands[i].name)
                return &table.commands[i];
        }
    }
    return nullptr;
}

// Needs two passes, because the summaries can be aligned only once the longest synopsis of all
// tables is known.
std::string UsageText()
{
    size_t width = 0;
    for (const CliCommandTable& table : g_tables)
    {
        for (size_t i = 0; i < table.count; ++i)
            width = std::max(width, std::string(table.commands[i].synopsis).size());
    }
    std::string text = CliTexts::UsageHead;
    for (const CliCommandTable& table : g_tables)
    {
        for (size_t i = 0; i < table.count; ++i)
        {
            std::string line = std::string("  ") + table.commands[i].synopsis;
            // Two of the four extra columns are the indent and two the gap. With a longest
            // synopsis of 27 characters, every line is padded to 31 and the summaries start in
            // column 32.
            line.resize(width + 4, ' ');
            text += line + table.commands[i].summary + "\n";
        }
    }
    return text + CliTexts::UsageTail;
}
