/*
 * Reads a file, pipe or device up to a byte limit through a C runtime descriptor. Open resets the
 * state of an earlier use and refuses folders and oversized plain files; Read counts bytes in
 * m_nRead, which catches inputs whose size is not known beforehand. ReadAll repeats Read until the
 * end or a failure.
 */
#include "InputFile.h"

#include "FileTexts.h"
#include "TextUtil.h"
#include "WideName.h"

#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <system_error>

CInputFile::~CInputFile()
{
    Close();
}

void CInputFile::Close()
{
    if (m_fd >= 0 && m_bOwnFd)
        ::_close(m_fd);
    m_fd = -1;
    m_bOwnFd = false;
}

bool CInputFile::Fail(int error)
{
    m_strError = std::error_code(error, std::generic_category()).message();
    return false;
}

bool CInputFile::FailTooLarge()
{
    m_bTooLarge = true;
    m_strError = StrFormat(FileText::InputTooLarge, static_cast<unsigned long long>(m_nLimit));
    return false;
}

bool CInputFile::Open(const std::string& path, uint64_t limit, bool dashIsStdin)
{
    Close();
    m_nLimit = limit;
    m_nRead = 0;
    m_nKnownSize = 0;
    m_bTooLarge = false;
    m_strError.clear();
    if (path.empty())
        return Fail(ENOENT);
    int fd = 0;
    // Text mode would turn CR LF into LF and take Ctrl+Z as the end, damaging binary input.
    if (dashIsStdin && path == "-")
        ::_setmode(fd, _O_BINARY);
    else
    {
        fd = ::_wopen(WideName(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
        if (fd < 0)
            return Fail(errno);
        // Set only for a descriptor opened here, so Close leaves standard input open.
        m_bOwnFd = true;
    }
    m_fd = fd;
    struct _stat64 st
    {
    };
    if (::_fstat64(fd, &st) != 0)
    {
        // Saved first, because closing may change errno.
        const int error = errno;
        Close();
        return Fail(error);
    }
    if ((st.st_mode & _S_IFMT) == _S_IFDIR)
    {
        Close();
        return Fail(EISDIR);
    }
    if ((st.st_mode & _S_IFMT) == _S_IFREG)
    {
        m_nKnownSize = static_cast<uint64_t>(st.st_size);
        if (m_nKnownSize > limit)
        {
            Close();
            return FailTooLarge();
        }
    }
    return true;
}

long CInputFile::Read(char* data, size_t size)
{
    if (m_fd < 0)
    {
        if (m_strError.empty())
            Fail(EBADF);
        return -1;
    }
    // One byte more than the ceiling allows tells an input at the ceiling from a larger one.
    const uint64_t room = m_nLimit + 1 - m_nRead;
    // With a limit of 100 and 100 bytes read, room is 1: reading 0 bytes is a normal end, while
    // reading 1 makes 101 and fails.
    if (size > room)
        size = static_cast<size_t>(room);
    if (size > 0x40000000)
        size = 0x40000000;
    const int n = ::_read(m_fd, data, static_cast<unsigned>(size));
    if (n < 0)
    {
        Fail(errno);
        return -1;
    }
    m_nRead += static_cast<uint64_t>(n);
    if (m_nRead > m_nLimit)
    {
        FailTooLarge();
        return -1;
    }
    return static_cast<long>(n);
}

bool CInputFile::ReadAll(std::string& bytes)
{
    char chunk[64 * 1024];
    for (;;)
    {
        const long n = Read(chunk, sizeof chunk);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        // Chunks read before a failure stay in bytes, so the caller must check the result.
        bytes.append(chunk, static_cast<size_t>(n));
    }
}
