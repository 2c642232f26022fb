#pragma once
// The cells of a worksheet as the project rows need them: texts of columns A to E, from row 1 to
// the last used row. Readers fill it with the cell rules (numbers "%1.0f", strings as text,
// anything else empty, blanks at both ends removed); nothing outside the used range exists, so
// reading it gives empty text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CWorkbookSheet
{
public:
    // Only columns A .. E carry project cells; further columns count for the used range only.
    static constexpr int kColumns = 5;
    // A project at its size limit has fewer than 150000 rows; more is not a project.
    static constexpr uint32_t kMaxRows = 250000;

    CWorkbookSheet() = default;
    virtual ~CWorkbookSheet() = default;

    // Rows 1 .. RowCount(); 0 for a sheet without any value.
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    // Row and column from 1; empty outside the sheet.
    const std::string& Cell(int row, int column) const;
    // Stores a cell (row, column from 1) already converted by the rules. Empty texts and cells
    // right of column E only extend the used range. False beyond kMaxRows.
    bool SetCell(uint32_t row, uint32_t column, std::string text);
    void Clear() { m_rows.clear(); }

private:
    std::vector<std::vector<std::string>> m_rows;
};

namespace WorkbookCell
{
// "C5" for row 5, column 3.
std::string Name(uint32_t row, uint32_t column);
// Blanks (space, tab, line breaks) at both ends removed.
std::string Trim(const std::string& text);
// A number cell: "%1.0f". False for a value no project field can hold (beyond the 32-bit range,
// infinite or not a number), with `text` holding what the cell showed.
bool NumberText(double value, std::string& text);
// Workbook texts are UTF-8, project texts single-byte Latin-1.
bool Latin1FromUtf8(const std::string& utf8, std::string& latin1);
std::string Utf8FromLatin1(const std::string& latin1);
} // namespace WorkbookCell
