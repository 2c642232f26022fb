/*
 * Implements the same server on Winsock, for TCP only. Ctrl-C and the end of standard input arrive
 * on other threads, which set one shared flag, and Run looks at that flag after each wait of at
 * most a tenth of a second. A pass reads the ready sockets, serves the frames they complete,
 * writes the replies that are due and accepts new clients last. Closing marks a connection through
 * endReason and leaves its entry for the next pass to erase. The constructor starts Winsock, so
 * the object must exist before any socket call and outlive the sockets it holds.
 */
#include "Server.h"

#include "Texts.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

namespace draxosim
{
namespace
{

// The host opens one connection per exchange; connections beyond these are ones a client left
// open, and the longest idle of them makes room for a new one.
constexpr std::size_t kMaxConnections = 32;
// Kept small so that a client that stops reading is noticed soon: its replies then pile up in its
// own queue, where they are counted, and not in the system's buffers.
constexpr std::size_t kSendBuffer = 16 * 1024;
// The longest one wait sleeps before it looks at the stop flag again.
constexpr int kStopCheckMs = 100;

// Set from the console handler and the standard input thread and read by the loop, hence atomic.
// It belongs to the process, not to one server, so CatchSignals resets it.
std::atomic<bool> g_stop{false};

// Windows calls this on a thread of its own, so it only sets the flag and leaves the sockets to
// the loop. For Ctrl-C, returning TRUE keeps the default handler from ending the process on the
// spot.
BOOL WINAPI OnConsoleEvent(DWORD type)
{
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT)
    {
        g_stop = true;
        return TRUE;
    }
    return FALSE;
}

std::string SocketErrorText(int error)
{
    // FormatMessageA allocates the buffer itself, so the text is copied and then given back with
    // LocalFree. An error number the system has no text for comes out as "error " and the number.
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                         FORMAT_MESSAGE_IGNORE_INSERTS,
                                     nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<char*>(&text), 0,
                                     nullptr);
    std::string out = n > 0 && text ? std::string(text, n) : "error " + std::to_string(error);
    if (text)
        ::LocalFree(text);
    // System messages end in a full stop and a line break, which would break up the one-line
    // errors built from them: "Access is denied.\r\n" becomes "Access is denied".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == '.'))
        out.pop_back();
    return out;
}

// Call this before closesocket or any other Winsock call, which may replace the last error.
std::string LastSocketError()
{
    return SocketErrorText(::WSAGetLastError());
}

// Winsock handles fit the descriptor fields the server keeps.
SOCKET S(int fd)
{
    // The -1 of a closed stream turns into INVALID_SOCKET here, as both have all bits set.
    return static_cast<SOCKET>(fd);
}

} // namespace

CServer::CServer(CLine& line, CFrameLog& log, std::uint32_t baud, bool exitWithStdin)
    : m_line(line), m_log(log), m_dwBaud(baud), m_bExitWithStdin(exitWithStdin)
{
    // Asks for Winsock 2.2. Name lookup and sockets fail until this has run, and WSACleanup in the
    // destructor is its counterpart.
    WSADATA data{};
    ::WSAStartup(MAKEWORD(2, 2), &data);
}

// Sockets are closed while Winsock is still running, so the cleanup comes last. Streams closed
// earlier have -1 and are skipped.
CServer::~CServer()
{
    for (auto& stream : m_streams)
        if (stream->fd >= 0)
            ::closesocket(S(stream->fd));
    for (int fd : m_listeners)
        ::closesocket(S(fd));
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    ::WSACleanup();
}

bool CServer::CatchSignals(std::string&)
{
    // A stop left over from an earlier run in the same process would otherwise end this one after
    // its first wait.
    g_stop = false;
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    // WSAPoll takes sockets only, so a separate thread waits on standard input. It touches nothing
    // but the global flag and captures no server, which is why it can be detached and may still
    // sit in fread after the server is gone.
    if (m_bExitWithStdin)
    {
        // The end of standard input ends the run, as on other systems.
        std::thread([] {
            char discard[256];
            while (std::fread(discard, 1, sizeof discard, stdin) > 0)
            {
            }
            g_stop = true;
        }).detach();
    }
    return true;
}

