/*
 * Drives a COM port with overlapped calls, so that a wait for the line can also end on the wake
 * signal or a deadline. Open creates the port handle and one event each for reading, writing and
 * line events; Configure then sets time-outs, event mask and line format. Poll watches the
 * driver's input queue until bytes are there, Read takes only what is queued, and Write sends in
 * chunks. Write and Poll hand their pending operations to Finish, which does not return while the
 * driver still uses them. Close releases whatever handles exist and may be called repeatedly.
 */
#include "SerialPortWin32.h"

#include "DRAXOComm/CommDefs.h"

#include <algorithm>
#include <windows.h>

namespace
{
constexpr DWORD QUEUE_BYTES = 0x20000;
// Between two looks at the input queue: bounds what a character arriving between the look and the
// start of the event wait can cost, should the driver not report it.
constexpr DWORD RECHECK_MS = 20;

// Converts in two calls, the first only to learn the length. Empty or unconvertible text gives an
// empty string, since a count of 0 skips the second call.
std::wstring Wide(const std::string& text)
{
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                        nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(n, 0)), L'\0');
    if (n > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

HANDLE H(void* p)
{
    return static_cast<HANDLE>(p);
}

// Rounds up, so 0.3 ms left gives 1 and not 0, which would read as expired. The upper bound keeps
// a far deadline from reaching INFINITE (0xffffffff).
DWORD MsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
        return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return static_cast<DWORD>(std::min<long long>(left, 0x7fffffff));
}
} // namespace

CSerialPort::CSerialPort(std::string strPath)
{
    m_strPath = std::move(strPath);
}

CSerialPort::~CSerialPort()
{
    Close();
}

std::string CSerialPort::DeviceForPort(int nPort)
{
    // The \\.\ form reaches COM10 and above as well.
    return "\\\\.\\COM" + std::to_string(nPort);
}

std::uint32_t CSerialPort::Open(Clock::time_point)
{
    Close();
    // COM5 becomes \\.\COM5. A path that already has the prefix, or has anything but digits after
    // COM, goes to the system unchanged.
    std::string path = m_strPath;
    // "COM5" alone names a port too.
    if (path.rfind("\\\\.\\", 0) != 0 && path.size() > 3 && (path.rfind("COM", 0) == 0 || path.rfind("com", 0) == 0) &&
        path.find_first_not_of("0123456789", 3) == std::string::npos)
        path = "\\\\.\\" + path;
    // The share mode of 0 makes the port exclusive: a second open fails while this handle lives.
    const HANDLE h = ::CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        const DWORD err = ::GetLastError();
        m_nLastErrno = static_cast<int>(err);
        switch (err)
        {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH:
        // Returned as it is, 0 would name no error although the open failed.
        case 0:
            return COMM_PORT_OPEN_FAILED;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
            return COMM_PORT_ACCESS_DENIED;
        default:
            return err;
        }
    }
    m_hPort = h;
    // Manual-reset events stay signalled after a wait, so the result can still be fetched
    // afterwards; in return, each operation resets its event before it starts. Separate events
    // keep one kind of operation from ending the wait of another.
    m_hReadEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hWriteEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_hEventEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!m_hReadEvent || !m_hWriteEvent || !m_hEventEvent)
    {
        // The error is taken before Close, whose own calls could replace it.
        m_nLastErrno = static_cast<int>(::GetLastError());
        Close();
        return COMM_PORT_OPEN_FAILED;
    }
    m_bEventsWork = true;
    m_nLastErrno = 0;
    return COMM_OK;
}

