#include "Server.h"

#include "Texts.h"

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace draxosim
{
namespace
{

using Clock = std::chrono::steady_clock;

// The host opens one connection per exchange; connections beyond these are ones a client left
// open, and the longest idle of them makes room for a new one.
constexpr std::size_t kMaxConnections = 32;
constexpr std::chrono::milliseconds kListenerRest{100};

std::string ErrnoText()
{
    return std::strerror(errno);
}

int ToPollMs(std::chrono::microseconds time)
{
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time +
                                                                    std::chrono::microseconds(999));
    return ms.count() < 0 ? 0 : static_cast<int>(std::min<long long>(ms.count(), 1 << 30));
}

} // namespace

CServer::CServer(CLine& line, CFrameLog& log, std::uint32_t baud, bool exitWithStdin)
    : m_line(line), m_log(log), m_dwBaud(baud), m_bExitWithStdin(exitWithStdin)
{
}

CServer::~CServer()
{
    for (auto& stream : m_streams)
        if (!stream->bPty && stream->fd >= 0)
            ::close(stream->fd);
    for (int fd : m_listeners)
        ::close(fd);
    for (auto& pty : m_ptys)
    {
        // Remove the link only while it still names our device.
        char target[4096];
        ssize_t n = ::readlink(pty.link.c_str(), target, sizeof target - 1);
        if (n > 0 && std::string(target, static_cast<std::size_t>(n)) == pty.device)
            ::unlink(pty.link.c_str());
        ::close(pty.slave);
        ::close(pty.master);
    }
    if (m_signalFd >= 0)
        ::close(m_signalFd);
}

bool CServer::CatchSignals(std::string& error)
{
    std::signal(SIGPIPE, SIG_IGN);
    // A parent that ignores these would hand the ignoring down, and ignored signals never reach
    // the descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
    {
        error = ErrnoText();
        return false;
    }
    m_signalFd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (m_signalFd < 0)
    {
        error = ErrnoText();
        return false;
    }
    return true;
}

bool CServer::ListenTcp(const std::string& hostPort, std::string& line, std::string& error)
{
    auto colon = hostPort.rfind(':');
    std::string host = hostPort.substr(0, colon);
    std::string port = hostPort.substr(colon + 1);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (int rc = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); rc != 0)
    {
        error = texts::kCannotListen + hostPort + ": " + ::gai_strerror(rc);
        return false;
    }
    int fd = -1;
    std::string reason = "no address";
    for (addrinfo* a = found; a; a = a->ai_next)
    {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
        {
            reason = ErrnoText();
            continue;
        }
        int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0)
            break;
        reason = ErrnoText();
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd < 0)
    {
        error = texts::kCannotListen + hostPort + ": " + reason;
        return false;
    }
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    unsigned actual = bound.ss_family == AF_INET6
                          ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                          : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    m_listeners.push_back(fd);
    m_listenerRest.push_back(Clock::time_point{});
    line = "tcp " + hostPort.substr(0, colon) + ":" + std::to_string(actual);
    return true;
}

bool CServer::OpenPty(const std::string& link, std::string& line, std::string& error)
{
    auto fail = [&](const std::string& why)
    {
        error = texts::kCannotCreatePty + link + ": " + why;
        return false;
    };
    struct stat existing;
    if (::lstat(link.c_str(), &existing) == 0 && !S_ISLNK(existing.st_mode))
        return fail("it exists and is not a symlink");

    SPty pty;
    pty.master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty.master < 0)
        return fail(ErrnoText());
    char name[256];
    if (::grantpt(pty.master) != 0 || ::unlockpt(pty.master) != 0 ||
        ::ptsname_r(pty.master, name, sizeof name) != 0)
    {
        std::string why = ErrnoText();
        ::close(pty.master);
        return fail(why);
    }
    pty.device = name;
    pty.slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (pty.slave < 0)
    {
        std::string why = ErrnoText();
        ::close(pty.master);
        return fail(why);
    }
    // Raw from the start: no echo, no line editing, no CR/LF translation of binary frames.
    termios tio{};
    if (::tcgetattr(pty.slave, &tio) == 0)
    {
        ::cfmakeraw(&tio);
        ::tcsetattr(pty.slave, TCSANOW, &tio);
    }
    ::unlink(link.c_str());
    if (::symlink(name, link.c_str()) != 0)
    {
        std::string why = ErrnoText();
        ::close(pty.slave);
        ::close(pty.master);
        return fail(why);
    }
    pty.link = link;
    line = "pty " + link + " " + pty.device;

    auto stream = std::make_unique<SStream>();
    stream->fd = pty.master;
    stream->name = "pty";
    stream->bPty = true;
    stream->ptySlave = pty.slave;
    m_streams.push_back(std::move(stream));
    m_ptys.push_back(pty);
    return true;
}

