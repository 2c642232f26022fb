/*
 * Starts the real simulator as a child process and talks to it over TCP or a pseudo-terminal, as a
 * host would. The usual path is Request to build a frame, an exchange from RawLink to send it and
 * collect the answer, and Parsed to check and unpack that answer. The tests cover addressing, a
 * master with a device behind it, injected faults, timing, the state file and the end of the
 * process. Each test starts its own simulator, so faults and memory do not leak from one to
 * another. Timing checks set lower bounds on the exchange, since a busy machine can always take
 * longer.
 */
#include "Codes.h"
#include "Frame.h"
#include "RawLink.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace draxosim;
using namespace simtest;
using zorve::test::CSimProcess;
using zorve::test::SSimEndpoints;

namespace
{

// The default address 0x1001 is group 1, unit 1, which a directly attached unit answers whatever
// its own address is.
Bytes Request(std::uint8_t code, const Bytes& data = {}, std::uint16_t address = 0x1001)
{
    return BuildFrame(EChecksum::Crc16, address, code, data);
}

// Uses EXPECT because ASSERT needs a function that returns void. A bad frame therefore fails the
// test without stopping it, and callers should check the data size before they index into it.
SFrame Parsed(const Bytes& frame)
{
    SFrame parsed;
    EXPECT_EQ(ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), parsed), EParse::Ok)
        << Hex(frame);
    return parsed;
}

