#include "CsvLineReader.h"

bool CCsvLineReader::ReadLine(std::string& line)
{
    if (AtEnd())
        return false;
    size_t end = m_text.find('\n', m_pos);
    const size_t next = end == std::string_view::npos ? m_text.size() : end + 1;
    if (end == std::string_view::npos)
        end = m_text.size();
    if (end > m_pos && m_text[end - 1] == '\r')
        --end;
    line.assign(m_text.substr(m_pos, end - m_pos));
    m_pos = next;
    ++m_nLine;
    return true;
}

void CCsvLineReader::SkipEmptyLines()
{
    while (!AtEnd())
    {
        const char c = m_text[m_pos];
        if (c == '\n')
        {
            ++m_pos;
        }
        else if (c == '\r' && m_pos + 1 >= m_text.size())
        {
            ++m_pos;
        }
        else if (c == '\r' && m_text[m_pos + 1] == '\n')
        {
            m_pos += 2;
        }
        else
        {
            return;
        }
        ++m_nLine;
    }
}
