/*
 * Stores a worksheet's texts as slices of one pool and finds them again by row and column, with
 * helpers that convert numbers and texts between workbook and project form. Storing a cell only
 * appends it and marks the index stale; the first Cell() afterwards sorts the cells, drops the
 * overwritten ones and rebuilds the row index. Both ways of storing count the bytes towards one
 * ceiling and raise the row count through Extend().
 */
#include "WorkbookSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string_view CWorkbookSheet::Cell(int row, int column) const
{
    if (row < 1 || static_cast<uint32_t>(row) > m_nRows || column < 1 || column > kColumns)
        return std::string_view();
    Index();
    const auto r = static_cast<size_t>(row);
    if (r >= m_rowFirst.size())
        return std::string_view();
    // Columns outside 1 .. kColumns are not stored and Index() has dropped the doubles, so a row
    // has at most five cells and a plain scan is enough.
    for (uint32_t i = m_rowFirst[r - 1]; i < m_rowFirst[r]; ++i)
    {
        if (m_cells[i].column == static_cast<uint32_t>(column))
            return std::string_view(m_pool).substr(m_cells[i].offset, m_cells[i].length);
    }
    return std::string_view();
}

bool CWorkbookSheet::SetCell(uint32_t row, uint32_t column, const std::string& text)
{
    if (row < 1 || row > kMaxRows || column < 1)
        return false;
    if (column > static_cast<uint32_t>(kColumns) || text.empty())
    {
        Extend(row);
        return true;
    }
    // Tested here as well as in SetCellRef(), so that a refused text is not left in the pool
    // without a cell.
    if (m_nTextBytes + text.size() > kMaxTextBytes)
    {
        m_bTextsFull = true;
        return false;
    }
    return SetCellRef(row, column, AddText(text));
}

CWorkbookSheet::STextRef CWorkbookSheet::AddText(const std::string& text)
{
    STextRef ref;
    // The pool stays below 4 GB: the texts a reader hands over are capped far below that.
    ref.offset = static_cast<uint32_t>(m_pool.size());
    ref.length = static_cast<uint32_t>(text.size());
    m_pool += text;
    return ref;
}

bool CWorkbookSheet::SetCellRef(uint32_t row, uint32_t column, STextRef text)
{
    if (row < 1 || row > kMaxRows || column < 1)
        return false;
    if (column > static_cast<uint32_t>(kColumns) || text.length == 0)
    {
        Extend(row);
        return true;
    }
    // Counted per cell, not per stored text: 32 cells sharing a text of 1 MB reach the ceiling
    // exactly, and a 33rd is refused although the pool holds the text once.
    if (m_nTextBytes + text.length > kMaxTextBytes)
    {
        m_bTextsFull = true;
        return false;
    }
    m_nTextBytes += text.length;
    Extend(row);
    m_cells.push_back({row, column, text.offset, text.length});
    m_bIndexed = false;
    return true;
}

void CWorkbookSheet::Extend(uint32_t row)
{
    if (row > m_nRows)
        m_nRows = row;
}

void CWorkbookSheet::Clear()
{
    m_pool.clear();
    m_cells.clear();
    m_rowFirst.clear();
    m_bIndexed = true;
    m_nRows = 0;
    m_nTextBytes = 0;
    m_bTextsFull = false;
}

void CWorkbookSheet::Index() const
{
    // Extend() can add rows without touching m_bIndexed, so the size of m_rowFirst is compared
    // too.
    if (m_bIndexed && m_rowFirst.size() == static_cast<size_t>(m_nRows) + 1)
        return;
    // Stable, so that of two cells at one place the later one comes last, and wins.
    std::stable_sort(m_cells.begin(), m_cells.end(), [](const SCell& a, const SCell& b)
                     { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    size_t write = 0;
    for (size_t i = 0; i < m_cells.size(); ++i)
    {
        // Of equal neighbours only the last is copied down; write never passes i, so this works in
        // place.
        if (i + 1 < m_cells.size() && m_cells[i + 1].row == m_cells[i].row &&
            m_cells[i + 1].column == m_cells[i].column)
            continue;
        m_cells[write++] = m_cells[i];
    }
    m_cells.resize(write);
    m_cells.shrink_to_fit();
    // Row r spans m_rowFirst[r - 1] up to m_rowFirst[r]. Cells at A1, C1 and B3 give 0, 2, 2, 3:
    // row 3 is the cell at index 2, and row 2 is empty because it starts and ends at 2.
    m_rowFirst.assign(static_cast<size_t>(m_nRows) + 1, 0);
    size_t at = 0;
    for (uint32_t r = 1; r <= m_nRows; ++r)
    {
        m_rowFirst[r - 1] = static_cast<uint32_t>(at);
        while (at < m_cells.size() && m_cells[at].row == r)
            ++at;
    }
    m_rowFirst[m_nRows] = static_cast<uint32_t>(at);
    m_bIndexed = true;
}

namespace WorkbookCell
{
std::string Name(uint32_t row, uint32_t column)
{
    std::string letters;
    // There is no digit for zero, hence c - 1: column 28 gives B, then 27 / 26 = 1 puts A in
    // front, which makes AB.
    for (uint32_t c = column; c > 0; c = (c - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (c - 1) % 26));
    return letters + std::to_string(row);
}

std::string Trim(const std::string& text)
{
    const char* blanks = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool NumberText(double value, std::string& text)
{
    if (!std::isfinite(value))
    {
        text = std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
        return false;
    }
    char buffer[32];
    if (std::fabs(value) >= 1e15)
    {
        // "%1.0f" of such a number runs to hundreds of digits; the message shows it short.
        std::snprintf(buffer, sizeof buffer, "%g", value);
        text = buffer;
        return false;
    }
    std::snprintf(buffer, sizeof buffer, "%1.0f", value);
    text = buffer;
    // Rounding can give "-0".
    if (text == "-0")
        text = "0";
    // The half-unit margins admit what rounds into the signed or unsigned 32-bit range:
    // 4294967295.4 passes as 4294967295, while 4294967296 does not.
    return value > -2147483648.5 && value < 4294967295.5;
}

bool Latin1FromUtf8(const std::string& utf8, std::string& latin1)
{
    latin1.clear();
    latin1.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i)
    {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80)
        {
            latin1 += static_cast<char>(byte);
            continue;
        }
        // Two-byte forms of U+0080 .. U+00FF only: C2 or C3 and one continuation byte.
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
        {
            // The lead byte gives the top two bits: C3 A9 becomes C0 | 29 = E9.
            latin1 += static_cast<char>(((byte & 0x03) << 6) |
                                        (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
            continue;
        }
        // latin1 then holds only the characters before the one refused.
        return false;
    }
    return true;
}

std::string Utf8FromLatin1(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char ch : latin1)
    {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 0x80)
        {
            utf8 += ch;
        }
        else
        {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}
} // namespace WorkbookCell
