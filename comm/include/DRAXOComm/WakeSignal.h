#pragma once

#include "DRAXOComm/Export.h"

#include <cstdint>

// A flag that one thread raises to end another thread's waits at once: the link's abort, and the
// notice that a request finished. Raise() may be called from any thread, and on POSIX also from a
// signal handler. What a platform wait adds to its list is Native(): an eventfd on Linux, a
// manual-reset event handle on Windows.
class DRAXOCOMM_API CWakeSignal
{
public:
    CWakeSignal();
    ~CWakeSignal();
    CWakeSignal(const CWakeSignal&) = delete;
    CWakeSignal& operator=(const CWakeSignal&) = delete;

    void Raise() const;
    // Takes back every Raise() so far.
    void Clear() const;
    // Sleeps until raised or until the time passes (a negative time waits without end); true when
    // raised. The signal stays raised until Clear().
    bool Wait(int nTimeoutMs) const;
    bool IsValid() const;
    std::intptr_t Native() const { return m_native; }

private:
    std::intptr_t m_native;
};
