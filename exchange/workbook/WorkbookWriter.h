#pragma once
// Writes rows of cells as the one worksheet of an .xlsx file. The previous file of that name
// survives every failure: the workbook is made beside it and renamed over it when complete.

#include <string>
#include <vector>

struct WorkbookRow
{
    std::vector<std::string> cells; // Latin-1, cell 0 in column A
    // Cells that are texts whatever they hold (names, descriptions); any other cell that reads as
    // a whole number is written as a number.
    std::vector<bool> textOnly;
};

namespace WorkbookWriter
{
// A workbook cell holds at most this many characters.
constexpr size_t kMaxCellText = 32767;

// False with `error` (the system's or the library's reason) when the file could not be written.
bool Write(const std::string& path, const std::vector<WorkbookRow>& rows, std::string& error);
} // namespace WorkbookWriter
