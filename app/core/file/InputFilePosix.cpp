#include "InputFile.h"

#include "FileTexts.h"
#include "TextUtil.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

CInputFile::~CInputFile()
{
    Close();
}

void CInputFile::Close()
{
    if (m_fd >= 0 && m_bOwnFd)
        ::close(m_fd);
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
    int fd = STDIN_FILENO;
    if (!(dashIsStdin && path == "-"))
    {
        // A socket cannot even be opened; say what it is rather than the system's "no device".
        struct stat named
        {
        };
        if (::stat(path.c_str(), &named) == 0 && S_ISSOCK(named.st_mode))
        {
            m_strError = FileText::InputNotAFile;
            return false;
        }
        // Without O_NONBLOCK, opening a named pipe waits until someone opens it for writing,
        // which may be never.
        fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            return Fail(errno);
        m_bOwnFd = true;
    }
    m_fd = fd;
    struct stat st
    {
    };
    if (::fstat(fd, &st) != 0)
    {
        const int error = errno;
        Close();
        return Fail(error);
    }
    if (S_ISDIR(st.st_mode))
    {
        Close();
        return Fail(EISDIR);
    }
    if (S_ISREG(st.st_mode))
    {
        m_nKnownSize = static_cast<uint64_t>(st.st_size);
        if (m_nKnownSize > limit)
        {
            Close();
            return FailTooLarge();
        }
    }
    else if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode))
    {
        Close();
        m_strError = FileText::InputNotAFile;
        return false;
    }
    // From here on reads wait for data as usual: a pipe without a writer reads as its end, one
    // with a writer delivers what the writer sends.
    if (m_bOwnFd)
    {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
    if (size > room)
        size = static_cast<size_t>(room);
    for (;;)
    {
        const ssize_t n = ::read(m_fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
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
        bytes.append(chunk, static_cast<size_t>(n));
    }
}
