#include "DRAXOComm/Transport.h"
#include "DRAXOComm/TextProgressCtrl.h"

#include <cerrno>
#include <poll.h>

CTransport::~CTransport() = default;
CTextProgressCtrl::~CTextProgressCtrl() = default;

EPollResult CTransport::WaitFd(int fd, short events, Clock::time_point deadline)
{
    for (;;)
    {
        pollfd fds[2] = {{fd, events, 0}, {m_nWakeFd, POLLIN, 0}};
        const nfds_t n = m_nWakeFd >= 0 ? 2 : 1;
        const auto now = Clock::now();
        if (now >= deadline)
        {
            // One last look, so bytes already waiting at the deadline still count.
            fds[0].revents = 0;
            if (::poll(fds, 1, 0) > 0 && (fds[0].revents & (events | POLLHUP)))
                return EPollResult::Ready;
            return EPollResult::TimedOut;
        }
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
        if (n == 2 && (fds[1].revents & POLLIN))
            return EPollResult::Woken;
        if (fds[0].revents & (events | POLLHUP))
            return EPollResult::Ready;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return EPollResult::Failed;
    }
}