bool CServer::SignalPending()
{
    signalfd_siginfo info;
    if (::read(m_signalFd, &info, sizeof info) == sizeof info)
        m_bStop = true;
    return m_bStop;
}

bool CServer::Wait(std::chrono::microseconds time)
{
    const auto until = Clock::now() + time;
    for (;;)
    {
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(until - Clock::now());
        if (left.count() <= 0)
            return !SignalPending();
        pollfd p{m_signalFd, POLLIN, 0};
        if (::poll(&p, 1, ToPollMs(left)) > 0 && SignalPending())
            return false;
    }
}

std::chrono::milliseconds CServer::GapTimeout() const
{
    // A torn frame is given up after half a second, or fifty byte times on a slow line.
    std::chrono::milliseconds gap(500);
    if (m_dwBaud)
        gap = std::max(gap, std::chrono::milliseconds(50ull * 10 * 1000 / m_dwBaud));
    return gap;
}

bool CServer::CloseOldestConnection()
{
    auto oldest = m_streams.end();
    for (auto it = m_streams.begin(); it != m_streams.end(); ++it)
        if (!(*it)->bPty &&
            (oldest == m_streams.end() || (*it)->lastActive < (*oldest)->lastActive))
            oldest = it;
    if (oldest == m_streams.end())
        return false;
    ::close((*oldest)->fd);
    m_streams.erase(oldest);
    return true;
}

void CServer::Accept(std::size_t listener)
{
    for (;;)
    {
        int fd = ::accept4(m_listeners[listener], nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            {
                if (CloseOldestConnection())
                    continue;
                m_listenerRest[listener] = Clock::now() + kListenerRest;
            }
            return;
        }
        std::size_t connections = 0;
        for (const auto& stream : m_streams)
            connections += stream->bPty ? 0 : 1;
        if (connections >= kMaxConnections)
            CloseOldestConnection();
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        auto stream = std::make_unique<SStream>();
        stream->fd = fd;
        stream->name = "tcp";
        stream->lastActive = Clock::now();
        m_streams.push_back(std::move(stream));
    }
}

