/*
 * Implements the server on signalfd, ppoll and pseudo-terminals, with one thread doing all the
 * work. CatchSignals, ListenTcp and OpenPty prepare descriptors, and Run then watches them until a
 * signal, the end of standard input or a poll failure stops it. In each pass bytes go from
 * ReadStream into the connection's assembler, ServeFrames handles what has been assembled, and
 * Flush later writes the replies whose time has come. Close only marks a connection through
 * endReason, and the next pass of Run erases it, so indexes and iterators stay valid within a
 * pass. CatchSignals belongs before Run, which otherwise has no descriptor on which to notice a
 * signal.
 */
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
#include <optional>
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

// The host opens one connection per exchange; connections beyond these are ones a client left
// open, and the longest idle of them makes room for a new one.
constexpr std::size_t kMaxConnections = 32;
// A resting listener is left out of the poll set for this long, so a lasting shortage costs about
// ten accept attempts a second instead of a busy loop.
constexpr std::chrono::milliseconds kListenerRest{100};
constexpr std::size_t kSendBuffer = 16 * 1024;

// Must run before any other call that may change errno, which is why the failure paths below take
// the text first and close descriptors afterwards.
std::string ErrnoText()
{
    return std::strerror(errno);
}

} // namespace

CServer::CServer(CLine& line, CFrameLog& log, std::uint32_t baud, bool exitWithStdin)
    : m_line(line), m_log(log), m_dwBaud(baud), m_bExitWithStdin(exitWithStdin)
{
}

CServer::~CServer()
{
    // A pty stream borrows its master from m_ptys, which closes it further down. Closing it here
    // as well would close the same number twice.
    for (auto& stream : m_streams)
        if (!stream->bPty && stream->fd >= 0)
            ::close(stream->fd);
    for (int fd : m_listeners)
        ::close(fd);
    for (auto& pty : m_ptys)
    {
        // Remove the link only while it still names our device.
        char target[4096];
        // readlink does not terminate its result, so the comparison uses the returned length. If
        // another process has since pointed the link at its own device, the names differ and the
        // link stays.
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
    // With SIGPIPE ignored, a write to a pipe or socket whose reader has gone returns EPIPE
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    // A parent that ignores these would hand the ignoring down, and ignored signals never reach
    // the descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    // A signal must be blocked to stay pending for the descriptor. Unblocked, its default action
    // would end the process before the loop saw it, and the destructor would not remove the pty
    // links.
    if (::sigprocmask(SIG_BLOCK, &set, nullptr) != 0)
    {
        error = ErrnoText();
        return false;
    }
    // Non-blocking, so that SignalPending can try a read at any time and get an error at once when
    // no signal is waiting.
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
    // The last colon separates the port, since an IPv6 host contains colons itself: "[::1]:5000"
    // gives the host "[::1]" and the port "5000". The brackets then come off, because getaddrinfo
    // takes the bare address.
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
    // Takes the first address that can be both bound and listened on. The reason of the latest
    // failure is kept, so when none works the error tells why the last one did not.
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
        // Marks the attempt as failed. Without this a closed descriptor number would look like a
        // listening socket after the loop.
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
    // Kept in step with m_listeners, as both are used with the same index. The clock's zero time
    // is already past, so the new listener is polled from the first pass.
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
    // lstat looks at the link itself, so a link left behind whose device is gone still counts as a
    // symlink and may be replaced. A regular file or directory at that path is refused, not
    // deleted.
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
        // Taken before close, which may overwrite errno.
        std::string why = ErrnoText();
        ::close(pty.master);
        return fail(why);
    }
    pty.device = name;
    // The slave is opened and made raw before the link exists, so a client that finds the device
    // through the link does not meet the terminal's default echo and line editing.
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

    // The stream uses both descriptors but does not own them: they stay open until the destructor
    // goes through m_ptys. Close leaves pty streams alone for the same reason.
    auto stream = std::make_unique<SStream>();
    stream->fd = pty.master;
    stream->name = "pty";
    stream->bPty = true;
    stream->ptySlave = pty.slave;
    m_streams.push_back(std::move(stream));
    m_ptys.push_back(pty);
    return true;
}

