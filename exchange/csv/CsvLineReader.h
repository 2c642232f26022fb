#pragma once
// Lines of a CSV text, from memory or read from a file as they are needed; CR LF and LF both end
// a line. No line may be longer than MaxLineLength and no text longer than the ceiling given:
// either ends the reading with a failure that names the line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CInputFile;

class CCsvLineReader
{
public:
    // A description of the editor's longest fits into a line twice over.
    static constexpr size_t MaxLineLength = 64 * 1024;
    // The CSV form of a full project with long descriptions stays far below this.
    static constexpr uint64_t MaxTextSize = 32 * 1024 * 1024;
    static constexpr size_t DefaultChunk = 64 * 1024;

    explicit CCsvLineReader(std::string_view text);
    // Reads from `file`, which the reader does not own; its own ceiling applies as well. The file
    // is read `chunk` bytes at a time.
    explicit CCsvLineReader(CInputFile& file, size_t chunk = DefaultChunk);
    virtual ~CCsvLineReader() = default;

    // The next line without its line break; false at the end of the text or on a failure.
    bool ReadLine(std::string& line);
    // The line ReadLine returned last comes again with the next ReadLine.
    void Unread();
    // Passes over lines that hold nothing.
    void SkipEmptyLines();
    // True when no line is left (also after a failure).
    bool AtEnd();
    // Number (from 1) of the line ReadLine returned last; 0 before the first.
    int LineNumber() const { return m_nLine; }
    // Bytes of the whole text where they are known in advance (1 for a pipe).
    uint64_t Size() const { return m_nSize; }

    bool Failed() const { return !m_strError.empty(); }
    // The failure as a message for the user, naming the line.
    const std::string& Error() const { return m_strError; }
    // The failure is the file's (the system's error), not one of its lines.
    bool InputFailed() const { return m_bInputFailed; }

private:
    // Makes unread bytes available; false at the end or on a failure.
    bool Fill();

    CInputFile* m_pFile = nullptr;
    size_t m_nChunk = DefaultChunk;
    std::string m_chunk;     // bytes read from the file
    std::string_view m_rest; // bytes not yet consumed
    bool m_bEnd = false;     // nothing more comes from the source
    uint64_t m_nConsumed = 0;
    uint64_t m_nSize = 1;
    std::string m_line; // the line returned last, for Unread
    bool m_bPending = false;
    int m_nLine = 0;
    std::string m_strError;
    bool m_bInputFailed = false;
};
