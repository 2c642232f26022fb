#pragma once
// A file, pipe or device named by the user, opened for reading without ever waiting for a writer
// that is not there, and read up to a ceiling: nothing the program reads from outside may grow
// without bound.

#include <cstddef>
#include <cstdint>
#include <string>

class CInputFile
{
public:
    CInputFile() = default;
    virtual ~CInputFile();
    CInputFile(const CInputFile&) = delete;
    CInputFile& operator=(const CInputFile&) = delete;

    // Opens `path` for reading; "-" with `dashIsStdin` reads standard input. A plain file, a pipe
    // (also one nobody writes to: it reads as empty) or a device is taken, anything else refused.
    // A plain file larger than `limit` bytes is refused at once. False with Error() set.
    bool Open(const std::string& path, uint64_t limit, bool dashIsStdin = false);
    // Up to `size` bytes; 0 at the end, -1 on a failure (Error() set). Reading past the ceiling
    // fails with TooLarge() set.
    long Read(char* data, size_t size);
    // Reads what is left into `bytes` (appended). False on a failure or past the ceiling.
    bool ReadAll(std::string& bytes);
    void Close();

    // The size of a plain file, 0 for a pipe or device (unknown in advance).
    uint64_t KnownSize() const { return m_nKnownSize; }
    uint64_t Limit() const { return m_nLimit; }
    bool TooLarge() const { return m_bTooLarge; }
    // The system's text for the failure, or the ceiling's ("it is larger than ... bytes").
    const std::string& Error() const { return m_strError; }

private:
    bool Fail(int error);
    bool FailTooLarge();

    int m_fd = -1;
    bool m_bOwnFd = false;
    uint64_t m_nLimit = 0;
    uint64_t m_nRead = 0;
    uint64_t m_nKnownSize = 0;
    bool m_bTooLarge = false;
    std::string m_strError;
};
