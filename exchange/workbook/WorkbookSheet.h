#pragma once
// The cells of a worksheet as the project rows need them: texts of columns A to E, from row 1 to
// the last used row. Readers fill it with the cell rules (numbers "%1.0f", strings as text,
// anything else empty, blanks at both ends removed); nothing outside the used range exists, so
// reading it gives empty text.
//
// Kept compact, because a workbook from outside chooses its own shape: the texts live in one
// pool, a cell is a position and a slice of it, and a text many cells share (a workbook's shared
// strings) is stored once. Empty rows cost nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CWorkbookSheet
{
public:
    // Only columns A .. E carry project cells; further columns count for the used range only.
    static constexpr int kColumns = 5;
    // A project at its size limit has fewer than 150000 rows; more is not a project.
    static constexpr uint32_t kMaxRows = 250000;
    // The texts of all cells together, counting a shared text once per cell: the import reads
    // them as one CSV text, whose ceiling this is.
    static constexpr uint64_t kMaxTextBytes = 32u << 20;

    // A text in the pool, for cells that share it.
    struct STextRef
    {
        uint32_t offset = 0;
        uint32_t length = 0;
    };

    CWorkbookSheet() = default;
    virtual ~CWorkbookSheet() = default;

    // Rows 1 .. RowCount(); 0 for a sheet without any value.
    int RowCount() const { return static_cast<int>(m_nRows); }
    // Row and column from 1; empty outside the sheet. Valid until the sheet changes.
    std::string_view Cell(int row, int column) const;
    // Stores a cell (row, column from 1) already converted by the rules; a later cell at the same
    // place wins. Empty texts and cells right of column E only extend the used range. False
    // beyond kMaxRows or when the texts would pass kMaxTextBytes (see TextsFull()).
    bool SetCell(uint32_t row, uint32_t column, const std::string& text);
    // A text for SetCellRef; stored once however many cells use it.
    STextRef AddText(const std::string& text);
    bool SetCellRef(uint32_t row, uint32_t column, STextRef text);
    // Room for this many cells, when a reader knows the count in advance.
    void Reserve(size_t cells) { m_cells.reserve(cells); }
    // True when a SetCell was refused for the texts' ceiling.
    bool TextsFull() const { return m_bTextsFull; }
    void Clear();

private:
    struct SCell
    {
        uint32_t row;
        uint32_t column;
        uint32_t offset;
        uint32_t length;
    };
    void Extend(uint32_t row);
    // Sorts the cells by place the first time they are read after a change.
    void Index() const;

    std::string m_pool;
    mutable std::vector<SCell> m_cells;
    mutable std::vector<uint32_t> m_rowFirst; // index of each row's first cell, and one past
    mutable bool m_bIndexed = true;
    uint32_t m_nRows = 0;
    uint64_t m_nTextBytes = 0;
    bool m_bTextsFull = false;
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
