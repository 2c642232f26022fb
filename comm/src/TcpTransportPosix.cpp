/*
 * Makes a TCP connection to a numeric address without blocking past a deadline, and keeps the
 * socket in the m_fd of the descriptor transport. Open starts the connect, waits until the socket
 * is writable and then asks for the outcome; each failure after the address check leaves its error
 * number in m_nLastErrno.
 */
#include "TcpTransportPosix.h"

#include "DRAXOComm/CommDefs.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

CTcpTransport::CTcpTransport(std::string strAddress, std::uint16_t wPort)
    : CFdTransport(true), m_strAddress(std::move(strAddress)), m_wPort(wPort)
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
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // Only numeric addresses: a name lookup could stall far beyond the connect time-out.
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    addrinfo* res = nullptr;
    const std::string port = std::to_string(m_wPort);
    if (::getaddrinfo(m_strAddress.c_str(), port.c_str(), &hints, &res) != 0 || !res)
    {
        m_nLastErrno = EINVAL;
        return COMM_IO_ERROR;
    }
    const int fd = ::socket(res->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        m_nLastErrno = errno;
        ::freeaddrinfo(res);
        return COMM_IO_ERROR;
    }
    const int rc = ::connect(fd, res->ai_addr, res->ai_addrlen);
    // Saved at once, since freeaddrinfo may change errno.
    const int connectErr = errno;
    ::freeaddrinfo(res);
    // Stored before the outcome is known, so that Close can release the socket on each failing
    // path below.
    m_fd = fd;
    if (rc != 0)
    {
        if (connectErr != EINPROGRESS)
        {
            m_nLastErrno = connectErr;
            Close();
            return COMM_IO_ERROR;
        }
        // Writable means only that the attempt has ended. A refused connection also shows as Ready
        // here, and SO_ERROR then holds ECONNREFUSED.
        const EPollResult r = WaitFd(m_fd, POLLOUT, deadline);
        int soErr = 0;
        socklen_t len = sizeof soErr;
        if (r != EPollResult::Ready ||
            ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soErr, &len) != 0 || soErr != 0)
        {
            m_nLastErrno = r == EPollResult::TimedOut ? ETIMEDOUT : (soErr ? soErr : errno);
            Close();
            return COMM_IO_ERROR;
        }
    }
    // Requests are small and each waits for its reply: send them at once.
    const int one = 1;
    (void)::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_nLastErrno = 0;
    return COMM_OK;
}

// Setting m_fd to -1 makes a repeated Close harmless, as when the destructor follows a failed
// Open.
void CTcpTransport::Close()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
}
