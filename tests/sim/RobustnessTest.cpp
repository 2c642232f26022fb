// Clients that misbehave must not take the simulator from the others: a client that sends without
// pause and never reads, and clients that open connections and leave them open.
#include "Codes.h"
#include "Frame.h"
#include "RawLink.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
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
using zorve::test::CSimProcess;
using zorve::test::SSimEndpoints;

namespace
{

using Clock = std::chrono::steady_clock;

// A connection to the simulator, given up after three seconds (a listener nobody accepts from
// would otherwise hold connect() for minutes; a dropped handshake is tried again after one).
int Connect(std::uint16_t port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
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

long ResidentKb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long value = -1;
    while (in >> key)
    {
        if (key == "VmRSS:")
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

} // namespace

TEST(SimRobustness, AClientThatNeverStopsSendingNeitherStarvesOthersNorFillsMemory)
{
    CSimProcess sim({}, SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const long before = ResidentKb(sim.Pid());

    // Requests as fast as loopback takes them, replies never read; until the simulator gives the
    // connection up or the flood has run long enough.
    std::atomic<bool> stop{false};
    std::thread flood(
        [&]
        {
            int fd = Connect(sim.TcpPort());
            if (fd < 0)
                return;
            timeval slice{0, 100000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &slice, sizeof slice);
            Bytes burst;
            for (int i = 0; i < 8192; ++i)
            {
                const Bytes one = InfoRequest();
                burst.insert(burst.end(), one.begin(), one.end());
            }
            const auto end = Clock::now() + std::chrono::seconds(5);
            while (!stop && Clock::now() < end)
            {
                ssize_t n = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    break;
            }
            ::close(fd);
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // let the flood get going

    // Served while the flood goes on: at worst the simulator waits a second for the flooding
    // client to take a reply before it gives that connection up.
    SReceived other = TcpExchange(sim.TcpPort(), InfoRequest(), std::chrono::milliseconds(2500));
    const long during = ResidentKb(sim.Pid());
    stop = true;
    flood.join();

    SFrame reply;
    const Bytes frame = other.Frame();
    ASSERT_EQ(ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), reply), EParse::Ok)
        << "the other client got no reply in " << other.elapsed.count() << " ms";
    EXPECT_EQ(reply.byCode, kMsgGetInfo);
    EXPECT_LT(during - before, 16 * 1024) << "resident memory grew from " << before << " kB";
    EXPECT_TRUE(sim.IsRunning());
}

TEST(SimRobustness, ConnectionsLeftOpenDoNotUseUpTheSimulator)
{
    CSimProcess sim({}, SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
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
    const long cpuBefore = CpuTicks(sim.Pid());
    SReceived reply = TcpExchange(sim.TcpPort(), InfoRequest(), std::chrono::seconds(3));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long cpuTicks = CpuTicks(sim.Pid()) - cpuBefore;

    EXPECT_FALSE(reply.Frame().empty()) << "a new client got no reply";
    EXPECT_LE(OpenDescriptors(sim.Pid()), 40u);
    // 300 ms and more of waiting; a loop that spins would burn nearly all of it.
    EXPECT_LT(cpuTicks, ::sysconf(_SC_CLK_TCK) / 10) << "CPU ticks while idle";
    for (int fd : idle)
        ::close(fd);
    EXPECT_EQ(sim.Stop(), 0);
}

TEST(SimRobustness, UnreadRepliesOnThePseudoTerminalDoNotStallTheSimulator)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    {
        // A client that asks and asks and never reads: the replies pile up on the line.
        CPtyClient careless(sim.PtyLink());
        ASSERT_TRUE(careless.IsOpen());
        Bytes burst;
        for (int i = 0; i < 4000; ++i)
        {
            const Bytes one = InfoRequest();
            burst.insert(burst.end(), one.begin(), one.end());
        }
        careless.Write(burst);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // A real line never holds the device's sending up; neither may the pseudo-terminal.
    SReceived tcp = TcpExchange(sim.TcpPort(), InfoRequest(), std::chrono::milliseconds(1500));
    EXPECT_FALSE(tcp.Frame().empty()) << "no reply over TCP in " << tcp.elapsed.count() << " ms";
    CPtyClient next(sim.PtyLink());
    SReceived pty = next.Exchange(InfoRequest(), std::chrono::milliseconds(1500));
    EXPECT_FALSE(pty.Frame().empty())
        << "no reply over the pty in " << pty.elapsed.count() << " ms";
}