bool CServer::ListenTcp(const std::string& hostPort, std::string& line, std::string& error)
{
    // Splits at the last colon because an IPv6 address has colons of its own: "[::1]:5000" gives
    // "[::1]" and "5000", and the brackets are then removed for getaddrinfo.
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
        error = texts::kCannotListen + hostPort + ": " + SocketErrorText(rc);
        return false;
    }
    SOCKET fd = INVALID_SOCKET;
    std::string reason = "no address";
    // Goes through the addresses until one can be bound and listened on. After a failure fd
    // returns to INVALID_SOCKET, so the test behind the loop cannot mistake a closed socket for a
    // listener.
    for (addrinfo* a = found; a; a = a->ai_next)
    {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd == INVALID_SOCKET)
        {
            reason = LastSocketError();
            continue;
        }
        // Windows lets a second listener share a port with SO_REUSEADDR; refuse that instead.
        BOOL one = TRUE;
        ::setsockopt(fd, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&one), sizeof one);
        // The listener must not block: Accept calls accept until it fails, and on a blocking
        // socket the last call would hold up the whole loop.
        u_long nonBlocking = 1;
        if (::ioctlsocket(fd, FIONBIO, &nonBlocking) == 0 &&
            ::bind(fd, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0 && ::listen(fd, SOMAXCONN) == 0)
            break;
        reason = LastSocketError();
        ::closesocket(fd);
        fd = INVALID_SOCKET;
    }
    ::freeaddrinfo(found);
    if (fd == INVALID_SOCKET)
    {
        error = texts::kCannotListen + hostPort + ": " + reason;
        return false;
    }
    sockaddr_storage bound{};
    int length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    unsigned actual = bound.ss_family == AF_INET6
                          ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                          : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    m_listeners.push_back(static_cast<int>(fd));
    // One entry per listener, at the same index. The clock's zero time lies in the past, so the
    // listener is polled straight away.
    m_listenerRest.push_back(Clock::time_point{});
    line = "tcp " + hostPort.substr(0, colon) + ":" + std::to_string(actual);
    return true;
}

// Always fails with a message that names the option to use instead, and leaves the line argument
// untouched.
bool CServer::OpenPty(const std::string& link, std::string&, std::string& error)
{
    error = "pseudo-terminals are not available on Windows (" + link + "); use --tcp";
    return false;
}

// Copies the global flag into the member that the loops in Run test. Nothing here clears it, so a
// stop once seen stays.
bool CServer::SignalPending()
{
    if (g_stop)
        m_bStop = true;
    return m_bStop;
}

bool CServer::MakeRoom()
{
    // Bytes that have arrived but are not read yet may be a request: read and serve them first,
    // so that a client whose request waits is never taken for an idle one.
    for (auto& stream : m_streams)
    {
        // Each open stream with bytes waiting gets a single read of at most 4096 bytes. Closing
        // one inside this loop is fine, since Close does not remove it from m_streams.
        SStream& s = *stream;
        u_long unread = 0;
        if (!s.endReason.empty() || s.bInputEnded || ::ioctlsocket(S(s.fd), FIONREAD, &unread) != 0 ||
            unread == 0)
            continue;
        if (!ReadStream(s))
            Close(s, "the connection failed");
        else
            ServeFrames(s);
    }
    return CloseIdlest();
}

// The reason must not be empty, because a non-empty endReason is the mark of a closed connection.
// Later calls return early, so the socket is closed once and the first reason stays.
void CServer::Close(SStream& stream, const std::string& reason)
{
    if (!stream.endReason.empty())
        return;
    stream.endReason = reason;
    m_log.Write(stream.name, "close", {}, stream.peer + ": " + reason);
    ::closesocket(S(stream.fd));
    // Windows may reuse the handle for a new client. Forgetting it here keeps the destructor from
    // closing that client's socket.
    stream.fd = -1;
}

