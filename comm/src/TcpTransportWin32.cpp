/*
 * Carries a TCP connection on a non-blocking Winsock socket paired with one event object. Open
 * makes both, starts the connect and waits for its outcome. Open, Write and Poll share Wait, which
 * asks select for the socket's present state and sleeps on the event and the wake signal in
 * between. Read and BytesWaiting do not wait. Close releases socket and event and resets both
 * members, so it can follow a failure at any stage of Open.
 */
#include "TcpTransportWin32.h"

#include "DRAXOComm/CommDefs.h"

#include <algorithm>
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

namespace
{
// A lost event costs at most this long: every slice looks at the socket again.
constexpr DWORD RECHECK_MS = 50;

// Winsock is started once for the process and left running until it ends.
bool StartWinsock()
{
    // The static is initialised once, even with several threads calling; a failed start is
    // remembered too and not tried again.
    static const bool started = []
    {
        WSADATA data{};
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Rounds up, so that Wait does not take the last fraction of a millisecond for an expired
// deadline. The cap stays below INFINITE.
DWORD MsUntil(std::chrono::steady_clock::time_point deadline)
{
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
        return 0;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    return static_cast<DWORD>(std::min<long long>(left, 0x7fffffff));
}
} // namespace

CTcpTransport::CTcpTransport(std::string strAddress, std::uint16_t wPort)
    : m_strAddress(std::move(strAddress)), m_wPort(wPort), m_socket(INVALID_SOCKET)
{
    m_strPath = m_strAddress + ":" + std::to_string(wPort);
}

CTcpTransport::~CTcpTransport()
{
    Close();
}

std::uint32_t CTcpTransport::Open(Clock::time_point deadline)
{
    Close();
    if (m_strAddress.empty())
        return COMM_IO_ERROR;
    if (!StartWinsock())
    {
        m_nLastErrno = ::WSAGetLastError();
        return COMM_IO_ERROR;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses: a name lookup could stall far beyond the connect time-out.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    const std::string port = std::to_string(m_wPort);
    if (::getaddrinfo(m_strAddress.c_str(), port.c_str(), &hints, &res) != 0 || !res)
    {
        m_nLastErrno = WSAEINVAL;
        return COMM_IO_ERROR;
    }
    const SOCKET s = ::socket(res->ai_family, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET)
    {
        m_nLastErrno = ::WSAGetLastError();
        ::freeaddrinfo(res);
        return COMM_IO_ERROR;
    }
    // From here on the member owns the socket, so Close cleans up whichever of the two handles
    // exists.
    m_socket = s;
    m_hEvent = ::WSACreateEvent();
    // Selecting events makes the socket non-blocking as well.
    if (m_hEvent == WSA_INVALID_EVENT ||
        ::WSAEventSelect(s, static_cast<WSAEVENT>(m_hEvent), FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE) != 0)
    {
        m_nLastErrno = ::WSAGetLastError();
        ::freeaddrinfo(res);
        Close();
        return COMM_IO_ERROR;
    }
    const int rc = ::connect(s, res->ai_addr, static_cast<int>(res->ai_addrlen));
    // Read before freeaddrinfo, which could change the last error. It has meaning only when
    // connect did not return 0.
    const int connectErr = ::WSAGetLastError();
    ::freeaddrinfo(res);
    if (rc != 0)
    {
        if (connectErr != WSAEWOULDBLOCK)
        {
            m_nLastErrno = connectErr;
            Close();
            return COMM_IO_ERROR;
        }
        // Ready says that the attempt has ended, not that it succeeded; SO_ERROR tells which, with
        // 0 for a connection that stands.
        const EPollResult r = Wait(true, deadline);
        int soErr = 0;
        int len = sizeof soErr;
        if (r != EPollResult::Ready ||
            ::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&soErr), &len) != 0 || soErr != 0)
        {
            // Prefers the plain time-out, then the socket's own error, then the last Winsock
            // error, before Close can disturb it.
            m_nLastErrno = r == EPollResult::TimedOut ? WSAETIMEDOUT : (soErr ? soErr : ::WSAGetLastError());
            Close();
            return COMM_IO_ERROR;
        }
    }
    // Requests are small and each waits for its reply: send them at once.
    const BOOL one = TRUE;
    (void)::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    m_nLastErrno = 0;
    return COMM_OK;
}

// Waits until the socket can be written or read, as bWrite asks. The socket is looked at first, so
// a passed deadline still allows one look, and readiness wins over the wake signal.
EPollResult CTcpTransport::Wait(bool bWrite, Clock::time_point deadline)
{
    const SOCKET s = static_cast<SOCKET>(m_socket);
    for (;;)
    {
        fd_set set;
        fd_set failed;
        FD_ZERO(&set);
        FD_ZERO(&failed);
        FD_SET(s, &set);
        FD_SET(s, &failed);
        // A zero time-out makes select a mere look; the sleeping is done below, where the wake
        // signal can end it.
        timeval none{0, 0};
        const int rc = ::select(0, bWrite ? nullptr : &set, bWrite ? &set : nullptr, &failed, &none);
        if (rc == SOCKET_ERROR)
        {
            m_nLastErrno = ::WSAGetLastError();
            return EPollResult::Failed;
        }
        // A refused connection shows as failed; the caller reads the reason from SO_ERROR.
        if (rc > 0)
            return EPollResult::Ready;
        if (m_pWake && m_pWake->Wait(0))
            return EPollResult::Woken;
        const DWORD left = MsUntil(deadline);
        if (left == 0)
            return EPollResult::TimedOut;
        HANDLE handles[2] = {static_cast<HANDLE>(m_hEvent),
                             m_pWake ? reinterpret_cast<HANDLE>(m_pWake->Native()) : nullptr};
        // With 120 ms left and no event, the sleeps are about 50, 50 and 20 ms, with a look at the
        // socket after each.
        const DWORD w = ::WaitForMultipleObjects(handles[1] ? 2 : 1, handles, FALSE, std::min(left, RECHECK_MS));
        if (w == WAIT_OBJECT_0 + 1)
            return EPollResult::Woken;
        if (w == WAIT_OBJECT_0)
        {
            // This call clears the recorded events and resets the event object. Without it the
            // event would stay signalled and the loop would spin. The events themselves are not
            // used, as select decides.
            WSANETWORKEVENTS events{};
            (void)::WSAEnumNetworkEvents(s, static_cast<WSAEVENT>(m_hEvent), &events);
        }
    }
}

long CTcpTransport::BytesWaiting()
{
    u_long n = 0;
    if (::ioctlsocket(static_cast<SOCKET>(m_socket), FIONREAD, &n) != 0)
    {
        m_nLastErrno = ::WSAGetLastError();
        return -1;
    }
    return static_cast<long>(n);
}

// Returns 0 both when nothing has arrived yet and when the peer has closed its side; -1 is a real
// error, kept in m_nLastErrno.
long CTcpTransport::Read(std::uint8_t* pBuf, std::size_t nMax)
{
    const int n = ::recv(static_cast<SOCKET>(m_socket), reinterpret_cast<char*>(pBuf),
                         static_cast<int>(std::min<std::size_t>(nMax, 0x7fffffff)), 0);
    if (n >= 0)
        return n;
    const int err = ::WSAGetLastError();
    if (err == WSAEWOULDBLOCK)
        return 0;
    m_nLastErrno = err;
    return -1;
}

// send may take only part of the data, so done moves on by what was accepted. When the send buffer
// is full, the loop waits for room under the one deadline shared by the whole write.
bool CTcpTransport::Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline)
{
    std::size_t done = 0;
    while (done < nLen)
    {
        const int n = ::send(static_cast<SOCKET>(m_socket), reinterpret_cast<const char*>(pData + done),
                             static_cast<int>(std::min<std::size_t>(nLen - done, 0x7fffffff)), 0);
        if (n > 0)
        {
            done += static_cast<std::size_t>(n);
            continue;
        }
        const int err = ::WSAGetLastError();
        if (n < 0 && err != WSAEWOULDBLOCK)
        {
            m_nLastErrno = err;
            return false;
        }
        if (Wait(true, deadline) != EPollResult::Ready)
            return false;
    }
    return true;
}

EPollResult CTcpTransport::Poll(Clock::time_point deadline)
{
    return Wait(false, deadline);
}

// The socket goes first, because it is still tied to the event through WSAEventSelect.
void CTcpTransport::Close()
{
    if (m_socket != INVALID_SOCKET)
    {
        ::closesocket(static_cast<SOCKET>(m_socket));
        m_socket = INVALID_SOCKET;
    }
    if (m_hEvent)
    {
        ::WSACloseEvent(static_cast<WSAEVENT>(m_hEvent));
        m_hEvent = nullptr;
    }
}
