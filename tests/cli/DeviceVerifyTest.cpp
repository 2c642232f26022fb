// transfer --verify: the project is read back and compared with what the file leaves on the
// DRAXO; only an equal project is a success, for one unit and for each of several.
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
using devicetest::CDeviceEnv;
using zorve::test::CSimProcess;
namespace Texts = DeviceCommandTexts;

// A DRAXO on TCP whose memory changes behind the host's back: requests that read the project
// (system attributes, program blocks) go to `reads`, every other one to `writes`. The host makes
// one connection per exchange, so each connection is routed by the code of its first frame.
class CSplitDevice
{
public:
    CSplitDevice(std::uint16_t writes, std::uint16_t reads) : m_writes(writes), m_reads(reads)
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listen, 8) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("cannot listen");
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~CSplitDevice()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }
    CSplitDevice(const CSplitDevice&) = delete;
    CSplitDevice& operator=(const CSplitDevice&) = delete;

    std::string Port() const { return "tcp:127.0.0.1:" + std::to_string(m_port); }

private:
    static int Connect(std::uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void Serve()
    {
        while (!m_stop)
        {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            Relay(client);
            ::close(client);
        }
    }

    // Reads the first five bytes (up to the code), picks the device, then passes bytes both
    // ways until either side closes.
    void Relay(int client)
    {
        unsigned char head[5];
        size_t got = 0;
        while (got < sizeof head)
        {
            const ssize_t n = ::read(client, head + got, sizeof head - got);
            if (n <= 0)
                return;
            got += static_cast<size_t>(n);
        }
        const bool read = head[4] == 34 || head[4] == 36;
        const int device = Connect(read ? m_reads : m_writes);
        if (device < 0 || ::write(device, head, sizeof head) != static_cast<ssize_t>(sizeof head))
            return;
        pollfd fds[2] = {{client, POLLIN, 0}, {device, POLLIN, 0}};
        char buffer[512];
        for (bool open = true; open && ::poll(fds, 2, 5000) > 0;)
        {
            for (int i = 0; i < 2 && open; ++i)
            {
                if (fds[i].revents == 0)
                    continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                open = n > 0 && ::write(fds[1 - i].fd, buffer, static_cast<size_t>(n)) == n;
            }
        }
        ::close(device);
    }

    std::uint16_t m_writes;
    std::uint16_t m_reads;
    int m_listen = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

TEST(DeviceVerify, AnEqualProjectIsVerified)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const std::string file = env.BuildProject("rich.json", "p.zrv");
    const CliResult result =
        env.Run({"transfer", file, "--verify", "--no-backup", "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.ends_with(std::string("zorve-cli transfer: ") + Texts::Verified + "\n"))
        << result.err;
}

TEST(DeviceVerify, AProjectChangedBehindOurBackFails)
{
    CSimProcess writes;
    CSimProcess reads;
    ASSERT_TRUE(writes.IsRunning() && reads.IsRunning()) << writes.Error() << reads.Error();
    CDeviceEnv env;
    const std::string file = env.BuildProject("small.json", "p.zrv");
    // The device that answers the reads holds the project with one setpoint moved.
    const std::string other = env.Str("other.zrv");
    ASSERT_EQ(env.Run({"dump", file}).exitCode, 0);
    std::string json = env.Run({"dump", file}).out;
    const size_t on = json.find("\"on\": ");
    ASSERT_NE(on, std::string::npos) << json;
    json.insert(on + 6, "1");
    WriteFileBytes(env.Path("other.json"), json);
    ASSERT_EQ(env.Run({"build", env.Str("other.json"), other}).exitCode, 0);
    ASSERT_EQ(env.Run({"transfer", other, "--no-backup", "--port", reads.PtyLink()}).exitCode, 0);

    CSplitDevice device(writes.TcpPort(), reads.TcpPort());
    const CliResult result =
        env.Run({"transfer", file, "--verify", "--no-backup", "--port", device.Port()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_NE(result.err.find(std::string("zorve-cli transfer: ") + Texts::VerifyDifference +
                              "Program "),
              std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(Texts::VerifyDiffers + std::string("1") + Texts::VerifyDifferenceOne),
              std::string::npos)
        << result.err;
    // Without --verify the same line reports success: nothing is read back.
    EXPECT_EQ(env.Run({"transfer", file, "--no-backup", "--port", device.Port()}).exitCode, 0);
}

TEST(DeviceVerify, EachOfSeveralUnitsIsVerified)
{
    CSimProcess sim({"--station", "2,5", "--station", "3,7", "--fault", "drop:36:3@3,7"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const std::string file = env.BuildProject("small.json", "p.zrv");
    const CliResult result = env.Run({"transfer", file, "--verify", "--no-backup", "--unit", "2,5",
                                      "--unit", "3,7", "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n') + 1),
              std::string("2,5") + Texts::UnitVerified + "\n");
    EXPECT_NE(result.out.find(std::string("3,7") + Texts::UnitFailed + Texts::VerifyReadFailed),
              std::string::npos)
        << result.out;
}
} // namespace
