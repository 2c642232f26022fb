/*
 * Splits CSV text into lines, from memory or from a file read chunk by chunk, within limits on
 * line length and total size. Fill supplies the unread text in m_rest, ReadLine cuts lines from
 * it, and Unread lets the last line be delivered once more, which SkipEmptyLines uses to look
 * ahead. After a failure no more text is read.
 */
#include "CsvLineReader.h"

#include "CsvTexts.h"
#include "TextUtil.h"
#include "file/InputFile.h"

#include <algorithm>

namespace
{
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
} // namespace

// m_bEnd is set from the start, so Fill never reaches for a file here.
CCsvLineReader::CCsvLineReader(std::string_view text) : m_rest(text), m_bEnd(true)
{
    m_nSize = std::max<uint64_t>(text.size(), 1);
}

CCsvLineReader::CCsvLineReader(CInputFile& file, size_t chunk)
    : m_pFile(&file), m_nChunk(std::max<size_t>(chunk, 1))
{
    m_nSize = std::max<uint64_t>(file.KnownSize(), 1);
}

bool CCsvLineReader::Fill()
{
    // m_rest points into m_chunk, so the chunk may be overwritten only when nothing of it is left
    // to read.
    if (!m_rest.empty())
        return true;
    if (m_bEnd || Failed())
        return false;
    m_chunk.resize(m_nChunk);
    const long n = m_pFile->Read(m_chunk.data(), m_chunk.size());
    if (n < 0)
    {
        // Exceeding the file's limit is an error as well, but not one of the input itself.
        m_bInputFailed = !m_pFile->TooLarge();
        m_strError = m_pFile->TooLarge()
                         ? StrFormat(CsvText::TextTooLarge,
                                     static_cast<unsigned long long>(m_pFile->Limit()))
                         : StrFormat(CsvText::ReadFailed, m_nLine, m_pFile->Error().c_str());
        m_bEnd = true;
        return false;
    }
    if (n == 0)
    {
        m_bEnd = true;
        return false;
    }
    m_chunk.resize(static_cast<size_t>(n));
    m_rest = m_chunk;
    return true;
}

bool CCsvLineReader::ReadLine(std::string& line)
{
    if (m_bPending)
    {
        m_bPending = false;
        line = m_line;
        return true;
    }
    line.clear();
    if (Failed())
        return false;
    bool any = false;
    for (;;)
    {
        if (!Fill())
        {
            // A last line without a newline still counts: "a\nb" gives two lines, while "a\n"
            // gives only one.
            if (Failed() || !any)
                return false;
            break;
        }
        any = true;
        const size_t newline = m_rest.find('\n');
        const size_t take = newline == std::string_view::npos ? m_rest.size() : newline;
        m_nConsumed += take + (newline == std::string_view::npos ? 0 : 1);
        // One character beyond the limit is let through because it may be the '\r' removed below;
        // the exact length is checked after that.
        if (line.size() + take > MaxLineLength + 1 || m_nConsumed > MaxTextSize)
        {
            // The rest is never read: a text like this holds no project that could be imported.
            m_strError =
                m_nConsumed > MaxTextSize
                    ? StrFormat(CsvText::TextTooLarge, static_cast<unsigned long long>(MaxTextSize))
                    : StrFormat(CsvText::LineTooLong, m_nLine + 1,
                                static_cast<unsigned>(MaxLineLength));
            m_rest = {};
            m_bEnd = true;
            return false;
        }
        // A line can span chunks: "ab" from one and "c\n" from the next are joined to "abc".
        line.append(m_rest.substr(0, take));
        m_rest.remove_prefix(newline == std::string_view::npos ? take : take + 1);
        if (newline != std::string_view::npos)
            break;
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > MaxLineLength)
    {
        m_strError =
            StrFormat(CsvText::LineTooLong, m_nLine + 1, static_cast<unsigned>(MaxLineLength));
        m_bEnd = true;
        m_rest = {};
        return false;
    }
    ++m_nLine;
    // A spreadsheet's "UTF-8 CSV" starts with a byte-order mark; it is not part of the first cell.
    if (m_nLine == 1 && line.compare(0, kByteOrderMark.size(), kByteOrderMark) == 0)
        line.erase(0, kByteOrderMark.size());
    // Kept for Unread, after the byte-order mark is gone. Delivering it again does not raise
    // m_nLine.
    m_line = line;
    return true;
}

void CCsvLineReader::Unread()
{
    // Only one line can be put back; a second call before the next ReadLine changes nothing.
    if (m_nLine > 0)
        m_bPending = true;
}

void CCsvLineReader::SkipEmptyLines()
{
    std::string line;
    while (ReadLine(line))
    {
        if (!line.empty())
        {
            Unread();
            return;
        }
    }
}

bool CCsvLineReader::AtEnd()
{
    // May read the next chunk to find out, and is also true once reading has failed.
    return !m_bPending && !Fill();
}
