#pragma once
// Ctrl-C and SIGTERM (on Windows: Ctrl-C, Ctrl-Break and closing the console) for the device
// commands: instead of killing the process in the middle of a request (a port left in use, a
// half-written file), they set a flag the command looks at and end its waits. One object at a
// time; the previous handlers come back when it ends.

#include <chrono>

class CWakeSignal;

class CTerminalSignals
{
public:
    CTerminalSignals();
    ~CTerminalSignals();
    CTerminalSignals(const CTerminalSignals&) = delete;
    CTerminalSignals& operator=(const CTerminalSignals&) = delete;

    // True once a stop has been asked for.
    bool Requested() const;
    // A wake signal that a stop raises as well, so that a wait on it ends at once (null: none).
    void AlsoWake(const CWakeSignal* pWake);
    // Sleeps up to `timeout`; true when a stop ended (or had already ended) the wait.
    bool WaitFor(std::chrono::milliseconds timeout) const;
};
