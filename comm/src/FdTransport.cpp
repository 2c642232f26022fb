/*
 * Moves bytes over a POSIX descriptor, either a socket or a device file. Write tries the
 * descriptor first and sleeps in WaitFd only when it takes nothing, while Poll uses the same wait
 * for input. EINTR restarts the interrupted step, and other failures of the system calls leave
 * their errno in m_nLastErrno.
 */
#include "FdTransport.h"

#include <cerrno>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

EPollResult CFdTransport::WaitFd(int fd, short events, Clock::time_point deadline)
{
    const int wakeFd = m_pWake != nullptr ? static_cast<int>(m_pWake->Native()) : -1;
    for (;;)
    {
        pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
        const nfds_t n = wakeFd >= 0 ? 2 : 1;
        const auto now = Clock::now();
        if (now >= deadline)
        {
            // One last look, so bytes already waiting at the deadline still count.
            fds[0].revents = 0;
            // Only the descriptor is polled here, so a wake signal is no longer reported once the
            // deadline has passed.
            if (::poll(fds, 1, 0) > 0 && (fds[0].revents & (events | POLLHUP)))
                return EPollResult::Ready;
            return EPollResult::TimedOut;
        }
        // Rounded up, because 0.4 ms cut to 0 would make poll return at once and spin until the
        // deadline.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        const int rc = ::poll(fds, n, static_cast<int>(left));
        if (rc < 0)
        {
            if (errno == EINTR)
                continue;
            m_nLastErrno = errno;
            return EPollResult::Failed;
        }
        if (rc == 0)
            continue; // the loop head decides against the steady clock
        // Tested before the descriptor, so an abort wins even when bytes are waiting too.
        if (n == 2 && (fds[1].revents & POLLIN))
            return EPollResult::Woken;
        if (fds[0].revents & (events | POLLHUP))
            return EPollResult::Ready;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return EPollResult::Failed;
    }
}

long CFdTransport::BytesWaiting()
{
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
    {
        m_nLastErrno = errno;
        return -1;
    }
    return n;
}

long CFdTransport::Read(std::uint8_t* pBuf, std::size_t nMax)
{
    for (;;)
    {
        const ssize_t n = m_bSocket ? ::recv(m_fd, pBuf, nMax, 0) : ::read(m_fd, pBuf, nMax);
        if (n >= 0)
            return static_cast<long>(n);
        if (errno == EINTR)
            continue;
        // Nothing to read yet also gives 0, the same result as a peer that closed, so the count
        // alone does not tell them apart.
        if (errno == EAGAIN)
            return 0;
        m_nLastErrno = errno;
        return -1;
    }
}

bool CFdTransport::Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < nLen)
    {
        // Without MSG_NOSIGNAL, sending to a closed connection would raise SIGPIPE, which ends the
        // process by default.
        const ssize_t n = m_bSocket ? ::send(m_fd, pData + done, nLen - done, MSG_NOSIGNAL)
                                    : ::write(m_fd, pData + done, nLen - done);
        if (n > 0)
        {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
        {
            m_nLastErrno = errno;
            return false;
        }
        // Reached when no room was left. On false, the first done bytes have already gone out.
        if (WaitFd(m_fd, POLLOUT, deadline) != EPollResult::Ready)
            return false;
    }
    return true;
}

EPollResult CFdTransport::Poll(Clock::time_point deadline)
{
    return WaitFd(m_fd, POLLIN, deadline);
}
