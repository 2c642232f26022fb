#pragma once
// Lines of a CSV text held in memory; CR LF and LF both end a line.

#include <cstddef>
#include <string>
#include <string_view>

class CCsvLineReader
{
public:
    // A spreadsheet's "UTF-8 CSV" starts with a byte-order mark; it is not part of the first cell.
    explicit CCsvLineReader(std::string_view text)
        : m_text(text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text)
    {
    }
    virtual ~CCsvLineReader() = default;

    // The next line without its line break; false at the end of the text.
    bool ReadLine(std::string& line);
    // Passes over lines that hold nothing.
    void SkipEmptyLines();
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Number (from 1) of the line ReadLine returned last; 0 before the first.
    int LineNumber() const { return m_nLine; }
    size_t Size() const { return m_text.size(); }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int m_nLine = 0;
};
