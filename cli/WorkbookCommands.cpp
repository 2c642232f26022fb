// The workbook and report commands: export-xlsx, import-xlsx, print.
#include "CapturingMessageService.h"
#include "CliTexts.h"
#include "Commands.h"
#include "ProjectIo.h"
#include "StandardStreams.h"
#include "WorkbookCliTexts.h"
#include "WorkbookPrint.h"
#include "ZORVEApp.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookReader.h"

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
    // With any other message service installed the cast gives null and there is nothing to report.
    auto* messages = dynamic_cast<CCapturingMessageService*>(&theApp.GetMessageService());
    if (messages == nullptr)
        return;
    for (const std::string& text : messages->Texts())
    {
        // rfind with position 0 is a starts-with test. The second test compares the whole text, so
        // a message that merely contains the error is still printed.
        if (text.rfind(CliTexts::SuccessNotePrefix, 0) == 0 || text == printedAnyway)
            continue;
        std::fprintf(stderr, "zorve-cli %s: %s%s\n", command, CliTexts::Warning, text.c_str());
    }
    // Emptied so that a later call in the same command, as in RunImportXlsx, prints only what came
    // up since.
    messages->Clear();
}

void ClearMessages()
{
    if (auto* messages = dynamic_cast<CCapturingMessageService*>(&theApp.GetMessageService()))
        messages->Clear();
}

// Prints the collected warnings first, leaving out the one equal to the error, so the error is the
// last line and appears once.
int Fail(const char* command, const std::string& message)
{
    ReportMessages(command, message);
    std::fprintf(stderr, "zorve-cli %s: %s\n", command, message.c_str());
    return ExitFailed;
}

// Writing the output over the input would lose the input at the first refusal.
bool SameFile(const std::string& input, const std::string& output)
{
    // A dash stands for a standard stream, so there is no path to compare.
    if (StandardStreams::IsDash(input) || StandardStreams::IsDash(output))
        return false;
    std::error_code ec;
#if defined(_WIN32)
    // equivalent() takes every pair of files for one on Windows (their inodes all read as 0).
    if (ProjectIo::SameFile(input, output))
        return true;
#else
    // Finds links to the same file too, but fails when the output does not exist yet; the error
    // lands in ec and the path comparison below decides.
    if (std::filesystem::equivalent(input, output, ec))
        return true;
#endif
    // Compares the spelling only: in the folder /w, both a.zrv and sub/../a.zrv become /w/a.zrv.
    return std::filesystem::absolute(input, ec).lexically_normal() ==
           std::filesystem::absolute(output, ec).lexically_normal();
}

int RunExportXlsx(const CCommandLine& line)
{
    const char* command = "export-xlsx";
    // Indexing is in range because main parses the line against the two-operand grammar in
    // g_commands before it calls this.
    const std::string& in = line.Operands()[0];
    const std::string& out = line.Operands()[1];
    if (SameFile(in, out))
        return Fail(command, WorkbookCliTexts::SameFile + out);
    // LoadProject has already printed its reason, so Fail would add a second error line.
    if (!WorkbookPrint::LoadProject(command, in))
        return ExitFailed;
    ClearMessages();
    std::string error;
    CStagedOutput output;
    if (!output.Open(out, error))
        return Fail(command, error);
    // The export writes to the staged path; Finish below is still needed and can itself fail.
    if (!ExportProjectToExcel(output.Path()))
        return Fail(command, output.Shown(theApp.m_strLastError));
    ReportMessages(command);
    if (!output.Finish(error))
        return Fail(command, error);
    return ExitOk;
}

int RunImportXlsx(const CCommandLine& line)
{
    const char* command = "import-xlsx";
    const std::string& in = line.Operands()[0];
    const std::string& out = line.Operands()[1];
    if (SameFile(in, out))
        return Fail(command, WorkbookCliTexts::SameFile + out);
    theApp.ResetProject();
    theApp.m_projectInfo.Reset();
    // Drops whatever the two resets may have shown, so that only messages of the import are
    // reported.
    ClearMessages();
    std::string error;
    CStagedInput input;
    if (!input.Open(in, WorkbookReader::kMaxFileBytes, error))
        return Fail(command, error);
    if (!ImportProjectFromExcel(input.Path()))
        return Fail(command, input.Shown(theApp.m_strLastError));
    ReportMessages(command);
    // Opened only after the import has succeeded, so a refused workbook never gets as far as the
    // output.
    CStagedOutput output;
    if (!output.Open(out, error))
        return Fail(command, error);
    if (!ProjectIo::Save(output.Path(), error))
        return Fail(command, output.Shown(error));
    // Saving may have added messages since the report above.
    ReportMessages(command);
    if (!output.Finish(error))
        return Fail(command, error);
    return ExitOk;
}

// Each entry pairs a grammar with the function relying on it: a changed operand count has to be
// matched by the indexes used there.
const CliCommand g_commands[] = {
    {"export-xlsx", Operands(2), "export-xlsx FILE.zrv OUT.xlsx", "export a project to an Excel workbook",
     WorkbookCliTexts::HelpExportXlsx, RunExportXlsx},
    {"import-xlsx", Operands(2), "import-xlsx IN.xlsx|IN.xls OUT.zrv",
     "import a project from an Excel workbook", WorkbookCliTexts::HelpImportXlsx, RunImportXlsx},
#ifndef ZORVE_CLI_NO_REPORT
    {"print", WorkbookPrint::Grammar(), "print FILE.zrv --pdf OUT.pdf [options]",
     "print the project report into a PDF file", WorkbookCliTexts::HelpPrint, WorkbookPrint::Run},
#endif
};
} // namespace

CliCommandTable WorkbookCommands()
{
    // The size is taken from the array, so it follows the conditional entry: three commands, or
    // two when ZORVE_CLI_NO_REPORT is defined.
    return {g_commands, std::size(g_commands)};
}