// Reads one pending signal if there is one. The stop flag is never cleared here, so once a signal
// has been seen every later call returns true as well.
bool CServer::SignalPending()
{
    signalfd_siginfo info;
    if (::read(m_signalFd, &info, sizeof info) == sizeof info)
        m_bStop = true;
    return m_bStop;
}



bool CServer::MakeRoom()
{
    // Bytes that have arrived but are not read yet may be a request: read and serve them first,
    // so that a client whose request waits is never taken for an idle one.
    for (auto& stream : m_streams)
    {
        SStream& s = *stream;
        // Streams with nothing waiting are skipped, as are those already closed or at the end of
        // their input. The rest get one read each, at most 4096 bytes, so making room stays short
        // even when a client keeps sending.
        int unread = 0;
        if (s.bPty || !s.endReason.empty() || s.bInputEnded ||
            ::ioctl(s.fd, FIONREAD, &unread) != 0 || unread == 0)
            continue;
        if (!ReadStream(s))
            Close(s, "the connection failed");
        else
            ServeFrames(s);
    }
    return CloseIdlest();
}

// A non-empty endReason is what marks a connection as closed, so the reason passed in must not be
// empty. A second call changes nothing and keeps the first reason. The entry stays in m_streams
// until Run erases it, which lets callers close while they walk the list.
void CServer::Close(SStream& stream, const std::string& reason)
{
    if (stream.bPty || !stream.endReason.empty())
        return;
    stream.endReason = reason;
    m_log.Write(stream.name, "close", {}, stream.peer + ": " + reason);
    ::close(stream.fd);
    // The kernel may give the same number to the next accepted client, so keeping it here could
    // make the destructor close somebody else's socket.
    stream.fd = -1;
}

// Takes every waiting client, not just one, and returns when accept4 reports that none is left.
// The argument is an index into m_listeners and m_listenerRest, not a descriptor.
void CServer::Accept(std::size_t listener)
{
    for (;;)
    {
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        int fd = ::accept4(m_listeners[listener], reinterpret_cast<sockaddr*>(&from), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            // The waiting client gave up or a signal interrupted the call. Neither says anything
            // about the clients behind it, so the loop goes on.
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
            {
                // The waiting client is still in the backlog. Once a connection has been closed
                // its descriptor is free, and the same accept is tried again.
                if (MakeRoom())
                    continue;
                m_listenerRest[listener] = Clock::now() + kListenerRest;
            }
            return;
        }
        // These stand for an address family that is neither IPv4 nor IPv6. The IPv6 size is also
        // large enough for IPv4 text.
        char host[INET6_ADDRSTRLEN] = "?";
        unsigned port = 0;
        if (from.ss_family == AF_INET6)
        {
            auto* in6 = reinterpret_cast<sockaddr_in6*>(&from);
            ::inet_ntop(AF_INET6, &in6->sin6_addr, host, sizeof host);
            port = ntohs(in6->sin6_port);
        }
        else if (from.ss_family == AF_INET)
        {
            auto* in4 = reinterpret_cast<sockaddr_in*>(&from);
            ::inet_ntop(AF_INET, &in4->sin_addr, host, sizeof host);
            port = ntohs(in4->sin_port);
        }
        const std::string peer = std::string(host) + ":" + std::to_string(port);
        // The newcomer has a descriptor but no entry in m_streams yet, so the test is for 32
        // reached, not exceeded: letting it in without making room would give 33.
        if (Connections() >= kMaxConnections && !MakeRoom())
        {
            // Every connection is a client with a request or replies under way: the newcomer
            // waits its turn (the host tries again) rather than take the place of one of them.
            m_log.Write("tcp", "close", {},
                        peer + ": refused, " + std::to_string(kMaxConnections) +
                            " connections busy");
            ::close(fd);
            continue;
        }
        // Without this the kernel may hold back a small reply until the client acknowledges the
        // one before, which would upset the times set in the queue.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // A small send buffer: a client that takes no replies fills it soon and then its own
        // queue, instead of parking megabytes in the kernel.
        int sendBuffer = static_cast<int>(kSendBuffer);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer, sizeof sendBuffer);
        auto stream = std::make_unique<SStream>();
        stream->fd = fd;
        stream->name = "tcp";
        stream->peer = peer;
        // Idle time counts from the accept. Left at the clock's zero time, a client that has just
        // connected would look like the longest idle of all.
        stream->lastActive = Clock::now();
        m_streams.push_back(std::move(stream));
        m_log.Write("tcp", "open", {},
                    peer + ", " + std::to_string(Connections()) + " connections");
    }
}