// Empties the backlog of one listener, given by its index, and returns once accept has no more
// clients to hand over.
void CServer::Accept(std::size_t listener)
{
    for (;;)
    {
        sockaddr_storage from{};
        int length = sizeof from;
        const SOCKET fd = ::accept(S(m_listeners[listener]), reinterpret_cast<sockaddr*>(&from), &length);
        if (fd == INVALID_SOCKET)
        {
            const int err = ::WSAGetLastError();
            // The client reset its connection before it was accepted, or the call was interrupted.
            // Others may still be waiting behind it.
            if (err == WSAECONNRESET || err == WSAEINTR)
                continue;
            // Out of sockets or buffers. If a connection can be given up, the accept is tried
            // again; if not, the listener rests for 100 ms, since the client still waiting would
            // otherwise wake the poll at once.
            if (err == WSAEMFILE || err == WSAENOBUFS)
            {
                if (MakeRoom())
                    continue;
                m_listenerRest[listener] = Clock::now() + std::chrono::milliseconds(100);
            }
            return;
        }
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
        // The new client is not in m_streams yet, so with 32 connections open it would be the
        // 33rd. Either an old one makes way or the newcomer is closed, and the loop turns to the
        // next in the backlog.
        if (Connections() >= kMaxConnections && !MakeRoom())
        {
            m_log.Write("tcp", "close", {},
                        peer + ": refused, " + std::to_string(kMaxConnections) + " connections busy");
            ::closesocket(fd);
            continue;
        }
        // All connections share one thread, so a recv or send that waited for one client would
        // stop the others.
        u_long nonBlocking = 1;
        ::ioctlsocket(fd, FIONBIO, &nonBlocking);
        // Sends small replies at once instead of holding them until the client acknowledges
        // earlier data.
        BOOL one = TRUE;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
        int sendBuffer = static_cast<int>(kSendBuffer);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&sendBuffer), sizeof sendBuffer);
        auto stream = std::make_unique<SStream>();
        stream->fd = static_cast<int>(fd);
        stream->name = "tcp";
        stream->peer = peer;
        // Starts the idle time at the accept, so a client that has not sent anything yet does not
        // seem idle since the clock's zero time.
        stream->lastActive = Clock::now();
        m_streams.push_back(std::move(stream));
        m_log.Write("tcp", "open", {}, peer + ", " + std::to_string(Connections()) + " connections");
    }
}

bool CServer::ReadStream(SStream& stream)
{
    // The buffer bounds one call. What is left stays in the socket, which is still readable at the
    // next pass, so a busy client takes turns with the others.
    std::uint8_t buffer[4096];
    const int n = ::recv(S(stream.fd), reinterpret_cast<char*>(buffer), sizeof buffer, 0);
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
        // A client that has closed its side may still wait for the replies to what it sent.
        stream.bInputEnded = true;
        return true;
    }
    // Having nothing to read is normal on a non-blocking socket and keeps the connection. For any
    // other error the caller gets false and closes it.
    return ::WSAGetLastError() == WSAEWOULDBLOCK;
}

// Works strictly from the front of the queue, so a reply not yet due also holds back those behind
// it. False means that the connection is lost, and whatever is still queued goes with it.
bool CServer::Flush(SStream& stream)
{
    while (!stream.queue.empty() && stream.queue.front().due <= Clock::now())
    {
        SOutgoing& out = stream.queue.front();
        const std::size_t left = out.bytes.size() - out.sent;
        const int n = ::send(S(stream.fd), reinterpret_cast<const char*>(out.bytes.data() + out.sent),
                             static_cast<int>(left), 0);
        if (n > 0)
        {
            // send may take less than it was offered: of 20 bytes it might take 12, and the next
            // turn starts at byte 12 with 8 left. The front entry is popped only when complete,
            // and the reference to it is dead after that.
            out.sent += static_cast<std::size_t>(n);
            stream.queuedBytes -= static_cast<std::size_t>(n);
            if (out.sent == out.bytes.size())
                stream.queue.pop_front();
            if (stream.bHeld && stream.queue.empty())
                stream.bHeld = false;
            continue;
        }
        if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK)
        {
            if (!stream.bHeld)
                m_log.Write(stream.name, "hold", {},
                            stream.peer + ": " + std::to_string(stream.queuedBytes) +
                                " bytes of replies queued, the client is not reading");
            // Stays set until the queue has emptied, so one stall is logged once however many
            // times the send is tried again.
            stream.bHeld = true;
            return true; // the rest goes when the client makes room
        }
        return false;
    }
    return true;
}

