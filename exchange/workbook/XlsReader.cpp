// The .xls side of WorkbookReader, with FreeXL.

#include "TextUtil.h"
#include "WorkbookReader.h"
#include "WorkbookTexts.h"
#include "XlsSheetSize.h"

#include <freexl.h>

#include <filesystem>

namespace
{
class CXlsHandle
{
public:
    ~CXlsHandle()
    {
        if (m_handle != nullptr)
            freexl_close(m_handle);
    }
    const void* m_handle = nullptr;
};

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
bool ReadXls(const std::string& path, CWorkbookSheet& sheet, std::string& error)
{
    sheet.Clear();
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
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
    if (claim.cells > kMaxCells)
    {
        error = StrFormat(WorkbookText::TooLarge,
                          StrFormat(WorkbookText::XlsSheetCells, claim.rows, claim.columns).c_str());
        return false;
    }
    CXlsHandle xls;
    int result = freexl_open(path.c_str(), &xls.m_handle);
    if (result != FREEXL_OK)
    {
        error = FreeXlError(result);
        return false;
    }
    // FreeXL answers a file whose records contradict each other (a cell outside the sheet's
    // dimension, a text index past the shared texts) with success and no workbook.
    if (xls.m_handle == nullptr)
    {
        error = StrFormat(WorkbookText::Damaged, WorkbookText::XlsInconsistent);
        return false;
    }
    unsigned int info = 0;
    if (freexl_get_info(xls.m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK &&
        info == FREEXL_BIFF_OBFUSCATED)
    {
        error = WorkbookText::Encrypted;
        return false;
    }
    unsigned int sheets = 0;
    result = freexl_get_info(xls.m_handle, FREEXL_BIFF_SHEET_COUNT, &sheets);
    if (result != FREEXL_OK)
    {
        error = FreeXlError(result);
        return false;
    }
    if (sheets == 0)
    {
        error = WorkbookText::NoWorksheet;
        return false;
    }
    result = freexl_select_active_worksheet(xls.m_handle, 0);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (result == FREEXL_OK)
        result = freexl_worksheet_dimensions(xls.m_handle, &rows, &columns);
    if (result != FREEXL_OK)
    {
        error = FreeXlError(result);
        return false;
    }
    if (rows > CWorkbookSheet::kMaxRows)
    {
        error = StrFormat(WorkbookText::TooLarge,
                          StrFormat("more than %u rows", CWorkbookSheet::kMaxRows).c_str());
        return false;
    }
    const unsigned short readColumns =
        columns < CWorkbookSheet::kColumns ? columns : CWorkbookSheet::kColumns;
    sheet.Reserve(static_cast<size_t>(rows) * readColumns);
    for (unsigned int r = 0; r < rows; ++r)
    {
        for (unsigned short c = 0; c < readColumns; ++c)
        {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(xls.m_handle, r, c, &cell) != FREEXL_OK)
                continue;
            const std::string name = WorkbookCell::Name(r + 1, c + 1u);
            std::string text;
            switch (cell.type)
            {
            case FREEXL_CELL_INT:
                WorkbookCell::NumberText(cell.value.int_value, text);
                break;
            case FREEXL_CELL_DOUBLE:
                if (!WorkbookCell::NumberText(cell.value.double_value, text))
                {
                    error = StrFormat(WorkbookText::NumberTooLarge, name.c_str(), text.c_str());
                    return false;
                }
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                if (cell.value.text_value != nullptr &&
                    !WorkbookCell::Latin1FromUtf8(WorkbookCell::Trim(cell.value.text_value), text))
                {
                    error = StrFormat(WorkbookText::NotLatin1, name.c_str());
                    return false;
                }
                break;
            default:
                // Dates, times and empty cells read as empty text.
                break;
            }
            if (!sheet.SetCell(r + 1, c + 1u, text))
            {
                error = StrFormat(WorkbookText::TooLarge, WorkbookText::TooMuchText);
                return false;
            }
        }
    }
    return true;
}
} // namespace WorkbookReader
