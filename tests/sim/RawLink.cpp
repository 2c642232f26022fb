/*
 * Sends raw bytes to the simulator and gathers what comes back, without judging checksums or
 * content. TCP and pseudo-terminal exchanges end in ReceiveFrame, which reads until a whole frame
 * is there, the time is up or the other side closes. The result keeps the bytes, the pieces they
 * came in and the time taken, and Frame() cuts the frame out afterwards. Failures give an empty or
 * partial result, not an exception.
 */
#include "RawLink.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace simtest
{
namespace
{

using Clock = std::chrono::steady_clock;

// The length byte leaves out the start byte, hence the + 1: AA 06 needs 7 bytes. Testing for two
// bytes first keeps start[1] within the buffer.
bool HasWholeFrame(const Bytes& bytes)
{
    auto start = std::find(bytes.begin(), bytes.end(), draxosim::kFrameStart);
    const auto left = bytes.end() - start;
    return left >= 2 && left >= start[1] + 1;
}

// Time counts from begin, which callers take before connecting or sending, so elapsed covers the
// full exchange.
SReceived ReceiveFrame(int fd, Clock::time_point begin, std::chrono::milliseconds timeout)
{
    SReceived received;
    const auto deadline = begin + timeout;
    while (!HasWholeFrame(received.bytes))
    {
        // Worked out afresh on each round, so interruptions and small pieces cannot stretch the
        // total wait.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, static_cast<int>(left.count()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        std::uint8_t buffer[512];
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            break;
        // One entry per read, which lets a test see that a reply came in pieces.
        received.chunks.emplace_back(buffer, buffer + got);
        received.bytes.insert(received.bytes.end(), buffer, buffer + got);
    }
    received.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - begin);
    return received;
}

} // namespace

// Starts at the first AA, leaves out noise before it and bytes after the frame, and is empty if
// the frame is incomplete.
Bytes SReceived::Frame() const
{
    auto start = std::find(bytes.begin(), bytes.end(), draxosim::kFrameStart);
    if (bytes.end() - start < 2 || bytes.end() - start < start[1] + 1)
        return {};
    return Bytes(start, start + start[1] + 1);
}

// Connects over loopback. The caller must close the descriptor; -1 means failure.
int TcpConnect(std::uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        fd = -1;
    }
    return fd;
}

SReceived TcpExchange(std::uint16_t port, const Bytes& request, std::chrono::milliseconds timeout)
{
    const auto begin = Clock::now();
    int fd = TcpConnect(port);
    SReceived received;
    if (fd >= 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size()))
        received = ReceiveFrame(fd, begin, timeout);
    if (fd >= 0)
        ::close(fd);
    return received;
}

SReceived ExchangeOn(int fd, const Bytes& request, std::chrono::milliseconds timeout)
{
    const auto begin = Clock::now();
    // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE that would kill the test
    // run. The descriptor stays open for the caller.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != ssize_t(request.size()))
        return {};
    return ReceiveFrame(fd, begin, timeout);
}

SReceived ReceiveOn(int fd, std::chrono::milliseconds timeout)
{
    return ReceiveFrame(fd, Clock::now(), timeout);
}

CPtyClient::CPtyClient(const std::string& path)
{
    // O_NOCTTY keeps the terminal from becoming the controlling one of the test process.
    m_fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return;
    // Raw mode stops the terminal from echoing, translating line ends or acting on bytes such as
    // 0x13. The flush then drops what an earlier client left.
    termios tio{};
    ::tcgetattr(m_fd, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(m_fd, TCSANOW, &tio);
    ::tcflush(m_fd, TCIOFLUSH);
}

CPtyClient::~CPtyClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CPtyClient::Write(const Bytes& bytes)
{
    // Writes may be partial on a non-blocking descriptor, so the rest is retried, after waiting
    // for room if the buffer is full.
    std::size_t done = 0;
    while (m_fd >= 0 && done < bytes.size())
    {
        ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
        else if (n < 0 && errno == EAGAIN)
        {
            pollfd p{m_fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
        }
    }
}

SReceived CPtyClient::Receive(std::chrono::milliseconds timeout)
{
    // If the open failed, poll ignores the negative descriptor and the result comes back empty
    // after the full timeout.
    return ReceiveFrame(m_fd, Clock::now(), timeout);
}

} // namespace simtest
