// Replies a real device should never send, played by a scripted stand-in over TCP: every length
// is checked before it is used, a device cannot make the read outgrow a project, and what a read
// could not take is reported once at the end.
#include "CommProgress.h"
#include "IOMonitor.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "ReadSequence.h"
#include "Recorder.h"
#include "ScriptedPeer.h"
#include "TextUtil.h"

#include <chrono>
#include <poll.h>
#include <map>
#include <thread>

namespace
{
// What the stand-in device holds and how it misbehaves.
struct SDevice
{
    Bytes info = Bytes{'p', 'A', 1, 'A', 1, 0, 2, 0, 0, 128, 0, 0, 0, 0, 0, 0, 1, 1};
    Bytes sysAttr;                 // the 108-byte image
    // One entry is consumed for each start request, so the order here is the order the host sees,
    // whatever the program numbers inside the images are.
    std::vector<Bytes> programs;   // device images, in the order they are delivered
    // Byte 7 is overwritten with the read counter before sending, so the buffer must keep at least
    // eight bytes even when a test shortens it.
    Bytes ioStatus = Bytes(17, 0);
    // 0x0000012C, most significant byte first, is 300.
    Bytes autoZero = Bytes{0, 0, 1, 0x2C};
    std::size_t readBlock = 200;   // program bytes per read reply
    bool bNeverLast = false;       // keeps sending blocks without the last flag
    // A negative value means no read is refused; 3 lets reads 0, 1 and 2 through and refuses the
    // fourth.
    int ioFailsFrom = -1;          // I/O status reads from this one on are refused (0-based)
    int ioDelayMs = 0;             // before every I/O status reply
    std::size_t shortenSysAttr = 0;
    std::size_t shortBlock = 0;    // a program-read reply of this many data bytes (0: off)
};

// Builds the image through CSystemAttributes, then patches the scale factor in the raw bytes, so
// that a value such as 0 reaches the host without passing through the class. The default 360 means
// "leave the encoded value alone".
Bytes SysAttrImage(std::uint32_t programs, std::uint32_t scaleFactor = 360)
{
    CSystemAttributes attr;
    attr.SetProgramCount(programs);
    Bytes image = attr.EncodeImage();
    if (scaleFactor != 360)
    {
        // The scale factor sits at the end of the image, most significant byte first.
        for (int i = 0; i < 4; ++i)
            image[image.size() - 4 + static_cast<std::size_t>(i)] =
                static_cast<std::uint8_t>(scaleFactor >> (24 - 8 * i));
    }
    return image;
}

// Set points go to channels 1 to setPoints, one for each channel and all 10 to 20, so a count of
// 30 fills channels 1 to 30. Zero gives a program without set points.
Bytes ProgramImage(std::uint32_t number, const std::string& name, int setPoints)
{
    CProgram program;
    EXPECT_TRUE(program.SetNumber(number));
    EXPECT_TRUE(program.SetName(name));
    for (int i = 0; i < setPoints; ++i)
        EXPECT_TRUE(program.AddSetPoint(CSetPoint(static_cast<std::uint32_t>(i + 1), 10, 20)));
    ByteString image;
    EXPECT_TRUE(program.EncodeImage(image));
    return {image.begin(), image.end()};
}

class CStandIn
{
public:
    explicit CStandIn(SDevice device)
        : m_device(std::move(device)),
          m_peer(CScriptedPeer::EMedium::Tcp,
                 [this](const Bytes& request, std::size_t) { return Answer(request); })
    {
    }
    std::uint16_t Port() const { return m_peer.Port(); }

private:
    // Byte 4 of the request selects the answer. Messages without a case of their own get a reply
    // with no data.
    std::vector<Bytes> Answer(const Bytes& request)
    {
        const Bytes data = DataOf(request);
        switch (request[4])
        {
        case MSG_GET_INFO:
            return {ReplyTo(request, m_device.info)};
        case MSG_READ_SYSATTR:
        {
            // The reply is three header bytes and the image. Shortening removes bytes from the end
            // while the header still announces the full size: with 8 taken off, 103 bytes are
            // sent, 100 of them image, under a length byte of 108.
            Bytes reply(3 + m_device.sysAttr.size() - m_device.shortenSysAttr);
            reply[1] = 0x03;
            reply[2] = static_cast<std::uint8_t>(m_device.sysAttr.size());
            for (std::size_t i = 3; i < reply.size(); ++i)
                reply[i] = m_device.sysAttr[i - 3];
            return {ReplyTo(request, reply)};
        }
        case MSG_READ_PROGRAM:
            return {ReadProgram(request, data)};
        case MSG_READ_IO_STATUS:
        {
            if (m_device.ioDelayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(m_device.ioDelayMs));
            // The counter moves for refused reads too, so once ioFailsFrom is reached, later reads
            // are refused as well.
            const int n = m_ioReads++;
            if (m_device.ioFailsFrom >= 0 && n >= m_device.ioFailsFrom)
                return {ErrorReplyTo(request, 9)};
            Bytes status = m_device.ioStatus;
            status[7] = static_cast<std::uint8_t>(n); // the position moves with every read
            return {ReplyTo(request, status)};
        }
        case MSG_AUTO_ZERO:
            return {ReplyTo(request, m_device.autoZero)};
        default:
            return {ReplyTo(request, {})};
        }
    }

