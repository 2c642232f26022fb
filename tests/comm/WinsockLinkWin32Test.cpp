// The link over Winsock, with a loopback peer that answers, stays silent, or is not there: the
// Windows transport's connect, send, receive and time-out, and the abort that ends its waits.
#include "DRAXOComm/SerialComm.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <ws2tcpip.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace
{
using Bytes = std::vector<std::uint8_t>;

// A tick this short keeps the waits for a silent peer brief; the abort test goes back to TICK_MS
// because it needs a long wait to cut short.
constexpr unsigned TEST_TICK_MS = 4;
// Eighteen bytes of reply data. ReplyTo turns them into a frame of 25 bytes whose length byte is
// 24.
const Bytes INFO = {'p', 'B', 3, 'E', 7, 0x80, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 1, 2};

Bytes ReplyTo(const Bytes& request, const Bytes& data)
{
    // The length byte counts itself, the three bytes echoed from the request, the data and the two
    // checksum bytes, but not FRAME_START: 18 + 6 = 24. The request must hold at least five bytes,
    // and the data at most 249 for the length to fit in one byte.
    Bytes f = {FRAME_START, static_cast<std::uint8_t>(data.size() + 6), request[2], request[3], request[4]};
    f.insert(f.end(), data.begin(), data.end());
    std::uint16_t sum = 0;
    // The checksum skips FRAME_START and starts at the length byte. It has to be taken before its
    // own two bytes are appended; for INFO it covers 22 bytes.
    CSerialComm::CalculateChecksum(CHECKSUM_CRC16, f.data() + 1, static_cast<std::uint16_t>(f.size() - 1), &sum);
    // Low byte first, then the high one.
    f.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    f.push_back(static_cast<std::uint8_t>(sum >> 8));
    return f;
}

// One listening socket on 127.0.0.1; every request frame it gets is kept, and answered with the
// information reply unless the peer is silent.
class CLoopbackPeer
{
public:
    // The port is left at zero, so bind picks a free one and getsockname reads back which. The
    // socket is listening before the constructor returns, so a test can connect at once.
    explicit CLoopbackPeer(bool bAnswer) : m_bAnswer(bAnswer)
    {
        WSADATA data{};
        ::WSAStartup(MAKEWORD(2, 2), &data);
        m_listen = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int len = sizeof addr;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::listen(m_listen, 8);
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &len);
        m_wPort = ntohs(addr.sin_port);
        // Started last, because Serve uses the listening socket from its first line.
        m_thread = std::thread([this] { Serve(); });
    }
    ~CLoopbackPeer()
    {
        // Closing the listening socket is what gets Serve out of a blocking accept. The join then
        // waits for a connection still being served, which ends when the link's side closes; the
        // tests declare comm after the peer, so comm is destroyed first.
        m_bStop = true;
        ::closesocket(m_listen);
        m_thread.join();
        ::WSACleanup();
    }

    std::uint16_t Port() const { return m_wPort; }
    std::size_t Requests() const
    {
        // Serve appends from its own thread, so even reading the size takes the lock.
        std::lock_guard lock(m_mutex);
        return m_requests.size();
    }
    bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const
    {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (Requests() < n && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(5ms);
        // Counted once more after the loop, so a request that came in during the last sleep is not
        // missed.
        return Requests() >= n;
    }

private:
    void Serve()
    {
        while (!m_bStop)
        {
            const SOCKET s = ::accept(m_listen, nullptr, nullptr);
            if (s == INVALID_SOCKET)
                return;
            // One exchange per connection, as the link makes them.
            Bytes frame;
            std::uint8_t buf[512];
            for (;;)
            {
                const int n = ::recv(s, reinterpret_cast<char*>(buf), sizeof buf, 0);
                // Zero means the link closed its side, a negative value that the receive failed;
                // both end this connection and Serve accepts the next.
                if (n <= 0)
                    break;
                frame.insert(frame.end(), buf, buf + n);
                // TCP may deliver a frame in pieces, so bytes gather until the length byte is
                // satisfied. It leaves out the start byte, hence the strict comparison: a length
                // of 24 needs 25 bytes.
                if (frame.size() >= 2 && frame.size() > frame[1])
                {
                    {
                        std::lock_guard lock(m_mutex);
                        // Kept before the answer goes out, so a test that has its reply already
                        // finds the request counted.
                        m_requests.push_back(frame);
                    }
                    if (m_bAnswer)
                    {
                        const Bytes reply = ReplyTo(frame, INFO);
                        ::send(s, reinterpret_cast<const char*>(reply.data()), static_cast<int>(reply.size()), 0);
                    }
                    frame.clear();
                }
            }
            ::closesocket(s);
        }
    }

    bool m_bAnswer;
    SOCKET m_listen = INVALID_SOCKET;
    std::uint16_t m_wPort = 0;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_mutex;
    std::vector<Bytes> m_requests;
    std::thread m_thread;
};

std::uint32_t RunRequest(CSerialComm& comm, std::uint8_t* pReply = nullptr, std::uint32_t dwMax = 0,
                         std::uint32_t* pdwLen = nullptr)
{
    // A request that cannot be started gives a non-zero code, returned at once because there is
    // nothing to wait for.
    if (const std::uint32_t st = comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, pReply, dwMax, pdwLen))
        return st;
    std::uint32_t st = COMM_BUSY;
    // WaitForCompletion may give up after its second, so the status decides when the request is
    // over, not the wait.
    while ((st = comm.GetCommunicationStatusOfDll()) == COMM_BUSY)
        comm.WaitForCompletion(1s);
    // The result is copied to st first; this puts the code back to idle for the next request on
    // the same object.
    comm.m_dwCommErrorCode = COMM_IDLE;
    return st;
}

