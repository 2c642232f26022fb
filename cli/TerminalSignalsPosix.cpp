#include "TerminalSignals.h"

#include "DRAXOComm/WakeSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
std::atomic<bool> g_requested{false};
int g_readFd = -1;
int g_writeFd = -1;
std::atomic<const CWakeSignal*> g_pWake{nullptr};
struct sigaction g_oldInt
{
};
struct sigaction g_oldTerm
{
};

void OnSignal(int)
{
    const int saved = errno;
    g_requested = true;
    // An eventfd write, safe in a signal handler.
    if (const CWakeSignal* pWake = g_pWake.load())
        pWake->Raise();
    if (g_writeFd >= 0)
    {
        const char byte = 1;
        // A full pipe already wakes every reader; the byte is not needed then.
        [[maybe_unused]] const ssize_t written = write(g_writeFd, &byte, 1);
    }
    errno = saved;
}
} // namespace

CTerminalSignals::CTerminalSignals()
{
    g_requested = false;
    int fds[2] = {-1, -1};
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0)
    {
        g_readFd = fds[0];
        g_writeFd = fds[1];
    }
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a blocking read on a terminal ends with EINTR and the command sees the flag.
    action.sa_flags = 0;
    sigaction(SIGINT, &action, &g_oldInt);
    sigaction(SIGTERM, &action, &g_oldTerm);
}

CTerminalSignals::~CTerminalSignals()
{
    sigaction(SIGINT, &g_oldInt, nullptr);
    sigaction(SIGTERM, &g_oldTerm, nullptr);
    g_pWake = nullptr;
    if (g_writeFd >= 0)
        close(g_writeFd);
    g_writeFd = -1;
    if (g_readFd >= 0)
        close(g_readFd);
    g_readFd = -1;
}

void CTerminalSignals::AlsoWake(const CWakeSignal* pWake)
{
    g_pWake = pWake;
    if (pWake != nullptr && g_requested)
        pWake->Raise();
}

bool CTerminalSignals::Requested() const
{
    return g_requested;
}

bool CTerminalSignals::WaitFor(std::chrono::milliseconds timeout) const
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!Requested())
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        // Without the pipe the signal still cuts the sleep short (EINTR).
        pollfd watch{g_readFd, POLLIN, 0};
        poll(&watch, g_readFd >= 0 ? 1 : 0, static_cast<int>(left.count()));
    }
    return true;
}