bool CServer::ReadStream(SStream& stream)
{
    std::uint8_t buffer[4096];
    ssize_t n;
    do
        n = ::read(stream.fd, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR);
    // The arrival time goes to the assembler too, where Run later reads it back as LastByteTime to
    // decide when an unfinished frame is too old.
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
    {
        // A TCP client that has closed its side may still wait for the replies to what it sent:
        // the connection ends once they are out.
        stream.bInputEnded = !stream.bPty;
        return true;
    }
    // Nothing to read just now, which happens when poll reported a state that has passed. The
    // connection is kept.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return true;
    // EIO on a pty master: no client; anything else ends a connection.
    return stream.bPty;
}



// Sends from the front of the queue and stops at the first reply that is not due, so order holds
// even if a later one is ready. The clock is read again for each step, so a reply that falls due
// while others are written goes out in the same call.
bool CServer::Flush(SStream& stream)
{
    bool flushed = false;
    while (!stream.queue.empty() && stream.queue.front().due <= Clock::now())
    {
        SOutgoing& out = stream.queue.front();
        const std::size_t left = out.bytes.size() - out.sent;
        ssize_t n = stream.bPty
                        ? ::write(stream.fd, out.bytes.data() + out.sent, left)
                        : ::send(stream.fd, out.bytes.data() + out.sent, left, MSG_NOSIGNAL);
        if (n > 0)
        {
            // A write may take only part of a reply. With 20 bytes left and 12 taken, sent moves
            // on by 12 and the next turn offers the other 8. The reference into the queue must not
            // be used after the pop.
            out.sent += static_cast<std::size_t>(n);
            stream.queuedBytes -= static_cast<std::size_t>(n);
            if (out.sent == out.bytes.size())
                stream.queue.pop_front();
            // The mark goes only when the queue is empty, not at the first byte taken, so a client
            // that reads in small sips does not produce a new log entry each time.
            if (stream.bHeld && stream.queue.empty())
                stream.bHeld = false;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Tried once in a call. If the terminal is still full after being emptied, the code below
        // leaves the reply queued instead of looping here.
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
            if (!stream.bHeld && !stream.bPty)
                m_log.Write(stream.name, "hold", {},
                            stream.peer + ": " + std::to_string(stream.queuedBytes) +
                                " bytes of replies queued, the client is not reading");
            stream.bHeld = true;
            return true; // the rest goes when the client makes room
        }
        if (!stream.bPty)
            return false;
        // A line that fails to take a reply loses it, as a wire would; the next may fare better.
        m_log.Write(stream.name, "drop", out.bytes,
                    std::string("not sent: ") + std::strerror(errno));
        // Takes off only what was not sent, as the sent part was subtracted when it went. For a
        // 20-byte reply that fails after 12 bytes, 12 went earlier and 8 go here.
        stream.queuedBytes -= out.bytes.size() - out.sent;
        stream.queue.pop_front();
    }
    return true;
}

