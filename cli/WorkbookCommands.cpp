// The workbook and report commands: export-xlsx, import-xlsx, print.
#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "Commands.h"
#include "ProjectIo.h"
#include "WorkbookCliTexts.h"
#include "WorkbookPrint.h"
#include "ZORVEApp.h"
#include "workbook/WorkbookCommands.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Prints what the model and the exchange showed in message boxes, except the success notes a
// desktop user would click away and the text the command prints as its own error.
void ReportMessages(const char* command, const std::string& printedAnyway = std::string())
{
    auto* messages = dynamic_cast<CCapturingMessageService*>(&theApp.GetMessageService());
    if (messages == nullptr)
        return;
    for (const std::string& text : messages->Texts())
    {
        if (text.rfind(CliTexts::SuccessNotePrefix, 0) == 0 || text == printedAnyway)
            continue;
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Warning, text.c_str());
    }
    messages->Clear();
}

void ClearMessages()
{
    if (auto* messages = dynamic_cast<CCapturingMessageService*>(&theApp.GetMessageService()))
        messages->Clear();
}

int Fail(const char* command, const std::string& message)
{
    ReportMessages(command, message);
    std::fprintf(stderr, "zorve-cli %s: %s\n", command, message.c_str());
    return ExitFailed;
}

// Writing the output over the input would lose the input at the first refusal.
bool SameFile(const std::string& input, const std::string& output)
{
    std::error_code ec;
#if defined(_WIN32)
    // equivalent() takes every pair of files for one on Windows (their inodes all read as 0).
    if (ProjectIo::SameFile(input, output))
        return true;
#else
    if (std::filesystem::equivalent(input, output, ec))
        return true;
#endif
    return std::filesystem::absolute(input, ec).lexically_normal() ==
           std::filesystem::absolute(output, ec).lexically_normal();
}

int RunExportXlsx(const std::vector<std::string>& args)
{
    const char* command = "export-xlsx";
    if (SameFile(args[0], args[1]))
        return Fail(command, WorkbookCliTexts::SameFile + args[1]);
    if (!WorkbookPrint::LoadProject(command, args[0]))
        return ExitFailed;
    ClearMessages();
    if (!ExportProjectToExcel(args[1]))
        return Fail(command, theApp.m_strLastError);
    ReportMessages(command);
    return ExitOk;
}

int RunImportXlsx(const std::vector<std::string>& args)
{
    const char* command = "import-xlsx";
    if (SameFile(args[0], args[1]))
        return Fail(command, WorkbookCliTexts::SameFile + args[1]);
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    ClearMessages();
    if (!ImportProjectFromExcel(args[0]))
        return Fail(command, theApp.m_strLastError);
    ReportMessages(command);
    std::string error;
    if (!ProjectIo::Save(args[1], error))
        return Fail(command, error);
    ReportMessages(command);
    return ExitOk;
}

const CliCommand g_commands[] = {
    {"export-xlsx", 2, "export-xlsx FILE.zrv OUT.xlsx", "export a project to an Excel workbook",
     WorkbookCliTexts::HelpExportXlsx, RunExportXlsx},
    {"import-xlsx", 2, "import-xlsx IN.xlsx|IN.xls OUT.zrv",
     "import a project from an Excel workbook", WorkbookCliTexts::HelpImportXlsx, RunImportXlsx},
#ifndef ZORVE_CLI_NO_REPORT
    {"print", AnyArgumentCount, "print FILE.zrv --pdf OUT.pdf [options]",
     "print the project report into a PDF file", WorkbookCliTexts::HelpPrint, WorkbookPrint::Run},
#endif
};
} // namespace

CliCommandTable WorkbookCommands()
{
    return {g_commands, std::size(g_commands)};
}
