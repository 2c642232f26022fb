#include "CsvCommands.h"

#include "CsvTexts.h"
#include "MessageService.h"
#include "ProjectExchange.h"
#include "ZORVEApp.h"

#include <filesystem>
#include <fstream>
#include <iterator>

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
    if (!ok && !exchange.LastMessage().empty())
        theApp.m_strLastError = exchange.LastMessage();
    return ok;
}

bool ImportProjectFromCsv(const CProjectExchange::FileChooser& choose)
{
    const std::string path = choose ? choose() : std::string();
    return !path.empty() && ImportProjectFromCsv(path);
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

bool ImportProjectFromCsv(const std::string& path)
{
    std::error_code ec;
    std::ifstream file;
    if (!std::filesystem::is_directory(path, ec))
        file.open(path, std::ios::binary);
    std::string text;
    if (file)
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad())
    {
        // Checked before the project is replaced, so a mistyped name costs nothing.
        std::filesystem::path full = std::filesystem::absolute(path, ec);
        theApp.m_strLastError =
            CsvText::UnableToOpen + (ec ? path : full.lexically_normal().string());
        theApp.GetMessageService().MessageBox(theApp.m_strLastError, MB_OK);
        return false;
    }
    theApp.ResetProject();
    theApp.RefreshProgramView();
    bool ok = false;
    {
        CProjectExchange exchange;
        ok = exchange.ImportCsvText(text, std::filesystem::path(path).filename().string());
        if (!ok)
            theApp.m_strLastError = exchange.LastMessage();
    }
    theApp.RefreshProgramView();
    return ok;
}
