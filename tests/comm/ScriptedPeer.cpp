/*
 * Builds link frames and plays the device end of a line for the tests. The constructor opens a
 * pseudo-terminal or a loopback listener and starts one thread, on which Run accepts TCP
 * connections one after another or goes straight to Serve for the terminal. Serve cuts the
 * incoming bytes into frames, records each one, asks the script for the answer and writes it back
 * piece by piece. The recorded requests and the connection count are shared with the test thread
 * under m_mx. The destructor signals m_nStop and joins the thread before it closes the
 * descriptors.
 */
#include "ScriptedPeer.h"

#include "DRAXOComm/SerialComm.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

Bytes MakeFrame(std::uint16_t wAddress, std::uint8_t byCode, const Bytes& data, bool bChecksum)
{
    Bytes f(5 + data.size());
    f[0] = FRAME_START;
    f[2] = static_cast<std::uint8_t>(wAddress >> 8);
    f[3] = static_cast<std::uint8_t>(wAddress & 0xFF);
    f[4] = byCode;
    std::copy(data.begin(), data.end(), f.begin() + 5);
    // The length counts itself, the address, the code, the data and the checksum, but not the
    // start byte: one data byte with a checksum gives 7 in a frame of 8 bytes. It must be set
    // before the checksum, which covers it, and as a single byte it allows at most 249 data bytes
    // with a checksum.
    f[1] = static_cast<std::uint8_t>(data.size() + (bChecksum ? 6 : 4));
    if (bChecksum)
    {
        std::uint16_t sum = 0;
        CSerialComm::CalculateChecksum(CHECKSUM_CRC16, f.data() + 1,
                                       static_cast<std::uint16_t>(f.size() - 1), &sum);
        // The checksum goes low byte first, unlike the address, which goes high byte first.
        f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
        f.push_back(static_cast<std::uint8_t>(sum >> 8));
    }
    return f;
}

Bytes ReplyTo(const Bytes& request, const Bytes& data)
{
    // The request must hold at least the five bytes up to and including the code.
    return MakeFrame(static_cast<std::uint16_t>(request[2] << 8 | request[3]), request[4], data);
}

Bytes ErrorReplyTo(const Bytes& request, std::uint8_t byError)
{
    return MakeFrame(static_cast<std::uint16_t>(request[2] << 8 | request[3]), 0,
                     {request[4], byError});
}

Bytes DataOf(const Bytes& frame)
{
    // Cuts five bytes in front and two behind, so the frame needs at least seven. A frame made
    // without a checksum would lose its last two data bytes.
    return Bytes(frame.begin() + 5, frame.end() - 2);
}

CScriptedPeer::CScriptedPeer(EMedium medium, Script script)
    : m_medium(medium), m_script(std::move(script))
{
    m_nStop = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (medium == EMedium::Pty)
    {
        m_nListen = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_nListen < 0 || ::grantpt(m_nListen) != 0 || ::unlockpt(m_nListen) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_strSlave = ::ptsname(m_nListen);
        // Holding the slave open keeps the master from reporting hang-ups between link opens.
        m_nSlaveKeep = ::open(m_strSlave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // Raw mode keeps the terminal from echoing, gathering lines or translating bytes, any of
        // which would change binary frames.
        termios tio{};
        ::tcgetattr(m_nSlaveKeep, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(m_nSlaveKeep, TCSANOW, &tio);
    }
    else
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        // The port in addr is still 0, so the kernel picks a free one and getsockname reads it
        // back.
        if (::bind(m_nListen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(m_nListen, 8) != 0 ||
            ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            throw std::runtime_error("no listener");
        m_wPort = ntohs(addr.sin_port);
        m_strSlave = "127.0.0.1";
    }
    // Started last, because Run uses the descriptors opened above.
    m_thread = std::thread([this] { Run(); });
}

CScriptedPeer::~CScriptedPeer()
{
    // An eventfd takes eight bytes. The event is never read back, so it stays readable: Serve
    // returns on it, and then Run does at its next poll.
    const std::uint64_t one = 1;
    (void)!::write(m_nStop, &one, sizeof one);
    m_thread.join();
    if (m_nSlaveKeep >= 0)
        ::close(m_nSlaveKeep);
    ::close(m_nListen);
    ::close(m_nStop);
}

std::vector<Bytes> CScriptedPeer::Requests() const
{
    std::lock_guard<std::mutex> lock(m_mx);
    return m_requests;
}

std::size_t CScriptedPeer::Connections() const
{
    std::lock_guard<std::mutex> lock(m_mx);
    return m_nConnections;
}

bool CScriptedPeer::WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(m_mx);
    // The count is tested before sleeping, so requests that came in earlier are enough to return
    // at once.
    return m_cv.wait_for(lock, timeout, [&] { return m_requests.size() >= n; });
}

void CScriptedPeer::Run()
{
    if (m_medium == EMedium::Pty)
    {
        Serve(m_nListen, false);
        return;
    }
    for (;;)
    {
        pollfd fds[2] = {{m_nListen, POLLIN, 0}, {m_nStop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents & POLLIN)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        // Without TCP_NODELAY the kernel could hold back a small piece and join it to the next,
        // undoing the split the script asked for.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        {
            std::lock_guard<std::mutex> lock(m_mx);
            ++m_nConnections;
        }
        Serve(fd, true);
        ::close(fd);
    }
}

void CScriptedPeer::Serve(int fd, bool bStream)
{
    // Keeps an unfinished frame between reads, and starts empty for each TCP connection.
    Bytes pending;
    for (;;)
    {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_nStop, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents & POLLIN)
            return;
        std::uint8_t buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
        {
            // On a socket, 0 bytes means the link has closed, and Run can accept the next
            // connection. On the terminal only a real read error ends the service.
            if (bStream || (n < 0 && errno != EAGAIN && errno != EINTR))
                return;
            continue;
        }
        pending.insert(pending.end(), buf, buf + n);
        for (;;)
        {
            while (!pending.empty() && pending[0] != FRAME_START)
                pending.erase(pending.begin());
            // Waits for the length byte and then for the whole frame: a length of 7 needs 8 bytes.
            if (pending.size() < 2 || pending.size() < static_cast<std::size_t>(pending[1]) + 1)
                break;
            const std::size_t len = static_cast<std::size_t>(pending[1]) + 1;
            Bytes request(pending.begin(), pending.begin() + static_cast<long>(len));
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(len));
            // The index is the request's place in the whole list, so it runs on across reconnects
            // and a script can tell a retry from the first try.
            std::size_t index = 0;
            {
                std::lock_guard<std::mutex> lock(m_mx);
                index = m_requests.size();
                m_requests.push_back(request);
            }
            m_cv.notify_all();
            // Called without the lock, so a script may itself call Requests. Waiting tests are
            // woken before this, so they may run before the answer is written.
            const std::vector<Bytes> pieces = m_script(request, index);
            for (std::size_t i = 0; i < pieces.size(); ++i)
            {
                // A slow device: each piece leaves on its own.
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                // The link may have closed already. MSG_NOSIGNAL turns that into a failed send
                // instead of a SIGPIPE that would end the test program.
                if (bStream)
                    (void)!::send(fd, pieces[i].data(), pieces[i].size(), MSG_NOSIGNAL);
                else
                    (void)!::write(fd, pieces[i].data(), pieces[i].size());
            }
        }
    }
}
