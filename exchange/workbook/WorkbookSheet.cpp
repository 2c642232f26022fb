#include "WorkbookSheet.h"

#include <cmath>
#include <cstdio>

const std::string& CWorkbookSheet::Cell(int row, int column) const
{
    static const std::string empty;
    if (row < 1 || row > RowCount() || column < 1 || column > kColumns)
        return empty;
    const std::vector<std::string>& cells = m_rows[static_cast<size_t>(row - 1)];
    return static_cast<size_t>(column) <= cells.size() ? cells[static_cast<size_t>(column - 1)]
                                                        : empty;
}

bool CWorkbookSheet::SetCell(uint32_t row, uint32_t column, std::string text)
{
    if (row < 1 || row > kMaxRows || column < 1)
        return false;
    if (m_rows.size() < row)
        m_rows.resize(row);
    if (column > static_cast<uint32_t>(kColumns) || text.empty())
        return true;
    std::vector<std::string>& cells = m_rows[row - 1];
    if (cells.size() < column)
        cells.resize(column);
    cells[column - 1] = std::move(text);
    return true;
}

namespace WorkbookCell
{
std::string Name(uint32_t row, uint32_t column)
{
    std::string letters;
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
            latin1 += static_cast<char>(((byte & 0x03) << 6) |
                                        (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
            continue;
        }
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
