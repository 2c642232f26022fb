/*
 * Reads a growing log file piece by piece and lets a test sleep until enough of its lines contain
 * a given text. The inotify descriptor is only the wake-up; the lines come from the file itself,
 * read on from the offset where the last read ended. Lines, Count and WaitForCount all go through
 * ReadNew, which adds to one shared list, so a count covers the whole log and not just what is
 * new.
 */
#include "SimLog.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace zorve::test
{

CSimLog::CSimLog(std::string path) : m_strPath(std::move(path))
{
    m_nNotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_nNotifyFd >= 0)
    {
        // The simulator creates the file before it reports "ready"; make sure of it all the same,
        // since a watch needs a file.
        int fd = ::open(m_strPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        ::inotify_add_watch(m_nNotifyFd, m_strPath.c_str(), IN_MODIFY);
    }
}

CSimLog::~CSimLog()
{
    if (m_nNotifyFd >= 0)
        ::close(m_nNotifyFd);
}

void CSimLog::ReadNew()
{
    int fd = ::open(m_strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[65536];
    for (;;)
    {
        // The file is opened anew on each call, so the position has to live in m_nOffset.
        ssize_t got = ::pread(fd, buffer, sizeof buffer, static_cast<off_t>(m_nOffset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        m_nOffset += static_cast<std::size_t>(got);
        m_strPartial.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    std::size_t start = 0, eol;
    while ((eol = m_strPartial.find('\n', start)) != std::string::npos)
    {
        m_lines.push_back(m_strPartial.substr(start, eol - start));
        start = eol + 1;
    }
    // Text after the last newline waits for the next call: "ab\ncd" adds the line "ab" and keeps
    // "cd".
    m_strPartial.erase(0, start);
}

const std::vector<std::string>& CSimLog::Lines()
{
    ReadNew();
    return m_lines;
}

std::size_t CSimLog::Count(const std::string& text)
{
    std::size_t count = 0;
    for (const auto& line : Lines())
        count += line.find(text) != std::string::npos ? 1 : 0;
    return count;
}

bool CSimLog::WaitForCount(const std::string& text, std::size_t count,
                           std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;)
    {
        // Drain the events first: a line written between the read and the poll still wakes us.
        char events[4096];
        while (m_nNotifyFd >= 0 && ::read(m_nNotifyFd, events, sizeof events) > 0)
        {
        }
        if (Count(text) >= count)
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // Without an inotify descriptor nothing could wake the poll, so the text is looked for
        // just once.
        if (left.count() <= 0 || m_nNotifyFd < 0)
            return false;
        pollfd p{m_nNotifyFd, POLLIN, 0};
        ::poll(&p, 1, static_cast<int>(left.count()));
    }
}

} // namespace zorve::test