// Gives an empty string if the file cannot be opened, so a missing file shows up in the caller's
// comparison.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(SimProcess, AnswersOnTcpAndOnThePseudoTerminal)
{
    CSimProcess sim({"--type", "p", "--hardware", "3"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    ASSERT_NE(sim.TcpPort(), 0);
    // The link has a name the test knows, while the device behind it is whatever the system handed
    // out.
    EXPECT_EQ(std::filesystem::read_symlink(sim.PtyLink()).string(), sim.PtyDevice());

    SFrame viaTcp = Parsed(TcpExchange(sim.TcpPort(), Request(kMsgGetInfo)).Frame());
    EXPECT_EQ(viaTcp.byCode, kMsgGetInfo);
    ASSERT_EQ(viaTcp.data.size(), 18u);
    EXPECT_EQ(viaTcp.data[0], 'p');
    EXPECT_EQ(viaTcp.data[17], 3);

    // The pty serves one client after another: the simulator keeps it usable between opens.
    for (int round = 0; round < 2; ++round)
    {
        CPtyClient pty(sim.PtyLink());
        ASSERT_TRUE(pty.IsOpen());
        SFrame viaPty = Parsed(pty.Exchange(Request(kMsgGetInfo)).Frame());
        EXPECT_EQ(viaPty.data, viaTcp.data);
    }

    const std::string link = sim.PtyLink();
    EXPECT_EQ(sim.Stop(), 0);
    // symlink_status looks at the link itself. Plain exists would follow it and report a dangling
    // link as gone, although the simulator had failed to remove it.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
}

TEST(SimProcess, MasterPassesWrappedFramesToTheDeviceBehindIt)
{
    // The first endpoint flag asks for TCP and the second for the pseudo-terminal.
    CSimProcess sim({"--master", "--address", "2,5"}, SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();

    SFrame own = Parsed(TcpExchange(sim.TcpPort(), Request(kMsgGetInfo, {}, 0x2005)).Frame());
    ASSERT_EQ(own.data.size(), 18u);
    EXPECT_EQ(own.data[0], 'S');

    // An information request for 1,1 packed as the data of a 0x60 frame for 2,5. Each of the two
    // layers has its own length and checksum, so the reply has to be parsed twice.
    const Bytes wrapped{0xAA, 0x0D, 0x20, 0x05, 0x60, 0xAA, 0x06,
                        0x10, 0x01, 0x12, 0xB8, 0x65, 0x13, 0xA7};
    SFrame outer = Parsed(TcpExchange(sim.TcpPort(), wrapped).Frame());
    EXPECT_EQ(outer.wAddress, 0x2005);
    EXPECT_EQ(outer.byCode, kCodePassThrough);
    SFrame inner = Parsed(outer.data);
    EXPECT_EQ(inner.wAddress, 0x1001);
    ASSERT_EQ(inner.data.size(), 18u);
    EXPECT_EQ(inner.data[0], 'p');
    EXPECT_EQ(inner.data[13], 2); // the unit's own address
    EXPECT_EQ(inner.data[15], 5);

    // A fault named by the wrapped code hits the device behind the master, not the master.
    CSimProcess faulty({"--master", "--address", "2,5", "--fault", "error:18:9"},
                       SSimEndpoints{true, false});
    ASSERT_TRUE(faulty.IsRunning()) << faulty.Error();
    SFrame refused = Parsed(TcpExchange(faulty.TcpPort(), wrapped).Frame());
    // The master has done its part, so the outer reply keeps the pass-through code and the refusal
    // sits inside it. 18 is 0x12, the code of the wrapped request.
    EXPECT_EQ(refused.byCode, kCodePassThrough);
    SFrame innerError = Parsed(refused.data);
    // An error reply has code 0, and its data names the refused code followed by the error number.
    EXPECT_EQ(innerError.byCode, 0);
    EXPECT_EQ(innerError.data, (Bytes{kMsgGetInfo, 9}));

    // The unwrapped firmware codes reach the master itself, which does not serve them.
    SFrame boot = Parsed(TcpExchange(sim.TcpPort(), Request(kMsgExecuteBoot)).Frame());
    EXPECT_EQ(boot.byCode, 0);
    EXPECT_EQ(boot.data, (Bytes{kMsgExecuteBoot, kErrInvalidMessageNumber}));
}

TEST(SimProcess, FramesForOtherUnitsAreIgnored)
{
    zorve::test::CTempDir dir;
    CSimProcess sim({"--address", "3,258", "--log", dir.File("frames.log")},
                    SSimEndpoints{false, true});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CPtyClient pty(sim.PtyLink());
    const Bytes other = Request(kMsgGetInfo, {}, 0x2005);
    // Sent without waiting for a reply, so an answer to it would arrive ahead of the one to the
    // next request.
    pty.Write(other);
    SReceived reply = pty.Exchange(Request(kMsgGetInfo, {}, 0x3102));
    // Only the second request was answered, and the first left its trace in the log.
    SFrame answer = Parsed(reply.Frame());
    EXPECT_EQ(answer.wAddress, 0x3102);
    // Nothing may stand before or after the one frame. Frame() skips leading bytes and cuts off
    // trailing ones, so the sizes have to be compared.
    EXPECT_EQ(reply.bytes.size(), reply.Frame().size());
    // The simulator is still running here, so its log lines must have reached the file by the time
    // the reply is out.
    const std::string log = ReadFile(dir.File("frames.log"));
    EXPECT_NE(log.find("pty rx " + Hex(other) + " # not addressed to this unit, ignored"),
              std::string::npos)
        << log;
    // 0x18 is 24: 4 for length, address and code, 18 data bytes and 2 check bytes. 31 02 is the
    // address 3,258.
    EXPECT_NE(log.find("pty tx AA 18 31 02 12"), std::string::npos) << log;

    // Once the host has found a card attached directly it addresses it as 1,1.
    SFrame direct = Parsed(pty.Exchange(Request(kMsgGetInfo, {}, 0x1001)).Frame());
    EXPECT_EQ(direct.wAddress, 0x1001);
    EXPECT_EQ(direct.data.size(), 18u);
}

TEST(SimProcess, LineFaults)
{
    const Bytes info = Request(kMsgGetInfo);
    struct Case
    {
        const char* fault;
        // Gets everything received, not just the frame, because several faults show in the stray
        // bytes, the pieces or the time. An ASSERT inside a check leaves that check alone, not the
        // loop.
        std::function<void(const SReceived&)> check;
    };
    const Case cases[] = {
        {"echo:18", [&](const SReceived& r) { EXPECT_EQ(r.bytes, info); }},
        {"badcrc:18",
         [&](const SReceived& r)
         {
             // The length is still right, so Frame() finds the whole frame and the checksum is the
             // one thing wrong with it.
             SFrame f;
             Bytes frame = r.Frame();
             EXPECT_EQ(ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), f),
                       EParse::BadChecksum);
         }},
        {"error:18:7",
         [&](const SReceived& r)
         {
             SFrame f = Parsed(r.Frame());
             EXPECT_EQ(f.byCode, 0);
             EXPECT_EQ(f.data, (Bytes{kMsgGetInfo, 7}));
         }},
        {"garbage:any",
         [&](const SReceived& r)
         {
             // The size must be known before five bytes are copied. None of the five is AA, so
             // Frame() still finds the true start after them.
             ASSERT_GE(r.bytes.size(), 5u);
             EXPECT_EQ(Bytes(r.bytes.begin(), r.bytes.begin() + 5),
                       (Bytes{0x00, 0x55, 0x13, 0xFF, 0x7E}));
             EXPECT_EQ(Parsed(r.Frame()).data.size(), 18u);
         }},
        {"split:0x12",
         [&](const SReceived& r)
         {
             // Each successful read counts as one chunk, so the pause between the halves must be
             // long enough for the first to be read alone.
             EXPECT_GE(r.chunks.size(), 2u);
             EXPECT_GE(r.elapsed.count(), 40);
             EXPECT_EQ(Parsed(r.Frame()).data.size(), 18u);
         }},
        {"delay:150",
         [&](const SReceived& r)
         {
             EXPECT_GE(r.elapsed.count(), 150);
             EXPECT_EQ(Parsed(r.Frame()).data.size(), 18u);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        CSimProcess sim({"--fault", c.fault}, SSimEndpoints{true, false});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        // A fresh simulator for each case keeps one fault from touching the next. The request is
        // the same throughout, code 0x12, which the cases name as 18, 0x12 or any, or leave out.
        c.check(TcpExchange(sim.TcpPort(), info));
    }
}

TEST(SimProcess, ALostReplyIsRepeatedForTheRetry)
{
    // The final 1 limits the fault to a single reply, so the retry gets through.
    CSimProcess device({"--fault", "drop:33:1"}, SSimEndpoints{false, true});
    ASSERT_TRUE(device.IsRunning()) << device.Error();
    CPtyClient pty(device.PtyLink());
    ASSERT_EQ(Parsed(pty.Exchange(Request(kMsgLoadMemory, {0})).Frame()).byCode, kMsgLoadMemory);

    Bytes sysAttr{0x00, 0x03, 0x6C};
    // 0x6C is 108, the number of bytes after the three leading ones. The reply to the read below
    // repeats those three, so the whole buffer can be compared.
    sysAttr.resize(3 + 108);
    sysAttr[6] = 0x6C;
    const Bytes write = Request(kMsgWriteSysAttr, sysAttr);
    // The first attempt is served but its reply lost; the identical retry gets that reply.
    pty.Write(write);
    SFrame reply = Parsed(pty.Exchange(write).Frame());
    EXPECT_EQ(reply.byCode, kMsgWriteSysAttr);
    SFrame read = Parsed(pty.Exchange(Request(kMsgReadSysAttr, {0, 1})).Frame());
    EXPECT_EQ(read.data, sysAttr);
}

TEST(SimProcess, AClientThatClosesItsSendingSideStillGetsTheReplyOnItsWay)
{
    // The reply is not due yet when the client's end of stream arrives.
    CSimProcess sim({"--fault", "delay:100"}, SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    int fd = TcpConnect(sim.TcpPort());
    ASSERT_GE(fd, 0);
    const Bytes request = Request(kMsgGetInfo);
    ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
    // Closes the sending direction alone. The simulator sees the end of the stream, but the socket
    // can still receive.
    ASSERT_EQ(::shutdown(fd, SHUT_WR), 0);
    SFrame reply = Parsed(ReceiveOn(fd).Frame());
    ::close(fd);
    EXPECT_EQ(reply.byCode, kMsgGetInfo);
}

TEST(SimProcess, BaudRateSetsTheExchangeTime)
{
    CSimProcess sim({"--baud", "2400"}, SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    // 7 request bytes and 25 reply bytes at 240 bytes a second: 133 ms.
    SReceived r = TcpExchange(sim.TcpPort(), Request(kMsgGetInfo));
    EXPECT_EQ(Parsed(r.Frame()).data.size(), 18u);
    // At ten bits a byte, 2400 baud is 240 bytes a second, and 32 bytes take 133.3 ms. The bound
    // sits slightly lower because elapsed is cut to whole milliseconds.
    EXPECT_GE(r.elapsed.count(), 130);
}

TEST(SimProcess, StateFileKeepsTheMemoryAcrossRuns)
{
    zorve::test::CTempDir dir;
    Bytes sysAttr{0x00, 0x03, 0x6C};
    // Filled with 0x11 so that memory which was merely zeroed on the second run cannot pass for
    // the stored block.
    sysAttr.resize(3 + 108, 0x11);
    sysAttr[3] = sysAttr[4] = sysAttr[5] = 0;
    sysAttr[6] = 0x6C;
    {
        CSimProcess sim({"--state", dir.File("state")}, SSimEndpoints{true, false});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        auto port = sim.TcpPort();
        ASSERT_EQ(Parsed(TcpExchange(port, Request(kMsgLoadMemory, {0})).Frame()).byCode,
                  kMsgLoadMemory);
        ASSERT_EQ(Parsed(TcpExchange(port, Request(kMsgWriteSysAttr, sysAttr)).Frame()).byCode,
                  kMsgWriteSysAttr);
        ASSERT_EQ(Parsed(TcpExchange(port, Request(kMsgExecuteBoot)).Frame()).byCode,
                  kMsgExecuteBoot);
        // The first simulator has to be gone before the second one opens the same state file,
        // hence the stop and the inner block.
        EXPECT_EQ(sim.Stop(), 0);
    }
    CSimProcess again({"--state", dir.File("state")}, SSimEndpoints{true, false});
    ASSERT_TRUE(again.IsRunning()) << again.Error();
    SFrame info = Parsed(TcpExchange(again.TcpPort(), Request(kMsgGetInfo)).Frame());
    EXPECT_EQ(info.data[16], 0); // still in the boot loader
    // The mode is kept as well as the memory, so the unit has to be put back into the executive
    // before the block is read.
    ASSERT_EQ(Parsed(TcpExchange(again.TcpPort(), Request(kMsgExecuteExec)).Frame()).byCode,
              kMsgExecuteExec);
    SFrame read = Parsed(TcpExchange(again.TcpPort(), Request(kMsgReadSysAttr, {0, 1})).Frame());
    EXPECT_EQ(read.data, sysAttr);

    // A state file it cannot understand stops the simulator and stays as it was.
    std::ofstream(dir.File("broken")) << "not a state file\n";
    CSimProcess broken({"--state", dir.File("broken")}, SSimEndpoints{true, false});
    EXPECT_FALSE(broken.IsRunning());
    EXPECT_EQ(ReadFile(dir.File("broken")), "not a state file\n");
}

TEST(SimProcess, ASimulatorDoesNotOutliveATestThatCrashed)
{
    // A test process that dies without its destructors leaves the simulator on its own; the
    // simulator must end rather than hold the runner's output open for ever.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    pid_t crashing = ::fork();
    ASSERT_GE(crashing, 0);
    if (crashing == 0)
    {
        ::close(report[0]);
        // Allocated and never deleted on purpose: the simulator must lose its parent without being
        // told to stop.
        auto* sim = new CSimProcess({}, SSimEndpoints{true, false});
        // -1 tells the parent that the simulator did not start.
        pid_t pid = sim->IsRunning() ? sim->Pid() : -1;
        [[maybe_unused]] auto n = ::write(report[1], &pid, sizeof pid);
        ::_exit(1); // no destructor runs
    }
    ::close(report[1]);
    pid_t simPid = -1;
    ASSERT_EQ(::read(report[0], &simPid, sizeof simPid), ssize_t(sizeof simPid));
    ::close(report[0]);
    int status = 0;
    ::waitpid(crashing, &status, 0);
    // Checked before the number is used, since kill with -1 would signal every process the test
    // may reach. The wait above also makes sure the parent of the simulator is dead before the
    // clock starts.
    ASSERT_GT(simPid, 0);

    // The simulator is a grandchild, so waitpid cannot wait for it. A process descriptor can be
    // polled and becomes readable when the process ends.
    int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, simPid, 0));
    if (pidFd < 0)
    {
        ASSERT_EQ(errno, ESRCH) << "pidfd_open";
        return; // already gone
    }
    pollfd p{pidFd, POLLIN, 0};
    const int ended = ::poll(&p, 1, 5000);
    ::close(pidFd);
    // Removes a simulator that is still there after five seconds, so a failed test does not leave
    // it behind.
    if (ended != 1)
        ::kill(simPid, SIGKILL);
    EXPECT_EQ(ended, 1) << "the simulator lives on after its test crashed";
}