    // A request with bit 0 of d[1] set opens the next program; one without it continues the
    // current program at m_offset. Number 0 in d[2] and d[3] rewinds to the first program, while
    // other numbers are not used to look a program up.
    Bytes ReadProgram(const Bytes& request, const Bytes& d)
    {
        if (d[1] & 1)
        {
            if ((d[2] << 8 | d[3]) == 0)
                m_next = 0;
            m_current = m_next++;
            m_offset = 0;
        }
        // Tested before the program list, so this reply is sent whatever the device holds. The
        // header is five bytes, so a size of 4 cuts into the header itself.
        if (m_device.shortBlock > 0)
        {
            Bytes reply{d[0], 3, d[2], d[3], 0};
            reply.resize(m_device.shortBlock);
            return ReplyTo(request, reply);
        }
        // A device that announced more than it holds refuses the read ("start dump" missing).
        if (m_current >= m_device.programs.size())
            return ErrorReplyTo(request, 5);
        const Bytes& image = m_device.programs[m_current];
        // Normally the last block is whatever is left: an image of 450 bytes goes out as 200, 200
        // and 50. With bNeverLast the size stays at readBlock even past the end of the image,
        // where the loop below fills in 0x55.
        const std::size_t take =
            m_device.bNeverLast ? m_device.readBlock
                                : std::min(m_device.readBlock, image.size() - m_offset);
        const bool last = !m_device.bNeverLast && m_offset + take >= image.size();
        // Bit 0 marks the first block and bit 1 the last, so a program that fits in one block
        // carries 3. The offset may advance only after this, because an offset of 0 is what
        // identifies the first block.
        Bytes reply{d[0], static_cast<std::uint8_t>((m_offset == 0 ? 1 : 0) | (last ? 2 : 0)),
                    d[2], d[3], 0};
        for (std::size_t i = 0; i < take; ++i)
            reply.push_back(m_offset + i < image.size() ? image[m_offset + i] : 0x55);
        m_offset += take;
        return ReplyTo(request, reply);
    }

    SDevice m_device;
    int m_ioReads = 0;
    std::size_t m_next = 0;
    std::size_t m_current = 0;
    std::size_t m_offset = 0;
    // Declared last so that the state its callback uses through this is constructed before the
    // peer and destroyed after it.
    CScriptedPeer m_peer;
};

class ReplyChecks : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    void Use(const CStandIn& device)
    {
        SPortName portName;
        portName.eKind = EPortKind::Tcp;
        portName.strHost = "127.0.0.1";
        portName.wTcpPort = device.Port();
        link->ApplyPortName(portName);
    }

    // For tests that need just the result. The sequence is gone on return, so tests that ask for
    // GetRead or GetSkipped create their own.
    ESequenceResult Read(CRecorder* seen = nullptr)
    {
        CReadSequence read(*link);
        read.SetObserver(seen);
        return read.Run();
    }
};

std::string S(std::uint32_t status)
{
    return DeviceText::StatusText(status);
}
} // namespace

TEST_F(ReplyChecks, ShortRepliesFailWithTheLengthMessage)
{
    struct SCase
    {
        const char* name;
        SDevice device;
        int op; // 0 information, 1 I/O status, 2 auto-zero
        std::vector<std::string> boxes;
    };
    SDevice shortInfo;
    shortInfo.info.resize(10);
    SDevice shortIO;
    shortIO.ioStatus.resize(16);
    SDevice threeByteZero;
    // The default reply without its leading zero: the remaining bytes still spell 300, so the
    // length alone has to give it away.
    threeByteZero.autoZero = {0, 1, 0x2C};
    const SCase cases[] = {
        {"information of 10 bytes", shortInfo, 0, {S(8)}},
        {"I/O status of 16 bytes", shortIO, 1, {S(8), DeviceText::ReadIOFailed}},
        {"auto-zero of 3 bytes", threeByteZero, 2,
         {DeviceText::AutoZeroBadReply, DeviceText::AutoZeroFailed}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The boxes of the previous case would otherwise be counted in this one.
        messages.Clear();
        CStandIn device(c.device);
        Use(device);
        ESequenceResult result = ESequenceResult::Running;
        if (c.op == 0)
            result = CInformationSequence(*link).Run();
        else if (c.op == 1)
            result = CIOStatusSequence(*link).Run();
        else
            result = CAutoZeroSequence(*link).Run();
        EXPECT_EQ(result, ESequenceResult::Failed);
        EXPECT_EQ(Shown(), c.boxes);
    }
}

// The reply bytes 0, 0, 1, 0x2C must give 1 * 256 + 44 = 300; the opposite byte order would give a
// very different number.
TEST_F(ReplyChecks, AutoZeroReadsTheNewPositionMostSignificantFirst)
{
    CStandIn device(SDevice{});
    Use(device);
    CAutoZeroSequence zero(*link);
    ASSERT_EQ(zero.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(zero.GetZeroPosition(), 300u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"New Zero Position is 300"}));
}

