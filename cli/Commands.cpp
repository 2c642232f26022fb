#include "Commands.h"

#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "ProjectBuild.h"
#include "ProjectDump.h"
#include "ProjectIo.h"
#include "ProjectSummary.h"
#include "TransferPayload.h"
#include "ZORVEApp.h"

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
        bool skip = text.rfind(CliTexts::SuccessNotePrefix, 0) == 0;
        for (const std::string& printed : printedAnyway)
            skip = skip || text == printed;
        if (!skip)
            std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Warning, text.c_str());
    }
    g_messages.Clear();
}

int Fail(const char* command, const std::string& message)
{
    ReportMessages(command, {message});
    std::fprintf(stderr, "zorve-cli %s: %s\n", command, message.c_str());
    return ExitFailed;
}

// Loads FILE.zrv into theApp. A file read only in part still loads: the damage goes to stderr and
// `damaged` tells the command, which then ends with exit status 1.
bool Load(const char* command, const std::string& path, bool& damaged)
{
    std::string error;
    std::vector<std::string> warnings;
    damaged = false;
    g_messages.Clear();
    if (!ProjectIo::Load(path, error, warnings))
    {
        Fail(command, error);
        return false;
    }
    ReportMessages(command, warnings);
    for (const std::string& warning : warnings)
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Warning, warning.c_str());
    damaged = !warnings.empty();
    return true;
}

// For commands that make something meant for elsewhere: a damaged file gives nothing.
bool LoadUndamaged(const char* command, const std::string& path)
{
    bool damaged = false;
    return Load(command, path, damaged) && !damaged;
}

int Save(const char* command, const std::string& path)
{
    std::string error;
    g_messages.Clear();
    if (!ProjectIo::Save(path, error))
        return Fail(command, error);
    ReportMessages(command, {});
    return ExitOk;
}

int RunNew(const std::vector<std::string>& args)
{
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    return Save("new", args[0]);
}

int RunShow(const std::vector<std::string>& args)
{
    bool damaged = false;
    if (!Load("show", args[0], damaged))
        return ExitFailed;
    std::fputs(ProjectSummary::Text(args[0]).c_str(), stdout);
    return damaged ? ExitFailed : ExitOk;
}

int RunSize(const std::vector<std::string>& args)
{
    bool damaged = false;
    if (!Load("size", args[0], damaged))
        return ExitFailed;
    std::printf("%u\n", theApp.GetProjectSize());
    return damaged ? ExitFailed : ExitOk;
}

int RunDump(const std::vector<std::string>& args)
{
    bool damaged = false;
    if (!Load("dump", args[0], damaged))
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

int RunBuild(const std::vector<std::string>& args)
{
    if (OutputIsAnInput("build", args[0], args[1]))
        return ExitFailed;
    std::string text;
    std::string reason;
    if (!ProjectIo::ReadText(args[0], CliTexts::MaxJsonSize, text, reason))
        return Fail("build", CliTexts::CannotOpen + args[0] + ": " + reason);
    nlohmann::json root;
    try
    {
        root = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::exception& e)
    {
        // Also a number too large for a double, which the library reports as out of range.
        return Fail("build", CliTexts::BadJson + std::string(e.what()));
    }
    text.clear();
    text.shrink_to_fit();
    CProjectBuild build(g_messages);
    bool built = false;
    try
    {
        built = build.Build(root);
    }
    catch (const nlohmann::json::exception& e)
    {
        return Fail("build", CliTexts::BadJson + std::string(e.what()));
    }
    if (!built)
        return Fail("build", build.Error());
    return Save("build", args[1]);
}

int RunExportCsv(const std::vector<std::string>& args)
{
    if (OutputIsAnInput("export-csv", args[0], args[1]))
        return ExitFailed;
    if (!LoadUndamaged("export-csv", args[0]))
        return ExitFailed;
    std::string error;
    g_messages.Clear();
    if (!ProjectIo::ExportCsv(args[1], error))
        return Fail("export-csv", error);
    ReportMessages("export-csv", {});
    return ExitOk;
}

int RunImportCsv(const std::vector<std::string>& args)
{
    if (OutputIsAnInput("import-csv", args[0], args[1]))
        return ExitFailed;
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    std::string error;
    g_messages.Clear();
    if (!ProjectIo::ImportCsv(args[0], error))
        return Fail("import-csv", error);
    ReportMessages("import-csv", {});
    return Save("import-csv", args[1]);
}

int RunPayload(const std::vector<std::string>& args)
{
    if (!LoadUndamaged("payload", args[0]))
        return ExitFailed;
    std::vector<std::vector<uint8_t>> requests;
    std::string error;
    if (!TransferPayload::Build(requests, error))
        return Fail("payload", error);
    std::string out;
    for (const auto& request : requests)
        out += TransferPayload::HexLine(request) + "\n";
    std::fputs(out.c_str(), stdout);
    return ExitOk;
}

const CliCommand g_commands[] = {
    {"new", 1, "new OUT.zrv", "write a fresh default project", CliTexts::HelpNew, RunNew},
    {"show", 1, "show FILE.zrv", "print a readable summary of a project", CliTexts::HelpShow,
     RunShow},
    {"size", 1, "size FILE.zrv", "print the project size in bytes", CliTexts::HelpSize, RunSize},
    {"dump", 1, "dump FILE.zrv", "print the whole project as JSON", CliTexts::HelpDump, RunDump},
    {"build", 2, "build IN.json OUT.zrv", "build a project from JSON through the editing rules",
     CliTexts::HelpBuild, RunBuild},
    {"export-csv", 2, "export-csv FILE.zrv OUT.csv", "export a project to CSV",
     CliTexts::HelpExportCsv, RunExportCsv},
    {"import-csv", 2, "import-csv IN.csv OUT.zrv", "import a project from CSV",
     CliTexts::HelpImportCsv, RunImportCsv},
    {"payload", 1, "payload FILE.zrv", "print the request data a transfer to the device sends",
     CliTexts::HelpPayload, RunPayload},
};

const CliCommandTable g_tables[] = {ProjectCommands(), DeviceCommands(), TeachCommands(),
                                     WorkbookCommands()};
} // namespace

CliCommandTable ProjectCommands()
{
    return {g_commands, std::size(g_commands)};
}

void InstallCliServices()
{
    theApp.SetMessageService(&g_messages);
}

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
            line.resize(width + 4, ' ');
            text += line + table.commands[i].summary + "\n";
        }
    }
    return text + CliTexts::UsageTail;
}