void CServer::Run()
{
    while (!m_bStop)
    {
        // The only place in the loop where streams leave the list. It runs before the poll array
        // is built, so closed streams with handle -1 are not polled.
        std::erase_if(m_streams, [](const auto& s) { return !s->endReason.empty(); });
        const auto now = Clock::now();
        std::optional<Clock::time_point> wake;
        auto until = [&](Clock::time_point when)
        {
            if (!wake || when < *wake)
                wake = when;
        };

        std::vector<WSAPOLLFD> fds;
        // Resting listeners have no poll entry, so this tells which listener an entry stands for.
        // Entry k belongs to listener listening[k], and the streams follow from firstStream on.
        std::vector<std::size_t> listening;
        for (std::size_t i = 0; i < m_listeners.size(); ++i)
        {
            if (m_listenerRest[i] > now)
            {
                until(m_listenerRest[i]);
                continue;
            }
            listening.push_back(i);
            fds.push_back({S(m_listeners[i]), POLLRDNORM, 0});
        }
        const std::size_t firstStream = fds.size();
        for (auto& stream : m_streams)
        {
            // A socket at its end of input is always readable and would wake every wait. With no
            // events asked for, hang-ups and errors are still reported.
            short events = stream->bInputEnded ? 0 : POLLRDNORM;
            if (!stream->queue.empty())
            {
                // Asks for writability only once the front reply is due; before that its due time
                // limits the wait, because a writable socket would end it at once.
                if (stream->queue.front().due <= now)
                    events |= POLLWRNORM;
                else
                    until(stream->queue.front().due);
            }
            fds.push_back({S(stream->fd), events, 0});
            if (stream->assembler.HasPartial())
                until(stream->assembler.LastByteTime() + GapTimeout());
        }

        // The wait always has a limit, even with nothing due, because setting the stop flag does
        // not wake WSAPoll.
        int timeoutMs = kStopCheckMs;
        if (wake)
        {
            // Rounded up, so that 0.4 ms left waits 1 ms; rounding down to 0 would spin until the
            // reply is due. The clamp turns a time already past into 0 and 30000 ms into 100, and
            // longer waits are made up of several passes.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count();
            timeoutMs = static_cast<int>(std::clamp<long long>(left, 0, kStopCheckMs));
        }
        // WSAPoll rejects an empty array, which would end the loop, so with nothing to watch the
        // thread just sleeps.
        if (fds.empty())
            ::Sleep(static_cast<DWORD>(timeoutMs));
        else if (::WSAPoll(fds.data(), static_cast<ULONG>(fds.size()), timeoutMs) == SOCKET_ERROR)
            break;
        if (SignalPending())
            break;

        // Positions in fds and m_streams match here, since closing only marks a stream and new
        // ones are added after this loop.
        for (std::size_t i = firstStream; i < fds.size() && !m_bStop; ++i)
        {
            SStream& stream = *m_streams[i - firstStream];
            if (stream.bInputEnded)
            {
                if (fds[i].revents & (POLLHUP | POLLERR))
                    Close(stream, "closed by the client");
                continue;
            }
            // A hang-up or error also leads to a read, which delivers bytes that came in before it
            // and then shows whether the connection has failed.
            if (fds[i].revents & (POLLRDNORM | POLLHUP | POLLERR))
            {
                if (!ReadStream(stream))
                {
                    Close(stream, "the connection failed");
                    continue;
                }
                ServeFrames(stream);
            }
        }
        // Taken after the reads, so a frame completed in this pass is no longer partial when the
        // age of unfinished ones is checked.
        const auto later = Clock::now();
        for (auto& stream : m_streams)
        {
            if (!stream->endReason.empty())
                continue;
            if (!Flush(*stream))
            {
                // Once the client has ended its sending side, a failed send means it has gone
                // altogether, and the log says so instead of reporting a failure.
                Close(*stream, stream->bInputEnded ? "closed by the client" : "the connection failed");
                continue;
            }
            // A half-closed connection is kept while replies are queued, even ones due later, and
            // ends as soon as the last has been sent.
            if (stream->bInputEnded && stream->queue.empty())
            {
                Close(*stream, "closed by the client");
                continue;
            }
            Bytes dropped;
            if (stream->assembler.ExpireStale(later, GapTimeout(), dropped))
                m_log.Write(stream->name, "junk", dropped, "unfinished frame, dropped");
        }
        // Comes last because Accept appends to m_streams and may close others, which would upset
        // the pairing with the poll entries used above.
        for (std::size_t k = 0; k < listening.size() && !m_bStop; ++k)
            if (fds[k].revents & POLLRDNORM)
                Accept(listening[k]);
    }
}

} // namespace draxosim
