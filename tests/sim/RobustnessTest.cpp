// Clients that misbehave must not take the simulator from the others: a client that stops reading
// its replies, one that sends without pause and never reads, and clients that open connections and
// leave them open. Each test first makes sure, from the simulator's log, that its scenario really
// happened (replies held back, a client dropped, connections closed to make room).
#include "Codes.h"
#include "Frame.h"
#include "RawLink.h"
#include "SimLog.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace draxosim;
using namespace simtest;
using zorve::test::CSimLog;
using zorve::test::CSimProcess;
using zorve::test::SSimEndpoints;

namespace
{

using Clock = std::chrono::steady_clock;

constexpr std::size_t kInfoReplySize = 25;
constexpr std::size_t kMaxConnections = 32; // what the simulator keeps

// A connection to the simulator, given up after three seconds (a listener nobody accepts from
// would otherwise hold connect() for minutes; a dropped handshake is tried again after one). A
// receive buffer, when given, is set before connecting so the window stays that small.
int Connect(std::uint16_t port, int receiveBuffer = 0)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    if (rc != 0 && errno == EINPROGRESS)
    {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&p, 1, 3000) == 1 &&
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
            rc = 0;
    }
    if (rc != 0)
    {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// How the simulator names this client in its log: "127.0.0.1:PORT".
std::string Peer(int fd)
{
    sockaddr_in local{};
    socklen_t length = sizeof local;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
    return "127.0.0.1:" + std::to_string(ntohs(local.sin_port));
}

// True when the simulator has closed the connection (end of stream or a reset) within the time.
bool ClosedByTheSimulator(int fd, std::chrono::milliseconds timeout)
{
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) != 1)
        return false;
    char byte;
    ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

// Reads until expected bytes have come, the stream ends or the time-out passes; the count read.
std::size_t Drain(int fd, std::size_t expected, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::size_t total = 0;
    char buffer[65536];
    while (total < expected)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) != 1)
            break;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n <= 0)
            break;
        total += static_cast<std::size_t>(n);
    }
    return total;
}

long StatusKb(pid_t pid, const std::string& field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    while (in >> key)
    {
        if (key == field + ":")
        {
            in >> value;
            return value;
        }
        in.ignore(4096, '\n');
    }
    return value;
}

std::size_t OpenDescriptors(pid_t pid)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd"))
        ++count;
    return count;
}

// User plus system CPU time of a process, in clock ticks.
long CpuTicks(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            utime = std::stol(field);
        if (i == 15)
            stime = std::stol(field);
    }
    return utime + stime;
}

Bytes InfoRequest()
{
    return BuildFrame(EChecksum::Crc16, 0x1001, kMsgGetInfo, {});
}

Bytes InfoRequests(std::size_t count)
{
    Bytes burst;
    const Bytes one = InfoRequest();
    for (std::size_t i = 0; i < count; ++i)
        burst.insert(burst.end(), one.begin(), one.end());
    return burst;
}

bool IsInfoReply(const SReceived& received)
{
    SFrame reply;
    const Bytes frame = received.Frame();
    return ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), reply) == EParse::Ok &&
           reply.byCode == kMsgGetInfo;
}

// A simulator on TCP only, with its log followed by the test.
struct SLoggedSim
{
    zorve::test::CTempDir dir;
    CSimProcess sim{{"--log", dir.File("sim.log")}, SSimEndpoints{true, false}};
    CSimLog log{dir.File("sim.log")};
};

// SIGCONT for a simulator the test stopped, also when an assertion leaves the test early.
struct SResume
{
    pid_t pid;
    ~SResume() { ::kill(pid, SIGCONT); }
};

} // namespace

TEST(SimRobustness, AClientThatStopsReadingHoldsUpNobodyAndLosesNothing)
{
    SLoggedSim s;
    ASSERT_TRUE(s.sim.IsRunning()) << s.sim.Error();
    const auto port = s.sim.TcpPort();

    // Requests in batches, replies left unread, until the simulator reports that the client's
    // replies no longer fit the line and wait in its queue.
    const int stalled = Connect(port, 4096);
    ASSERT_GE(stalled, 0);
    const std::string held = "tcp hold # " + Peer(stalled) + ":";
    const Bytes batch = InfoRequests(100);
    std::size_t sent = 0;
    while (s.log.Count(held) == 0 && sent < 20000)
    {
        ASSERT_EQ(::send(stalled, batch.data(), batch.size(), MSG_NOSIGNAL), ssize_t(batch.size()));
        sent += 100;
        ASSERT_TRUE(s.log.WaitForCount(" tcp rx ", sent, std::chrono::seconds(10)))
            << "the simulator did not take the requests";
    }
    ASSERT_EQ(s.log.Count(held), 1u) << "no reply was held back after " << sent << " requests";

    // Another client is served at once, again and again, while those replies wait.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(IsInfoReply(TcpExchange(port, InfoRequest(), std::chrono::seconds(3))))
            << "exchange " << i;

    // The stalled client is still there, and every reply it asked for reaches it once it reads.
    EXPECT_EQ(s.log.Count("tcp close # " + Peer(stalled)), 0u);
    EXPECT_EQ(Drain(stalled, sent * kInfoReplySize, std::chrono::seconds(10)),
              sent * kInfoReplySize);
    ::close(stalled);
}