// One image has the wrong length and the other the right length but an unusable value. The first
// is reported by the reply check and the read, three boxes in all; the second gets just the
// interpretation error.
TEST_F(ReplyChecks, BadSystemAttributesEndTheReadBeforeAnyProgram)
{
    SDevice shortImage;
    shortImage.sysAttr = SysAttrImage(1);
    shortImage.shortenSysAttr = 8;
    SDevice zeroScale;
    zeroScale.sysAttr = SysAttrImage(1, 0);
    struct SCase
    {
        const char* name;
        SDevice device;
        std::vector<std::string> boxes;
        std::string action;
    } cases[] = {
        {"image of 100 bytes", shortImage,
         {S(8), DeviceText::ReadSysAttrFailed, DeviceText::ReadSysAttrErrorBox},
         DeviceText::ReadSysAttrErrorAction},
        {"scale factor 0", zeroScale, {DeviceText::SysAttrInterpretError},
         DeviceText::SysAttrInterpretError},
    };
    for (SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.Clear();
        // The device does hold a readable program, so a program count of 0 afterwards shows that
        // the read ended before reaching it.
        c.device.programs = {ProgramImage(1, "abc", 1)};
        CStandIn device(c.device);
        Use(device);
        CRecorder seen;
        EXPECT_EQ(Read(&seen), ESequenceResult::Failed);
        EXPECT_EQ(Shown(), c.boxes);
        EXPECT_EQ(seen.actions.back(), c.action);
        EXPECT_EQ(theApp.m_programs.GetCount(), 0);
        EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 360u) << "the project keeps its defaults";
    }
}

// The third start request finds index 2 in a list of two and is answered with error 5. The two
// programs already read stay in the project, and the closing message gives 2 of 3.
TEST_F(ReplyChecks, ADeviceThatAnnouncesMoreThanItHoldsKeepsWhatArrived)
{
    SDevice d;
    d.sysAttr = SysAttrImage(3);
    d.programs = {ProgramImage(1, "abc", 2), ProgramImage(2, "def", 30)};
    CStandIn device(d);
    Use(device);
    CReadSequence read(*link);
    EXPECT_EQ(read.Run(), ESequenceResult::Failed);
    EXPECT_EQ(Shown(), (std::vector<std::string>{S(5), DeviceText::ReadProgramFailed,
                                                 DeviceText::ReadProgramsErrorBox,
                                                 StrFormat(DeviceText::ReadPartial, 2, 3)}));
    EXPECT_EQ(read.GetRead(), 2);
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetSetPoints().GetCount(), 30);
}

TEST_F(ReplyChecks, AProgramThatNeverEndsStopsAtTheProjectLimit)
{
    SDevice d;
    d.sysAttr = SysAttrImage(1);
    d.programs = {ProgramImage(1, "abc", 2)};
    d.bNeverLast = true;
    d.readBlock = 240;
    CStandIn device(d);
    Use(device);
    EXPECT_EQ(Read(), ESequenceResult::Failed);
    EXPECT_EQ(Shown(), (std::vector<std::string>{DeviceText::ReadProgramTooLong,
                                                 DeviceText::ReadProgramsErrorBox,
                                                 StrFormat(DeviceText::ReadPartial, 0, 1)}));
}

// Four bytes is one less than the block header, so the reply has to be refused before any program
// data is taken from it.
TEST_F(ReplyChecks, AShortProgramBlockIsRefused)
{
    SDevice d;
    d.sysAttr = SysAttrImage(1);
    d.programs = {ProgramImage(1, "abc", 2)};
    d.shortBlock = 4;
    CStandIn device(d);
    Use(device);
    EXPECT_EQ(Read(), ESequenceResult::Failed);
    EXPECT_EQ(Shown(), (std::vector<std::string>{S(8), DeviceText::ReadProgramFailed,
                                                 DeviceText::ReadProgramsErrorBox,
                                                 StrFormat(DeviceText::ReadPartial, 0, 1)}));
}