bool CServer::ReadStream(SStream& stream)
{
    std::uint8_t buffer[4096];
    ssize_t n;
    do
        n = ::read(stream.fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    if (n > 0)
    {
        stream.lastActive = Clock::now();
        stream.assembler.Feed(buffer, static_cast<std::size_t>(n), stream.lastActive);
        Bytes junk = stream.assembler.TakeJunk();
        if (!junk.empty())
            m_log.Write(stream.name, "junk", junk, "before a start byte, dropped");
        return true;
    }
    if (n == 0)
        return stream.bPty; // a TCP client closed its side
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return true;
    // EIO on a pty master: no client; anything else ends a connection.
    return stream.bPty;
}

bool CServer::ServeFrames(SStream& stream)
{
    Bytes frame;
    while (!m_bStop && stream.assembler.Next(frame))
    {
        auto since = std::chrono::duration_cast<std::chrono::microseconds>(
            Clock::now() - stream.assembler.FrameStartTime());
        auto pieces = m_line.Receive(stream.name, frame, since);
        if (!SendPieces(stream, pieces))
            return false;
    }
    return true;
}

bool CServer::SendPieces(SStream& stream, const std::vector<SPiece>& pieces)
{
    for (const auto& piece : pieces)
    {
        if (piece.delay.count() > 0 && !Wait(piece.delay))
            return false;
        if (!WriteAll(stream, piece.bytes))
            return false;
    }
    return true;
}

bool CServer::WriteAll(SStream& stream, const Bytes& bytes)
{
    std::size_t done = 0;
    bool flushed = false;
    while (done < bytes.size())
    {
        ssize_t n = stream.bPty
                        ? ::write(stream.fd, bytes.data() + done, bytes.size() - done)
                        : ::send(stream.fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0)
        {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && stream.bPty && !flushed)
        {
            // The pseudo-terminal is full of replies no client took. A real line never holds the
            // device's sending up (unread bytes are lost at the far end), so drop them.
            int unread = 0;
            ::ioctl(stream.ptySlave, FIONREAD, &unread);
            ::tcflush(stream.ptySlave, TCIFLUSH);
            flushed = true;
            m_log.Write(stream.name, "drop", {},
                        std::to_string(unread) + " bytes of replies nobody read, dropped");
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            // Nobody reads the line: give the reply up after a second rather than stall.
            pollfd p[2] = {{stream.fd, POLLOUT, 0}, {m_signalFd, POLLIN, 0}};
            if (::poll(p, 2, 1000) <= 0 || (p[1].revents && SignalPending()))
                return false;
            if (p[0].revents & POLLOUT)
                continue;
        }
        return false;
    }
    return true;
}

void CServer::Run()
{
    while (!m_bStop)
    {
        const auto now = Clock::now();
        int timeout = -1;
        auto until = [&](Clock::time_point when)
        {
            int ms = ToPollMs(std::chrono::duration_cast<std::chrono::microseconds>(when - now));
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        };

        std::vector<pollfd> fds;
        fds.push_back({m_signalFd, POLLIN, 0});
        fds.push_back({m_bExitWithStdin ? STDIN_FILENO : -1, POLLIN, 0});
        std::vector<std::size_t> listening;
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
        {
            if (m_listenerRest[i] > now)
            {
                until(m_listenerRest[i]);
                continue;
            }
            listening.push_back(i);
            fds.push_back({m_listeners[i], POLLIN, 0});
        }
        const std::size_t firstStream = fds.size();
        for (auto& stream : m_streams)
        {
            fds.push_back({stream->fd, POLLIN, 0});
            if (stream->assembler.HasPartial())
                until(stream->assembler.LastByteTime() + GapTimeout());
        }

        int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents && SignalPending())
            break;
        if (fds[1].revents)
        {
            char discard[256];
            ssize_t got = ::read(STDIN_FILENO, discard, sizeof discard);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                break;
        }

        std::vector<SStream*> ended;
        for (std::size_t i = firstStream; i < fds.size() && !m_bStop; ++i)
        {
            SStream& stream = *m_streams[i - firstStream];
            if (!fds[i].revents)
                continue;
            bool alive = ReadStream(stream);
            alive = ServeFrames(stream) && alive;
            if (!alive && !stream.bPty)
                ended.push_back(&stream);
        }
        const auto later = Clock::now();
        for (auto& stream : m_streams)
        {
            Bytes dropped;
            if (stream->assembler.ExpireStale(later, GapTimeout(), dropped))
                m_log.Write(stream->name, "junk", dropped, "unfinished frame, dropped");
        }
        for (SStream* stream : ended)
        {
            ::close(stream->fd);
            std::erase_if(m_streams, [stream](const auto& s) { return s.get() == stream; });
        }
        // New connections last, since making room for one may close another.
        for (std::size_t k = 0; k < listening.size() && !m_bStop; ++k)
            if (fds[2 + k].revents & POLLIN)
                Accept(listening[k]);
    }
}

} // namespace draxosim
