/*
 * Runs the workbook export and import against the global project and leaves the text of a failure
 * in theApp.m_strLastError. Import has two stages: the sheet is read and checked first, and the
 * project is reset when that has succeeded.
 */
#include "WorkbookCommands.h"

#include "MessageService.h"
#include "PathUtil.h"
#include "ProjectNotifier.h"
#include "TextUtil.h"
#include "WorkbookExchange.h"
#include "WorkbookReader.h"
#include "WorkbookTexts.h"
#include "ZORVEApp.h"
#include "csv/CsvTexts.h"


namespace
{
// Returns false in every case, so a caller can store the text, show it and fail in one return
// statement.
bool Refuse(const std::string& text, unsigned flags)
{
    theApp.m_strLastError = text;
    theApp.GetMessageService().MessageBox(text, flags);
    return false;
}
} // namespace

bool ExportProjectToExcel(const std::string& path, bool announce)
{
    if (theApp.m_programs.IsEmpty())
        return Refuse(CsvText::NothingToExport, MB_OK | MB_ICONSTOP);
    CWorkbookExchange exchange;
    const bool ok = exchange.Export(path, announce);
    if (!ok)
        theApp.m_strLastError = exchange.LastMessage();
    return ok;
}

bool ReadWorkbookForImport(const std::string& path, CWorkbookSheet& sheet)
{
    std::string error;
    if (!WorkbookReader::Read(path, sheet, error))
    {
        return Refuse(StrFormat(WorkbookText::UnableToOpenPath, FullPath(path).c_str(),
                                error.c_str()),
                      MB_OK | MB_ICONSTOP);
    }
    CWorkbookExchange exchange;
    if (!exchange.CheckSheet(sheet))
    {
        // CheckSheet has already shown its message, so the text is just copied; going through
        // Refuse would show it twice.
        theApp.m_strLastError = exchange.LastMessage();
        return false;
    }
    return true;
}

bool ImportWorkbookSheet(const CWorkbookSheet& sheet, const std::string& path)
{
    bool ok = false;
    {
        // The views hear of the whole import as one change, not of each row as it arrives.
        CProjectBatch batch(theApp);
        theApp.ResetProject();
        CWorkbookExchange exchange;
        ok = exchange.Import(sheet, FileName(path));
        if (!ok)
            theApp.m_strLastError = exchange.LastMessage();
    }
    // Stands outside the block so that the batch has ended before the view is refreshed, after a
    // failed import too.
    theApp.RefreshProgramView();
    return ok;
}

bool ImportProjectFromExcel(const std::string& path)
{
    CWorkbookSheet sheet;
    // The && matters: a failed read must not reach ImportWorkbookSheet, which empties the project
    // first.
    return ReadWorkbookForImport(path, sheet) && ImportWorkbookSheet(sheet, path);
}