TEST(SimRobustness, AClientThatNeverReadsIsDroppedWithoutStarvingOthersOrFillingMemory)
{
    SLoggedSim s;
    ASSERT_TRUE(s.sim.IsRunning()) << s.sim.Error();
    const auto port = s.sim.TcpPort();
    const long before = StatusKb(s.sim.Pid(), "VmRSS");

    // Requests as fast as loopback takes them, replies never read, until the simulator drops the
    // connection (a send fails) or the flood has gone on far too long.
    const int flooder = Connect(port, 4096);
    ASSERT_GE(flooder, 0);
    const std::string peer = Peer(flooder);
    std::atomic<bool> dropped{false};
    std::atomic<std::size_t> bytesSent{0};
    std::thread flood(
        [&]
        {
            timeval slice{0, 100000};
            ::setsockopt(flooder, SOL_SOCKET, SO_SNDTIMEO, &slice, sizeof slice);
            const Bytes burst = InfoRequests(8192);
            const auto end = Clock::now() + std::chrono::seconds(30);
            while (Clock::now() < end)
            {
                ssize_t n = ::send(flooder, burst.data(), burst.size(), MSG_NOSIGNAL);
                if (n > 0)
                    bytesSent += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                {
                    dropped = true;
                    return;
                }
            }
        });
    // Served while the flood goes on.
    const bool servedDuring =
        IsInfoReply(TcpExchange(port, InfoRequest(), std::chrono::seconds(3)));
    const bool droppedLogged =
        s.log.WaitFor("tcp close # " + peer + ": reply queue full", std::chrono::seconds(30));
    flood.join();
    ::close(flooder);

    ASSERT_TRUE(droppedLogged) << "the flooding client was never dropped";
    EXPECT_TRUE(dropped) << "the flooding client's connection stayed open";
    EXPECT_GE(s.log.Count("tcp hold # " + peer + ":"), 1u);
    EXPECT_GT(bytesSent.load(), 0u);
    EXPECT_TRUE(servedDuring) << "another client got no reply during the flood";
    EXPECT_TRUE(IsInfoReply(TcpExchange(port, InfoRequest(), std::chrono::seconds(3))));
    // The peak, not a sample: whatever the simulator held for the flood at its worst.
    EXPECT_LT(StatusKb(s.sim.Pid(), "VmHWM") - before, 16 * 1024)
        << "resident memory grew from " << before << " kB";
}

TEST(SimRobustness, AFloodOfIdleConnectionsClosesThoseThatNeverSentAFrame)
{
    SLoggedSim s;
    ASSERT_TRUE(s.sim.IsRunning()) << s.sim.Error();
    const auto port = s.sim.TcpPort();

    // A client that has made an exchange and keeps its connection for the next one, then idle
    // connections up to the limit and ten beyond it.
    const int keeper = Connect(port);
    ASSERT_GE(keeper, 0);
    ASSERT_TRUE(IsInfoReply(ExchangeOn(keeper, InfoRequest())));
    std::vector<int> idle;
    for (std::size_t i = 0; i < kMaxConnections + 9; ++i)
    {
        idle.push_back(Connect(port));
        ASSERT_GE(idle.back(), 0) << "connection " << i;
    }
    ASSERT_TRUE(s.log.WaitForCount(" tcp open ", kMaxConnections + 10, std::chrono::seconds(5)));

    // The ten idle the longest made room; the client with its exchange behind it stayed.
    EXPECT_EQ(s.log.Count("never sent a frame; closed to make room"), 10u);
    EXPECT_EQ(s.log.Count("tcp close # " + Peer(keeper)), 0u);
    for (std::size_t i = 0; i < idle.size(); ++i)
        EXPECT_EQ(ClosedByTheSimulator(idle[i], std::chrono::milliseconds(i < 10 ? 3000 : 0)),
                  i < 10)
            << "connection " << i;
    EXPECT_TRUE(IsInfoReply(ExchangeOn(keeper, InfoRequest())));
    for (int fd : idle)
        ::close(fd);
    ::close(keeper);
}