// Of five programs two are kept: 1 "abc" and 3 "ok", which has no set points. The second repeats
// number 1, the third has a broken checksum and the fourth repeats the name "abc". Skipping them
// does not fail the read.
TEST_F(ReplyChecks, RefusedAndDamagedProgramsAreListedInOneMessage)
{
    SDevice d;
    Bytes damaged = ProgramImage(7, "bad", 3);
    damaged.back() ^= 0xFF; // checksum
    d.programs = {ProgramImage(1, "abc", 2), ProgramImage(1, "again", 1), damaged,
                  ProgramImage(2, "abc", 1), ProgramImage(3, "ok", 0)};
    // Announcing exactly what is delivered keeps the partial-read message out, so the one box
    // expected is the list of skipped programs.
    d.sysAttr = SysAttrImage(static_cast<std::uint32_t>(d.programs.size()));
    CStandIn device(d);
    Use(device);
    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    ASSERT_EQ(messages.Count(), 1u) << ::testing::PrintToString(Shown());
    // The mask separates the icon from the button flags stored in the same value.
    EXPECT_EQ(messages.Last().flags & MB_ICONMASK, MB_ICONWARNING);
    ASSERT_EQ(read.GetSkipped().size(), 3u);
    EXPECT_NE(read.GetSkipped()[0].find("Program 1 \"again\""), std::string::npos);
    EXPECT_NE(read.GetSkipped()[1].find(DeviceText::ReadSkippedDamaged), std::string::npos);
    EXPECT_NE(read.GetSkipped()[2].find("Program 2 \"abc\""), std::string::npos);
    EXPECT_EQ(theApp.m_programs.GetCount(), 2);
}

// Reads 0, 1 and 2 are answered with their own number as the position and the fourth is refused
// with error 9. So three readings arrive and the status kept is that of read 2.
TEST_F(ReplyChecks, AFailedMonitorReadEndsMonitoringWithTheLastReadingKept)
{
    SDevice d;
    d.ioFailsFrom = 3;
    CStandIn device(d);
    Use(device);
    link->SetThroughMaster(false);
    CIOMonitor monitor(*link);
    monitor.SetMinimumInterval(std::chrono::milliseconds(0));
    CRecorder seen;
    monitor.SetObserver(&seen);
    EXPECT_EQ(monitor.Run(), ESequenceResult::Failed);
    EXPECT_EQ(seen.readings.size(), 3u);
    EXPECT_EQ(monitor.GetStatus().m_nPosition, 2);
    EXPECT_EQ(Shown(), (std::vector<std::string>{S(9), DeviceText::MonitorReadFailed}));
}

TEST_F(ReplyChecks, StopLetsTheReadInFlightFinishAndMonitoringCanStartAgain)
{
    SDevice d;
    d.ioDelayMs = 100;
    CStandIn device(d);
    Use(device);
    link->SetThroughMaster(false);
    CIOMonitor monitor(*link);
    CRecorder seen;
    monitor.SetObserver(&seen);
    ASSERT_TRUE(monitor.Start());
    monitor.Stop(); // the first read is on its way
    // Stop does not end the run at once: the monitor stays running until the delayed reply has
    // been handled, and it advances only when Poll is called.
    while (monitor.IsRunning())
    {
        // A negative time-out from the monitor means it has no deadline of its own; the wait is
        // then capped at one second so the loop keeps turning.
        pollfd p{monitor.GetWakeFd(), POLLIN, 0};
        ::poll(&p, 1, monitor.PollTimeoutMs() < 0 ? 1000 : monitor.PollTimeoutMs());
        monitor.Poll();
    }
    EXPECT_EQ(monitor.GetResult(), ESequenceResult::Succeeded);
    EXPECT_EQ(seen.readings.size(), 1u) << "the read in flight still counts";

    // Paced: at least the minimum interval between the starts of two reads.
    monitor.SetMinimumInterval(std::chrono::milliseconds(150));
    // The callback below compares the total with 4, so the reading from the first run must not be
    // counted.
    seen.readings.clear();
    seen.onReading = [&](const IOStatus&)
    {
        // The recorder stores a reading before it calls onReading, so the size already includes
        // the current one.
        if (seen.readings.size() == 4)
            monitor.Stop();
    };
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(monitor.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(seen.readings.size(), 4u);
    // Four reads have three gaps between their starts, and 3 * 150 ms is 450 ms. The 100 ms reply
    // delay falls within a gap and does not lengthen it.
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(450));
    EXPECT_TRUE(messages.All().empty());
}