std::uint32_t CSerialPort::Configure(const SLineSettings& s)
{
    // Reads and writes below never ask for more than the driver holds, so these bounds only stop
    // a line that hangs; the waits of the link keep their own deadlines.
    COMMTIMEOUTS timeouts{};
    // The total limit is multiplier times bytes plus constant, in milliseconds: a write of 10
    // bytes may take 10 * 1000 + 1000 = 11000 ms before the driver ends it.
    timeouts.ReadIntervalTimeout = 1000;
    timeouts.ReadTotalTimeoutMultiplier = 1000;
    timeouts.ReadTotalTimeoutConstant = 1000;
    timeouts.WriteTotalTimeoutMultiplier = 1000;
    timeouts.WriteTotalTimeoutConstant = 1000;
    if (!::SetCommTimeouts(H(m_hPort), &timeouts))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return static_cast<std::uint32_t>(m_nLastErrno);
    }
    // Not fatal: without line events Poll looks at the queue at short intervals.
    if (!::SetCommMask(H(m_hPort), EV_RXCHAR))
        m_bEventsWork = false;
    // The current state is read first, so fields not assigned below, such as those for flow
    // control, keep the values the driver had.
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(H(m_hPort), &dcb))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        // Something that is no serial line was named as the port.
        return COMM_PORT_OPEN_FAILED;
    }
    if (s.byByteSize < 5 || s.byByteSize > 8 || s.byParity > 2 || s.byStopBits > 2)
    {
        m_nLastErrno = ERROR_INVALID_PARAMETER;
        return ERROR_INVALID_PARAMETER;
    }
    dcb.BaudRate = s.dwBaudRate;
    dcb.ByteSize = s.byByteSize;
    dcb.Parity = s.byParity == 1 ? ODDPARITY : s.byParity == 2 ? EVENPARITY : NOPARITY;
    dcb.StopBits = s.byStopBits == 1 ? ONE5STOPBITS : s.byStopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = s.bParityCheck ? TRUE : FALSE;
    if (!::SetCommState(H(m_hPort), &dcb))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return static_cast<std::uint32_t>(m_nLastErrno);
    }
    if (!::SetupComm(H(m_hPort), QUEUE_BYTES, QUEUE_BYTES))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return COMM_PORT_OPEN_FAILED;
    }
    return COMM_OK;
}

bool CSerialPort::Purge()
{
    DWORD errors = 0;
    COMSTAT stat{};
    if (!::ClearCommError(H(m_hPort), &errors, &stat) ||
        !::PurgeComm(H(m_hPort), PURGE_RXABORT | PURGE_TXABORT | PURGE_RXCLEAR | PURGE_TXCLEAR))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return false;
    }
    return true;
}

// ClearCommError is the call that reports the queue length; it also resets the driver's error
// state, and the line errors it returns are dropped here. A result of -1 means the query failed.
long CSerialPort::BytesWaiting()
{
    DWORD errors = 0;
    COMSTAT stat{};
    if (!::ClearCommError(H(m_hPort), &errors, &stat))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return -1;
    }
    return static_cast<long>(stat.cbInQue);
}

// Waits for one started operation. Its event stands first in the array, so when it and the wake
// signal are both set, the finished operation wins. On any other outcome the operation is
// cancelled before the reason is returned.
CSerialPort::EWait CSerialPort::Finish(void* pOverlapped, unsigned long& dwCount,
                                       Clock::time_point deadline)
{
    auto* ov = static_cast<OVERLAPPED*>(pOverlapped);
    HANDLE handles[2] = {ov->hEvent, m_pWake ? reinterpret_cast<HANDLE>(m_pWake->Native()) : nullptr};
    const DWORD n = handles[1] ? 2 : 1;
    const DWORD rc = ::WaitForMultipleObjects(n, handles, FALSE, MsUntil(deadline));
    DWORD count = 0;
    if (rc == WAIT_OBJECT_0)
    {
        if (!::GetOverlappedResult(H(m_hPort), ov, &count, FALSE))
        {
            m_nLastErrno = static_cast<int>(::GetLastError());
            return EWait::Failed;
        }
        dwCount = count;
        return EWait::Done;
    }
    ::CancelIoEx(H(m_hPort), ov);
    // Cancelling only asks. The waiting call holds until the driver is done with the OVERLAPPED
    // and its buffers, which belong to the caller and may be gone once this returns.
    const BOOL finished = ::GetOverlappedResult(H(m_hPort), ov, &count, TRUE);
    dwCount = count;
    if (rc == WAIT_OBJECT_0 + 1)
        return EWait::Woken;
    // The operation may have completed between the time-out and the cancel; its bytes have then
    // really moved, so it counts as done.
    if (rc == WAIT_TIMEOUT)
        return finished ? EWait::Done : EWait::TimedOut;
    m_nLastErrno = static_cast<int>(::GetLastError());
    return EWait::Failed;
}

