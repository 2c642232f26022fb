/*
 * Runs the CSV export and import on theApp's project and leaves the reason for a failure in
 * theApp.m_strLastError. The forms that take a chooser differ in when they ask: the export passes
 * it on to CProjectExchange, the import calls it first and continues with the path.
 */
#include "CsvCommands.h"

#include "CsvTexts.h"
#include "MessageService.h"
#include "ProjectExchange.h"
#include "ProjectNotifier.h"
#include "ZORVEApp.h"

#include <optional>

namespace
{
bool RefuseEmptyProject()
{
    theApp.m_strLastError = CsvText::NothingToExport;
    theApp.GetMessageService().MessageBox(CsvText::NothingToExport, MB_OK | MB_ICONSTOP);
    return false;
}
} // namespace

bool ExportProjectToCsv(const CProjectExchange::FileChooser& choose)
{
    if (theApp.m_programs.IsEmpty())
        return RefuseEmptyProject();
    CProjectExchange exchange;
    const bool ok = exchange.Export(choose);
    // An empty message means there is nothing to report, as after a cancel, so the earlier error
    // text is kept.
    if (!ok && !exchange.LastMessage().empty())
        theApp.m_strLastError = exchange.LastMessage();
    return ok;
}

bool ImportProjectFromCsv(const CProjectExchange::FileChooser& choose,
                          const ConfirmReplace& confirm)
{
    // A missing chooser counts as a cancelled one: the path stays empty and the result is false.
    const std::string path = choose ? choose() : std::string();
    return !path.empty() && ImportProjectFromCsv(path, confirm);
}

bool ExportProjectToCsv(const std::string& path)
{
    if (theApp.m_programs.IsEmpty())
        return RefuseEmptyProject();
    CProjectExchange exchange;
    const bool ok = exchange.Export(path);
    if (!ok)
        theApp.m_strLastError = exchange.LastMessage();
    return ok;
}

bool ImportProjectFromCsv(const std::string& path, const ConfirmReplace& confirm)
{
    bool replaced = false;
    bool ok = false;
    // The views hear of the whole import as one change, not of each row as it arrives.
    std::optional<CProjectBatch> batch;
    {
        CProjectExchange exchange;
        exchange.SetBeforeReplace(
            [&]
            {
                // Asked before the batch begins and the project is reset, so a no leaves both
                // untouched.
                if (confirm && !confirm())
                    return false;
                batch.emplace(theApp);
                theApp.ResetProject();
                theApp.RefreshProgramView();
                replaced = true;
                return true;
            });
        ok = exchange.ImportCsv(path);
        if (!ok && !exchange.LastMessage().empty())
            theApp.m_strLastError = exchange.LastMessage();
    }
    // The batch is ended first, so that the refresh below comes after it. That refresh also
    // follows a failed import, since the project was replaced all the same.
    batch.reset();
    if (replaced)
        theApp.RefreshProgramView();
    return ok;
}