void CServer::Run()
{
    while (!m_bStop)
    {
        // Closed connections go before the poll set is made: poll() refuses more entries than
        // the process may have descriptors.
        std::erase_if(m_streams, [](const auto& s) { return !s->endReason.empty(); });
        const auto now = Clock::now();
        // The earliest moment at which something must happen without new input: a listener's rest
        // ends, a reply falls due or an unfinished frame expires. Empty means the loop may sleep
        // until a descriptor wakes it.
        std::optional<Clock::time_point> wake;
        auto until = [&](Clock::time_point when)
        {
            if (!wake || when < *wake)
                wake = when;
        };

        std::vector<pollfd> fds;
        // The signal descriptor is always entry 0 and standard input entry 1. poll ignores an
        // entry of -1, so the second keeps its place when unused and listeners start at 2.
        fds.push_back({m_signalFd, POLLIN, 0});
        fds.push_back({m_bExitWithStdin ? STDIN_FILENO : -1, POLLIN, 0});
        // Maps poll entries back to listeners, since resting ones are left out. With two listeners
        // and the first resting, this holds {1}, entry 2 belongs to listener 1 and the streams
        // start at entry 3.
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
            // At the end of input a socket stays readable for good, so asking for POLLIN would
            // wake the loop without pause. Hang-ups and errors are reported even when no events
            // are asked for.
            short events = stream->bInputEnded ? 0 : POLLIN;
            if (!stream->queue.empty())
            {
                // Writability is asked for only when a reply is due. An idle socket is nearly
                // always writable, so asking earlier would end each wait at once.
                if (stream->queue.front().due <= now)
                    events |= POLLOUT;
                else
                    until(stream->queue.front().due);
            }
            fds.push_back({stream->fd, events, 0});
            if (stream->assembler.HasPartial())
                until(stream->assembler.LastByteTime() + GapTimeout());
        }

        timespec timeout{};
        if (wake)
        {
            // A moment already past gives zero, so poll only looks and returns. A wait of 1.5
            // seconds becomes 1 second and 500000000 nanoseconds.
            auto left = std::max(std::chrono::nanoseconds(0), *wake - now);
            timeout.tv_sec = static_cast<time_t>(left.count() / 1000000000);
            timeout.tv_nsec = static_cast<long>(left.count() % 1000000000);
        }
        int n = ::ppoll(fds.data(), fds.size(), wake ? &timeout : nullptr, nullptr);
        // An interrupted wait goes on with the pass: revents are still the zeros set above, so
        // only replies and frames that are due by time get attention.
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents && SignalPending())
            break;
        if (fds[1].revents)
        {
            // What arrives on standard input is thrown away; only its end or a real read error
            // stops the server. The read follows poll's report, so it does not wait for input.
            char discard[256];
            ssize_t got = ::read(STDIN_FILENO, discard, sizeof discard);
            if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                break;
        }

        // Entry i belongs to stream i - firstStream. This holds because streams are erased only at
        // the top of a pass and added only by Accept at its end.
        for (std::size_t i = firstStream; i < fds.size() && !m_bStop; ++i)
        {
            SStream& stream = *m_streams[i - firstStream];
            if (stream.bInputEnded)
            {
                if (fds[i].revents & (POLLHUP | POLLERR))
                    Close(stream, "closed by the client");
                continue;
            }
            // Hang-ups and errors go through a read as well, so bytes that arrived before the
            // failure are still served and the read itself tells whether the connection is over.
            if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
            {
                if (!ReadStream(stream))
                {
                    // Replies the client can no longer take go with it.
                    Close(stream, "the connection failed");
                    continue;
                }
                ServeFrames(stream);
            }
        }
        const auto later = Clock::now();
        for (auto& stream : m_streams)
        {
            if (!stream->endReason.empty())
                continue;
            if (!Flush(*stream))
            {
                // A client that has finished sending and no longer takes replies has simply left,
                // so the log does not call that a failure.
                Close(*stream,
                      stream->bInputEnded ? "closed by the client" : "the connection failed");
                continue;
            }
            // The replies still owed have all gone, including those with a later due time, so
            // nothing keeps a half-closed connection open.
            if (stream->bInputEnded && stream->queue.empty())
            {
                Close(*stream, "closed by the client");
                continue;
            }
            Bytes dropped;
            if (stream->assembler.ExpireStale(later, GapTimeout(), dropped))
                m_log.Write(stream->name, "junk", dropped, "unfinished frame, dropped");
        }
        // New connections last, since making room for one may close another.
        for (std::size_t k = 0; k < listening.size() && !m_bStop; ++k)
            if (fds[2 + k].revents & POLLIN)
                Accept(listening[k]);
    }
}

} // namespace draxosim