long CSerialPort::Read(std::uint8_t* pBuf, std::size_t nMax)
{
    const long waiting = BytesWaiting();
    if (waiting <= 0)
        return waiting;
    // Asking for more than is queued would make the read wait for the rest. With 12 bytes waiting
    // and room for 256, it asks for 12.
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(nMax, static_cast<std::size_t>(waiting)));
    if (want == 0)
        return 0;
    OVERLAPPED ov{};
    ov.hEvent = H(m_hReadEvent);
    ::ResetEvent(ov.hEvent);
    DWORD got = 0;
    if (::ReadFile(H(m_hPort), pBuf, want, &got, &ov))
        return static_cast<long>(got);
    if (::GetLastError() != ERROR_IO_PENDING)
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return -1;
    }
    // The bytes are in the driver's queue already: this finishes at once.
    if (!::GetOverlappedResult(H(m_hPort), &ov, &got, TRUE))
    {
        m_nLastErrno = static_cast<int>(::GetLastError());
        return -1;
    }
    return static_cast<long>(got);
}

// One deadline covers all chunks: 100000 bytes go out as 65536 and then 34464. False does not say
// how much was sent before the failure, time-out or wake.
bool CSerialPort::Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < nLen)
    {
        OVERLAPPED ov{};
        ov.hEvent = H(m_hWriteEvent);
        ::ResetEvent(ov.hEvent);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(nLen - done, 0x10000));
        DWORD written = 0;
        if (!::WriteFile(H(m_hPort), pData + done, chunk, &written, &ov))
        {
            if (::GetLastError() != ERROR_IO_PENDING)
            {
                m_nLastErrno = static_cast<int>(::GetLastError());
                return false;
            }
            unsigned long count = 0;
            if (Finish(&ov, count, deadline) != EWait::Done)
                return false;
            written = static_cast<DWORD>(count);
        }
        // The driver's own time-out can complete a write with no bytes moved; going on would loop
        // without progress.
        if (written == 0)
            return false;
        done += written;
    }
    return true;
}

// Bytes are checked before the wake signal, and that before the deadline, so queued data is
// reported even when the deadline has passed. A finished event wait only leads to another look at
// the queue, because an event alone does not prove that bytes are there.
EPollResult CSerialPort::Poll(Clock::time_point deadline)
{
    for (;;)
    {
        const long waiting = BytesWaiting();
        if (waiting < 0)
            return EPollResult::Failed;
        if (waiting > 0)
            return EPollResult::Ready;
        if (m_pWake && m_pWake->Wait(0))
            return EPollResult::Woken;
        if (Clock::now() >= deadline)
            return EPollResult::TimedOut;
        const auto slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(RECHECK_MS));
        if (m_bEventsWork)
        {
            OVERLAPPED ov{};
            ov.hEvent = H(m_hEventEvent);
            ::ResetEvent(ov.hEvent);
            DWORD mask = 0;
            if (::WaitCommEvent(H(m_hPort), &mask, &ov) || ::GetLastError() == ERROR_IO_PENDING)
            {
                unsigned long count = 0;
                const EWait r = Finish(&ov, count, slice);
                if (r == EWait::Woken)
                    return EPollResult::Woken;
                // Done and an expired slice both go back to the queue. Only a failure moves on to
                // the short-interval mode, which lasts until the next Open.
                if (r != EWait::Failed)
                    continue;
            }
            // A driver without events: look at the queue at short intervals instead.
            m_bEventsWork = false;
        }
        HANDLE wake = m_pWake ? reinterpret_cast<HANDLE>(m_pWake->Native()) : nullptr;
        if (wake)
        {
            if (::WaitForSingleObject(wake, std::min<DWORD>(MsUntil(slice), 2)) == WAIT_OBJECT_0)
                return EPollResult::Woken;
        }
        else
            ::Sleep(std::min<DWORD>(MsUntil(slice), 2));
    }
}

void CSerialPort::Close()
{
    if (m_hPort)
    {
        ::CancelIo(H(m_hPort));
        ::CloseHandle(H(m_hPort));
        m_hPort = nullptr;
    }
    // After a partly failed Open some events may be null, and they are skipped.
    for (void** p : {&m_hReadEvent, &m_hWriteEvent, &m_hEventEvent})
    {
        if (*p)
        {
            ::CloseHandle(H(*p));
            *p = nullptr;
        }
    }
}