void PointAt(CSerialComm& comm, std::uint16_t wPort)
{
    comm.SetTickMs(TEST_TICK_MS);
    comm.m_bSocketMode = true;
    comm.m_strIPAddress = "127.0.0.1";
    comm.m_wIPPort = wPort;
}
} // namespace

TEST(WinsockLink, GetInfoReturnsTheReplyData)
{
    CLoopbackPeer peer(true);
    CSerialComm comm;
    PointAt(comm, peer.Port());
    std::uint8_t reply[255] = {};
    std::uint32_t len = 0;
    ASSERT_EQ(RunRequest(comm, reply, sizeof reply, &len), COMM_OK);
    EXPECT_EQ(Bytes(reply, reply + len), INFO);
    // One request on the wire: the answer was accepted at the first attempt.
    EXPECT_EQ(peer.Requests(), 1u);
}

TEST(WinsockLink, SilentPeerTimesOutAfterThreeAttempts)
{
    CLoopbackPeer peer(false);
    CSerialComm comm;
    PointAt(comm, peer.Port());
    // The connection itself succeeds here, so the result is a time-out and not the COMM_IO_ERROR
    // of a missing peer.
    EXPECT_EQ(RunRequest(comm), COMM_TIMEOUT);
    EXPECT_EQ(peer.Requests(), 3u);
}

TEST(WinsockLink, AbortEndsTheWaitAndStaysUntilReset)
{
    CLoopbackPeer peer(false);
    CSerialComm comm;
    PointAt(comm, peer.Port());
    comm.SetTickMs(TICK_MS); // a wait of almost 3 s that the abort must cut short
    ASSERT_EQ(comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, nullptr, 0, nullptr), 0u);
    // The abort must hit the wait for the reply, so the request has to have reached the peer
    // first.
    ASSERT_TRUE(peer.WaitForRequests(1, 5s));
    const auto t0 = std::chrono::steady_clock::now();
    comm.AbortCommunication();
    EXPECT_TRUE(comm.WaitForCompletion(2s));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    EXPECT_EQ(comm.GetCommunicationStatusOfDll(), COMM_ABORTED);
    // Clearing the code alone does not lift the abort: the next request still ends as
    // COMM_ABORTED, and the peer's count stays at one.
    comm.m_dwCommErrorCode = COMM_IDLE;
    EXPECT_EQ(RunRequest(comm), COMM_ABORTED);
    EXPECT_EQ(peer.Requests(), 1u) << "nothing goes out while the abort stands";
}

TEST(WinsockLink, NoPeerOrNoAddressGives35)
{
    struct Case
    {
        const char* what;
        const char* address;
    };
    // A port nobody listens on: the peer is made and gone again, so the port was free a moment ago.
    std::uint16_t wClosed = 0;
    {
        CLoopbackPeer gone(false);
        wClosed = gone.Port();
    }
    for (const Case& c : {Case{"nobody listens", "127.0.0.1"}, Case{"no address", ""}})
    {
        SCOPED_TRACE(c.what);
        CSerialComm comm;
        PointAt(comm, wClosed);
        // Replaces the loopback address set by PointAt, so the second case runs with no address at
        // all.
        comm.m_strIPAddress = c.address;
        EXPECT_EQ(RunRequest(comm), COMM_IO_ERROR);
    }
}
