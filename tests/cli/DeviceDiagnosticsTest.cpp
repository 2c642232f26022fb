// What a device command tells about the line: the line --trace prints for each frame (time stamp,
// direction, length, the decoded code, also inside a pass-through frame and in an error reply, the
// check's result and the bytes), the trace of a run, -q and -v, and the port a failure names.
#include "FrameTrace.h"
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using EEvent = CSerialComm::ETraceEvent;

struct STraceCase
{
    const char* name;
    EEvent event;
    std::vector<std::uint8_t> frame;
    std::uint32_t status;
    std::string line;
};

class FrameTraceLine : public testing::TestWithParam<STraceCase>
{
};

TEST_P(FrameTraceLine, DecodesTheFrame)
{
    const STraceCase& c = GetParam();
    EXPECT_EQ(FrameTrace::Line(c.event, c.frame.data(), c.frame.size(), c.status, 1.25), c.line);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, FrameTraceLine,
    testing::Values(
        STraceCase{"Request", EEvent::Sent, {0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}, 0,
                   "+1.250s sent 7 bytes, code 18 (get information): AA 06 10 01 12 B8 65"},
        STraceCase{"ReplyWithBadChecksum", EEvent::Received, {0xAA, 0x06, 0x10, 0x01, 0x0B, 0, 0},
                   COMM_CHECKSUM_ERROR,
                   "+1.250s received 7 bytes, code 11 (clear memory), checksum wrong: "
                   "AA 06 10 01 0B 00 00"},
        STraceCase{"ErrorReply",
                   EEvent::Received,
                   {0xAA, 0x08, 0x10, 0x01, 0x00, 0x21, 0x06, 0x12, 0x34},
                   6,
                   "+1.250s received 9 bytes, code 0 (error reply to code 33 (write system "
                   "attributes): device error 6), device error 6: AA 08 10 01 00 21 06 12 34"},
        STraceCase{"PassThrough",
                   EEvent::Sent,
                   {0xAA, 0x0D, 0x25, 0x05, 0x60, 0xAA, 0x06, 0x10, 0x01, 0x40, 0x11, 0x22, 0x33,
                    0x44},
                   0,
                   "+1.250s sent 14 bytes, code 96 (pass-through to the unit behind the master) "
                   "carrying code 64 (read I/O status): AA 0D 25 05 60 AA 06 10 01 40 11 22 33 44"},
        STraceCase{"UnknownCode", EEvent::Received, {0xAA, 0x06, 0x10, 0x01, 0x63, 1, 2}, 0,
                   "+1.250s received 7 bytes, code 99, ok: AA 06 10 01 63 01 02"},
        STraceCase{"CutShort", EEvent::Received, {0xAA, 0x02, 0x10}, COMM_CHECKSUM_ERROR,
                   "+1.250s received 3 bytes, too short to hold a code, checksum wrong: AA 02 10"},
        STraceCase{"NoReply", EEvent::NoReply, {}, COMM_TIMEOUT, "+1.250s no reply: time-out"}),
    [](const testing::TestParamInfo<STraceCase>& param) { return std::string(param.param.name); });

using devicetest::CDeviceEnv;

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// A request the simulator leaves unanswered once shows in the trace as it went: the frame, the
// missing reply, the same frame again and its reply; stdout holds only the result.
TEST(DeviceTrace, ShowsEveryAttemptOnStderr)
{
    zorve::test::CSimProcess sim({"--fault", "drop:18:1"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const CliResult traced = env.Run({"info", "--json", "--trace", "--port", sim.PtyLink()});
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    EXPECT_EQ(traced.out, env.Run({"info", "--json", "--port", sim.PtyLink()}).out);
    const std::string request = "sent 7 bytes, code 18 (get information): AA 06 10 01 12 B8 65";
    EXPECT_EQ(Count(traced.err, request), 3u) << traced.err;
    EXPECT_EQ(Count(traced.err, "no reply: time-out"), 1u) << traced.err;
    EXPECT_EQ(Count(traced.err, "received 25 bytes, code 18 (get information), ok: AA 18"), 2u)
        << traced.err;
    EXPECT_NE(traced.err.find("zorve-cli info: trace +"), std::string::npos) << traced.err;
}

// -q leaves only errors on stderr, -v adds where the link goes and every step.
TEST(DeviceVerbosity, QuietAndVerbose)
{
    zorve::test::CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const std::string file = env.BuildProject("small.json", "p.zrv");
    const CliResult quiet =
        env.Run({"transfer", file, "-q", "--backup", env.Str("kept"), "--port", sim.PtyLink()});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const CliResult verbose = env.Run({"info", "-v", "--port", sim.PtyLink()});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.err;
    EXPECT_EQ(verbose.err.rfind("zorve-cli info: port " + sim.PtyLink() + ", unit 1,1\n", 0), 0u)
        << verbose.err;
    EXPECT_GE(Count(verbose.err, "zorve-cli info: "), 2u) << verbose.err;
}
} // namespace


namespace
{
// A TCP port on the loopback that nothing listens on (bound once, then let go).
std::uint16_t ClosedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

// A refused connection names the host and port it was refused on, and the device's name for the
// unit at the other end is explained once.
TEST(DeviceFailures, ARefusedConnectionNamesHostAndPort)
{
    CDeviceEnv env;
    const std::string where = "127.0.0.1:" + std::to_string(ClosedPort());
    const CliResult result = env.Run({"info", "--port", "tcp:" + where});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("zorve-cli info: " + where + ": Error C05_06"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find(DeviceCommandTexts::KvxMasterMeans + where), std::string::npos)
        << result.err;
}
} // namespace
