// Opening the medium: device paths, missing and busy ports, settings failures, TCP refusals.
#include "LinkHelpers.h"
#include "ScriptedPeer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

using EMedium = CScriptedPeer::EMedium;

// Port numbers count from one and ttyS names from zero, so port 4 is /dev/ttyS3. An explicit path
// replaces only its own entry: port 2 keeps its default after port 3 is changed.
TEST(ComPortTable, DefaultsToTtySAndTakesExplicitPaths)
{
    CSerialComm comm;
    EXPECT_EQ(comm.GetComPortDevice(1), "/dev/ttyS0");
    EXPECT_EQ(comm.GetComPortDevice(4), "/dev/ttyS3");
    comm.SetComPortDevice(3, "/dev/ttyUSB0");
    EXPECT_EQ(comm.GetComPortDevice(3), "/dev/ttyUSB0");
    EXPECT_EQ(comm.GetComPortDevice(2), "/dev/ttyS1");
}

TEST(ComPort, MissingDeviceGives36AndKeepsTheReason)
{
    CSerialComm comm;
    comm.SetComPortDevice(1, "/dev/zorve-no-such-port");
    // The status says only that the open failed. ENOENT is what tells a missing device from a path
    // that exists but is no terminal, which gives the same status.
    EXPECT_EQ(comm.InitializeCommMode(), COMM_PORT_OPEN_FAILED);
    EXPECT_FALSE(comm.IsPortOpen());
    EXPECT_EQ(comm.GetLastErrno(), ENOENT);
    EXPECT_EQ(comm.GetLastDevicePath(), "/dev/zorve-no-such-port");
}

TEST(ComPort, SecondOpenerGives37)
{
    CScriptedPeer peer(EMedium::Pty,
                       [](const Bytes&, std::size_t) { return std::vector<Bytes>{}; });
    CSerialComm first;
    CSerialComm second;
    ASSERT_EQ(first.OpenCOMPortPath(peer.DevicePath()), COMM_OK);
    // Both links live in one process, so the refusal has to work between two openers of the same
    // process too.
    EXPECT_EQ(second.OpenCOMPortPath(peer.DevicePath()), COMM_PORT_ACCESS_DENIED);
    EXPECT_EQ(second.GetLastDevicePath(), peer.DevicePath());
    // The claim on the device must end with the close, not with the object: first still exists
    // when second tries again.
    first.CloseComPort();
    EXPECT_EQ(second.OpenCOMPortPath(peer.DevicePath()), COMM_OK) << "free again once closed";
}

TEST(ComPort, ReopeningClosesTheOldPortFirst)
{
    CScriptedPeer peer(EMedium::Pty,
                       [](const Bytes&, std::size_t) { return std::vector<Bytes>{}; });
    CSerialComm comm;
    comm.SetComPortDevice(1, peer.DevicePath());
    ASSERT_EQ(comm.InitializeCommMode(), COMM_OK);
    // The link already holds this device. If the old port were still open, the second open would
    // be refused with COMM_PORT_ACCESS_DENIED, as in the test above.
    EXPECT_EQ(comm.InitializeCommMode(), COMM_OK);
}

TEST(ComPort, SettingsTheLineCannotTakeGiveTheErrno)
{
    CScriptedPeer peer(EMedium::Pty,
                       [](const Bytes&, std::size_t) { return std::vector<Bytes>{}; });
    CSerialComm comm;
    // 12345 is not one of the fixed termios speeds. The device opens, but the settings fail, and
    // here the errno itself is the status instead of COMM_PORT_OPEN_FAILED.
    comm.SetBaudRate(12345);
    EXPECT_EQ(comm.OpenCOMPortPath(peer.DevicePath()), static_cast<std::uint32_t>(EINVAL));
    EXPECT_FALSE(comm.IsPortOpen());
    EXPECT_EQ(comm.GetLastErrno(), EINVAL);
}

TEST(ComPort, NotATerminalGives36AndKeepsTheReason)
{
    // ENOTTY is 25, which would read as the link's own "starting address" status.
    char plainName[] = "/tmp/zorve-not-a-port-XXXXXX";
    // mkstemp writes the final name over the X characters, so the template must be a writable
    // array. It also creates the file, which lets the open get as far as finding that this is no
    // terminal.
    const int fd = ::mkstemp(plainName);
    ASSERT_GE(fd, 0);
    ::close(fd);
    const std::string plain = plainName;
    // One character device and one regular file: both can be opened, and neither takes terminal
    // settings.
    for (const std::string& path : {std::string("/dev/null"), plain})
    {
        SCOPED_TRACE(path);
        CSerialComm comm;
        EXPECT_EQ(comm.OpenCOMPortPath(path), COMM_PORT_OPEN_FAILED);
        EXPECT_FALSE(comm.IsPortOpen());
        EXPECT_EQ(comm.GetLastErrno(), ENOTTY);
        EXPECT_EQ(comm.GetLastDevicePath(), path);
    }
    ::unlink(plainName);
}

