/*
 * Implements the wake signal on Windows as an event handle kept as an integer, with zero meaning
 * that creation failed. The event is manual-reset, so a successful Wait leaves it raised until
 * Clear.
 */
#include "DRAXOComm/WakeSignal.h"

#include <windows.h>

namespace
{
HANDLE Event(std::intptr_t native)
{
    return reinterpret_cast<HANDLE>(native);
}
} // namespace

CWakeSignal::CWakeSignal()
    : m_native(reinterpret_cast<std::intptr_t>(::CreateEventW(nullptr, TRUE, FALSE, nullptr)))
{
}

CWakeSignal::~CWakeSignal()
{
    if (m_native != 0)
        ::CloseHandle(Event(m_native));
}

void CWakeSignal::Raise() const
{
    if (m_native != 0)
        ::SetEvent(Event(m_native));
}

void CWakeSignal::Clear() const
{
    if (m_native != 0)
        ::ResetEvent(Event(m_native));
}

bool CWakeSignal::Wait(int nTimeoutMs) const
{
    if (m_native == 0)
        return false;
    // A negative timeout waits without end, as poll does in the POSIX version.
    const DWORD ms = nTimeoutMs < 0 ? INFINITE : static_cast<DWORD>(nTimeoutMs);
    return ::WaitForSingleObject(Event(m_native), ms) == WAIT_OBJECT_0;
}

bool CWakeSignal::IsValid() const
{
    return m_native != 0;
}
