// The .xls side of WorkbookReader: what the file claims is checked here, FreeXL reads the cells
// (XlsFreeXl), the cell rules make texts of them.

#include "TextUtil.h"
#include "WorkbookReader.h"
#include "WorkbookTexts.h"
#include "XlsFreeXl.h"
#include "XlsSheetSize.h"

#include <freexl.h>

#include <algorithm>
#include <filesystem>

namespace
{
// Words a FreeXL code for the user. ReadXls comes here for the outcomes its switch does not name,
// OpenFailed and Failed, the two for which `code` holds an error. Lack of memory and a missing
// file get words of their own because they do not show damage; other codes are reported as damage
// with their number.
std::string FreeXlError(int code)
{
    switch (code)
    {
    case FREEXL_INSUFFICIENT_MEMORY:
        return "not enough memory";
    case FREEXL_FILE_NOT_FOUND:
        return "file not found";
    default:
        return StrFormat(WorkbookText::Damaged, StrFormat("FreeXL error %d", code).c_str());
    }
}
} // namespace

namespace WorkbookReader
{
// Returns true only with the sheet read to its end. On false, `error` holds the message and
// `sheet` is empty, so a caller does not see half a sheet.
bool ReadXls(const std::string& path, CWorkbookSheet& sheet, std::string& error)
{
    sheet.Clear();
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    // A failed size query is let through: XlsSheetSize::Read opens the file itself and reports one
    // it cannot read.
    if (!ec && fileSize > kMaxFileBytes)
    {
        error = StrFormat(WorkbookText::TooLarge,
                          StrFormat("%llu bytes", static_cast<unsigned long long>(fileSize)).c_str());
        return false;
    }
    // FreeXL sizes its cell table from what the sheets claim, so the claims are checked first.
    XlsSheetSize::SClaim claim;
    std::string why;
    if (!XlsSheetSize::Read(path, claim, why))
    {
        error = StrFormat(WorkbookText::Damaged, why.c_str());
        return false;
    }
    // Tested before the cell total, since a count past the format means damage, not a big sheet. A
    // long, narrow claim could also pass the total unnoticed.
    if (claim.rows > XlsSheetSize::kFormatRows || claim.columns > XlsSheetSize::kFormatColumns)
    {
        error = StrFormat(WorkbookText::Damaged,
                          StrFormat(WorkbookText::XlsBeyondFormat, claim.rows, claim.columns).c_str());
        return false;
    }
    if (claim.cellTwice)
    {
        error = StrFormat(WorkbookText::Damaged, WorkbookText::XlsCellTwice);
        return false;
    }
    // `cells` is the sum over all sheets, though only the first is read, so a large later sheet
    // refuses the file too.
    if (claim.cells > kMaxCells)
    {
        error = StrFormat(WorkbookText::TooLarge,
                          StrFormat(WorkbookText::XlsSheetCells, claim.rows, claim.columns).c_str());
        return false;
    }
    // A handler that stops the reading still gives the outcome Read, so this flag is what tells a
    // refusal from a finished sheet.
    bool failed = false;
    int code = 0;
    const XlsFreeXl::EOutcome outcome = XlsFreeXl::ReadFirstSheet(
        path, static_cast<uint16_t>(CWorkbookSheet::kColumns),
        [&](uint32_t rows, uint16_t columns)
        {
            if (rows > CWorkbookSheet::kMaxRows)
            {
                error = StrFormat(WorkbookText::TooLarge,
                                  StrFormat("more than %u rows", CWorkbookSheet::kMaxRows).c_str());
                failed = true;
                return false;
            }
            // Room is made only for the columns that are asked for, however wide the sheet is.
            const size_t readColumns = std::min<size_t>(columns, CWorkbookSheet::kColumns);
            sheet.Reserve(static_cast<size_t>(rows) * readColumns);
            return true;
        },
        [&](const XlsFreeXl::SCell& cell)
        {
            // FreeXL's rows and columns count from 0, the sheet's and the cell names from 1: row
            // 0, column 0 is stored at 1, 1.
            const std::string name = WorkbookCell::Name(cell.row + 1, cell.column + 1u);
            std::string text;
            switch (cell.kind)
            {
            case XlsFreeXl::SCell::Int:
                WorkbookCell::NumberText(static_cast<double>(cell.integer), text);
                break;
            case XlsFreeXl::SCell::Double:
                if (!WorkbookCell::NumberText(cell.number, text))
                {
                    error = StrFormat(WorkbookText::NumberTooLarge, name.c_str(), text.c_str());
                    failed = true;
                    return false;
                }
                break;
            case XlsFreeXl::SCell::Text:
                if (!WorkbookCell::Latin1FromUtf8(WorkbookCell::Trim(cell.text), text))
                {
                    error = StrFormat(WorkbookText::NotLatin1, name.c_str());
                    failed = true;
                    return false;
                }
                break;
            default:
                // Dates, times and empty cells read as empty text.
                break;
            }
            if (!sheet.SetCell(cell.row + 1, cell.column + 1u, text))
            {
                error = StrFormat(WorkbookText::TooLarge, WorkbookText::TooMuchText);
                failed = true;
                return false;
            }
            return true;
        },
        code);
    // Looked at before `outcome`: the handler has already set `error`, and cells taken before the
    // refusal must go.
    if (failed)
    {
        sheet.Clear();
        return false;
    }
    switch (outcome)
    {
    case XlsFreeXl::EOutcome::Read:
        break;
    case XlsFreeXl::EOutcome::Inconsistent:
        error = StrFormat(WorkbookText::Damaged, WorkbookText::XlsInconsistent);
        break;
    case XlsFreeXl::EOutcome::Encrypted:
        error = WorkbookText::Encrypted;
        break;
    case XlsFreeXl::EOutcome::NoWorksheet:
        error = WorkbookText::NoWorksheet;
        break;
    case XlsFreeXl::EOutcome::ReaderDied:
    // A reader that broke and one that hung give the user the same message, damage.
    case XlsFreeXl::EOutcome::TimedOut:
        error = StrFormat(WorkbookText::Damaged, WorkbookText::XlsReaderBroke);
        break;
    default:
        error = FreeXlError(code);
        break;
    }
    // The reading may have failed after some cells were stored.
    if (outcome != XlsFreeXl::EOutcome::Read)
    {
        sheet.Clear();
        return false;
    }
    return true;
}
} // namespace WorkbookReader