TEST(SimRobustness, ARequestWaitingBehindAFloodOfConnectionsIsServed)
{
    SLoggedSim s;
    ASSERT_TRUE(s.sim.IsRunning()) << s.sim.Error();
    const auto port = s.sim.TcpPort();

    // While the simulator is stopped, a client connects and sends its request, and forty idle
    // connections queue up behind it: on waking, the simulator takes them all in one go, and the
    // request has not been read when the idle ones need room.
    ASSERT_EQ(::kill(s.sim.Pid(), SIGSTOP), 0);
    SResume resume{s.sim.Pid()};
    const int client = Connect(port);
    ASSERT_GE(client, 0);
    const Bytes request = InfoRequest();
    ASSERT_EQ(::send(client, request.data(), request.size(), MSG_NOSIGNAL),
              ssize_t(request.size()));
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i)
    {
        idle.push_back(Connect(port));
        ASSERT_GE(idle.back(), 0) << "connection " << i;
    }
    ASSERT_EQ(::kill(s.sim.Pid(), SIGCONT), 0);

    // The request is already on its way; only the reply is awaited.
    const SReceived reply = ReceiveOn(client, std::chrono::seconds(5));
    EXPECT_TRUE(IsInfoReply(reply));
    ASSERT_TRUE(s.log.WaitForCount(" tcp open ", 41, std::chrono::seconds(5)));
    EXPECT_EQ(s.log.Count("tcp close # " + Peer(client)), 0u);
    EXPECT_EQ(s.log.Count("never sent a frame; closed to make room"), 41 - kMaxConnections);
    for (int fd : idle)
        ::close(fd);
    ::close(client);
}

TEST(SimRobustness, ConnectionsLeftOpenDoNotUseUpTheSimulator)
{
    SLoggedSim s;
    ASSERT_TRUE(s.sim.IsRunning()) << s.sim.Error();
    CSimProcess& sim = s.sim;
    // Few descriptors, so that running out of them is part of the test: the simulator must then
    // make room instead of spinning on a listener it cannot accept from.
    rlimit few{40, 40};
    ASSERT_EQ(::prlimit(sim.Pid(), RLIMIT_NOFILE, &few, nullptr), 0);

    std::vector<int> idle;
    for (int i = 0; i < 120; ++i)
    {
        int fd = Connect(sim.TcpPort());
        ASSERT_GE(fd, 0) << "connection " << i << ": " << std::strerror(errno);
        if (i % 2)
        {
            // Half of them leave a frame unfinished.
            const std::uint8_t torn[] = {0xAA, 0x20, 0x10};
            ASSERT_EQ(::send(fd, torn, sizeof torn, MSG_NOSIGNAL), 3);
        }
        idle.push_back(fd);
    }
    SReceived reply = TcpExchange(sim.TcpPort(), InfoRequest(), std::chrono::seconds(3));
    EXPECT_TRUE(IsInfoReply(reply)) << "a new client got no reply";
    // Every connection was taken in, and all but the last few made room for the next.
    EXPECT_TRUE(s.log.WaitForCount(" tcp open ", 121, std::chrono::seconds(5)));
    EXPECT_GE(s.log.Count("closed to make room"), 121 - kMaxConnections);

    // A loop that spins would burn nearly all of the next 300 ms.
    const long cpuBefore = CpuTicks(sim.Pid());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long cpuTicks = CpuTicks(sim.Pid()) - cpuBefore;
    EXPECT_LE(OpenDescriptors(sim.Pid()), 40u);
    EXPECT_LT(cpuTicks, ::sysconf(_SC_CLK_TCK) / 10) << "CPU ticks while idle";
    for (int fd : idle)
        ::close(fd);
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(SimRobustness, UnreadRepliesOnThePseudoTerminalDoNotStallTheSimulator)
{
    zorve::test::CTempDir dir;
    CSimProcess sim({"--log", dir.File("sim.log")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CSimLog log(dir.File("sim.log"));
    {
        // A client that asks and asks and never reads: the replies pile up on the line until the
        // simulator drops them.
        CPtyClient careless(sim.PtyLink());
        ASSERT_TRUE(careless.IsOpen());
        careless.Write(InfoRequests(4000));
        ASSERT_TRUE(log.WaitFor("replies nobody read, dropped", std::chrono::seconds(10)));
    }
    // A real line never holds the device's sending up; neither may the pseudo-terminal.
    EXPECT_TRUE(IsInfoReply(TcpExchange(sim.TcpPort(), InfoRequest(), std::chrono::seconds(3))));
    CPtyClient next(sim.PtyLink());
    EXPECT_TRUE(IsInfoReply(next.Exchange(InfoRequest(), std::chrono::seconds(3))));
}