TEST(CommMode, UnknownModeGives36DriverModeOpensNothing)
{
    CSerialComm comm;
    int anything = 0;
    // A null argument is refused and the mode stays 0.
    EXPECT_FALSE(comm.SetCommModeToEthernet(nullptr));
    EXPECT_EQ(comm.GetCommMode(), 0u);
    EXPECT_TRUE(comm.SetCommModeToEthernet(&anything));
    // The test has set no device path, so COMM_OK here must not depend on a port being opened.
    EXPECT_EQ(comm.InitializeCommMode(), COMM_OK);
    comm.SetCommModeToCOM();
    EXPECT_EQ(comm.GetCommMode(), 0u);
}

TEST(ComPort, RequestWithoutAnOpenPortFails)
{
    CSerialComm comm;
    // At one millisecond a tick an attempt lasts about 55 ms, since 2 ms gives 110.
    comm.SetTickMs(1);
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO), COMM_IO_ERROR);
}

TEST(Tcp, EmptyAddressGives35WithoutConnecting)
{
    // The peer would answer any request, so a link that fell back to the loopback address would
    // succeed. The connection count shows as well that nothing was tried.
    CScriptedPeer peer(EMedium::Tcp, [](const Bytes& rq, std::size_t)
                       { return std::vector<Bytes>{ReplyTo(rq, {1})}; });
    CSerialComm comm;
    comm.m_bSocketMode = true;
    comm.m_wIPPort = peer.Port();
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO), COMM_IO_ERROR);
    EXPECT_EQ(peer.Connections(), 0u);
}

TEST(Tcp, RefusedConnectionGives35)
{
    std::uint16_t port = 0;
    {
        // A port that was free a moment ago has nobody listening on it now.
        CScriptedPeer gone(EMedium::Tcp,
                           [](const Bytes&, std::size_t) { return std::vector<Bytes>{}; });
        // Copied out before the block ends, because the destructor of gone closes the listener and
        // the refusal depends on that.
        port = gone.Port();
    }
    CSerialComm comm;
    comm.m_bSocketMode = true;
    comm.m_strIPAddress = "127.0.0.1";
    comm.m_wIPPort = port;
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO), COMM_IO_ERROR);
    EXPECT_EQ(comm.GetLastErrno(), ECONNREFUSED);
}

namespace
{
// A line that fails where it is told to.
class CFailingLine final : public CTransport
{
public:
    enum class EFail
    {
        Configure,
        Purge,
        Write,
    };
    CFailingLine(EFail fail, int* pnWrites) : m_fail(fail), m_pnWrites(pnWrites)
    {
        m_strPath = "test-line";
    }
    std::uint32_t Open(Clock::time_point) override { return 0; }
    std::uint32_t Configure(const SLineSettings&) override
    {
        if (m_fail != EFail::Configure)
            return 0;
        // The errno is both stored and returned, so the test can expect EIO as the status of
        // AttachPort.
        m_nLastErrno = EIO;
        return EIO;
    }
    bool Purge() override { return m_fail != EFail::Purge; }
    long BytesWaiting() override { return 0; }
    long Read(std::uint8_t*, std::size_t) override { return 0; }
    bool Write(const std::uint8_t*, std::size_t, Clock::time_point) override
    {
        // Counted before the result is decided, so that failed writes show up as attempts too.
        ++*m_pnWrites;
        return m_fail != EFail::Write;
    }
    // Reports the time-out at once instead of sleeping until the deadline.
    EPollResult Poll(Clock::time_point) override { return EPollResult::TimedOut; }
    void Close() override {}

private:
    EFail m_fail;
    // The counter belongs to the test, because the line itself is moved into the link. It must be
    // valid whenever Write can run.
    int* m_pnWrites;
};
} // namespace

TEST(LineFailures, ConfigureFailureClosesAndGivesErrno)
{
    CSerialComm comm;
    int writes = 0;
    EXPECT_EQ(
        comm.AttachPort(std::make_unique<CFailingLine>(CFailingLine::EFail::Configure, &writes)),
        static_cast<std::uint32_t>(EIO));
    EXPECT_FALSE(comm.IsPortOpen());
    EXPECT_EQ(comm.GetLastDevicePath(), "test-line");
}

TEST(LineFailures, PurgeAndWriteFailuresAreRetriedIoErrors)
{
    for (auto fail : {CFailingLine::EFail::Purge, CFailingLine::EFail::Write})
    {
        CSerialComm comm;
        int writes = 0;
        ASSERT_EQ(comm.AttachPort(std::make_unique<CFailingLine>(fail, &writes)), COMM_OK);
        EXPECT_EQ(RunRequest(comm, MSG_GET_INFO), COMM_IO_ERROR);
        // A failing write is tried three times. A failing purge has to end the attempt before
        // anything is sent, so the count stays 0.
        EXPECT_EQ(writes, fail == CFailingLine::EFail::Write ? 3 : 0);
    }
}
