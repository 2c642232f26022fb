/*
 * Turns console stop events into a flag, a Win32 event and an optional wake signal that a command
 * can poll or wait on. The handler runs on another thread and shares the globals below with the
 * object. The constructor creates the event before registering the handler, and the destructor
 * unregisters it before closing the event.
 */
#include "TerminalSignals.h"

#include "DRAXOComm/WakeSignal.h"

#include <atomic>
#include <windows.h>

namespace
{
std::atomic<bool> g_requested{false};
std::atomic<const CWakeSignal*> g_pWake{nullptr};
HANDLE g_hStop = nullptr;

// Runs on a thread of its own that the system starts for the console event.
BOOL WINAPI OnConsoleEvent(DWORD dwType)
{
    switch (dwType)
    {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        g_requested = true;
        if (g_hStop != nullptr)
            ::SetEvent(g_hStop);
        if (const CWakeSignal* pWake = g_pWake.load())
            pWake->Raise();
        // TRUE marks the event as handled, which keeps the default handler from ending the process
        // on Ctrl-C.
        return TRUE;
    default:
        return FALSE;
    }
}
} // namespace

CTerminalSignals::CTerminalSignals()
{
    g_requested = false;
    // Manual reset: once set, the event stays signalled and ends later waits as well.
    g_hStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

CTerminalSignals::~CTerminalSignals()
{
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    g_pWake = nullptr;
    if (g_hStop != nullptr)
        ::CloseHandle(g_hStop);
    g_hStop = nullptr;
}

bool CTerminalSignals::Requested() const
{
    return g_requested;
}

void CTerminalSignals::AlsoWake(const CWakeSignal* pWake)
{
    // Stored before the flag is read, while the handler sets the flag before loading the pointer,
    // so at least one side raises the signal.
    g_pWake = pWake;
    if (pWake != nullptr && g_requested)
        pWake->Raise();
}

bool CTerminalSignals::WaitFor(std::chrono::milliseconds timeout) const
{
    if (Requested())
        return true;
    // A negative timeout becomes 0 here; cast directly to DWORD it would be a very long wait.
    const auto ms = timeout.count() <= 0 ? 0 : static_cast<DWORD>(timeout.count());
    if (g_hStop != nullptr)
        ::WaitForSingleObject(g_hStop, ms);
    else
        ::Sleep(ms);
    return Requested();
}
