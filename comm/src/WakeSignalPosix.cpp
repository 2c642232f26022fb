/*
 * Implements the wake signal on Linux as an eventfd counter: Raise makes the descriptor readable,
 * Wait polls it and Clear drains it. Wait does not consume the signal, so it stays raised until
 * Clear.
 */
#include "DRAXOComm/WakeSignal.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

CWakeSignal::CWakeSignal() : m_native(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

CWakeSignal::~CWakeSignal()
{
    if (m_native >= 0)
        ::close(static_cast<int>(m_native));
}

void CWakeSignal::Raise() const
{
    const std::uint64_t one = 1;
    if (m_native >= 0)
        (void)!::write(static_cast<int>(m_native), &one, sizeof one);
}

void CWakeSignal::Clear() const
{
    std::uint64_t value = 0;
    // The descriptor is non-blocking, so clearing a signal that was not raised returns at once.
    if (m_native >= 0)
        (void)!::read(static_cast<int>(m_native), &value, sizeof value);
}

bool CWakeSignal::Wait(int nTimeoutMs) const
{
    if (m_native < 0)
        return false;
    pollfd p{static_cast<int>(m_native), POLLIN, 0};
    int rc = 0;
    do
        rc = ::poll(&p, 1, nTimeoutMs);
    while (rc < 0 && errno == EINTR);
    return rc > 0 && (p.revents & POLLIN) != 0;
}

bool CWakeSignal::IsValid() const
{
    return m_native >= 0;
}
