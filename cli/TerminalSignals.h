#pragma once
// Ctrl-C and SIGTERM for the device commands: instead of killing the process in the middle of a
// request (a port left in use, a half-written file), they set a flag the command looks at and
// wake any wait on Fd(). One object at a time; the previous handlers come back when it ends.

#include <chrono>
#include <csignal>

class CTerminalSignals
{
public:
    CTerminalSignals();
    ~CTerminalSignals();
    CTerminalSignals(const CTerminalSignals&) = delete;
    CTerminalSignals& operator=(const CTerminalSignals&) = delete;

    // True once SIGINT or SIGTERM has arrived.
    bool Requested() const;
    // Becomes readable when a signal arrives; for a poll() beside other descriptors.
    int Fd() const { return m_readFd; }
    // Sleeps up to `timeout`; true when a signal ended (or had already ended) the wait.
    bool WaitFor(std::chrono::milliseconds timeout) const;

private:
    int m_readFd = -1;
    struct sigaction m_oldInt
    {
    };
    struct sigaction m_oldTerm
    {
    };
};
