// Every device sequence against draxo-sim, over its pseudo-terminal and over TCP, attached
// directly and through a master: what the program sends comes back unchanged, and the device
// commands decode what the device says.
#include "CommProgress.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "FirmwareUpgrade.h"
#include "IOMonitor.h"
#include "ReadSequence.h"
#include "Recorder.h"
#include "TextUtil.h"
#include "TransferSequence.h"

#include "TempDir.h"

#include <fstream>
#include <iterator>
#include <tuple>

using zorve::test::CSimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// One way of attaching the device: the simulator's arguments, the address the link is given before
// a sequence runs, and whether the link is expected to end up going through a master.
struct SSetup
{
    // Becomes the end of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::vector<std::string> args;
    std::uint8_t group;
    std::uint16_t unit;
    bool throughMaster;
};

// Masks to the low byte, so callers can pass a shifted address or a complemented sum without
// trimming it first.
std::string Hex2(unsigned v)
{
    return StrFormat("%02X", v & 0xFF);
}

// An S2 firmware file of 32-byte records from the base address; bytes 8 and 9 name the revision.
Bytes WriteFirmware(const std::string& path, std::size_t size, char letter, std::uint8_t number)
{
    Bytes image;
    // The multiplier is odd, so any 256 bytes in a row are all different and a block that is lost,
    // repeated or swapped shows up in the comparison.
    for (std::size_t i = 0; i < size; ++i)
        image.push_back(static_cast<std::uint8_t>(i * 31 + 5));
    // The revision is set before the records are written, so the file and the returned image
    // agree. The size must be at least 10 for these two bytes to exist.
    image[8] = static_cast<std::uint8_t>(letter);
    image[9] = number;
    std::ofstream out(path);
    out << "S0030000FC\n";
    for (std::size_t at = 0; at < size; at += 32)
    {
        const std::uint32_t addr = 0x20000 + static_cast<std::uint32_t>(at);
        // A size of 1000 gives 31 full records and a last one of 8 bytes.
        const std::size_t n = std::min<std::size_t>(32, size - at);
        // The count byte covers three address bytes, the data and the checksum, hence n + 4. It is
        // part of the sum: the first full record starts at 0x24 + 0x02 + 0 + 0 = 0x26 before its
        // data is added.
        unsigned sum =
            static_cast<unsigned>(n + 4) + (addr >> 16) + ((addr >> 8) & 0xFF) + (addr & 0xFF);
        std::string line = "S2" + Hex2(static_cast<unsigned>(n + 4)) + Hex2(addr >> 16) +
                           Hex2(addr >> 8) + Hex2(addr);
        for (std::size_t i = 0; i < n; ++i)
        {
            line += Hex2(image[at + i]);
            sum += image[at + i];
        }
        // The checksum is the complement of the sum's low byte. The closing record below shows it:
        // its bytes add up to 04, and the complement is FB.
        out << line << Hex2(~sum) << "\n";
    }
    out << "S804000000FB\n";
    return image;
}

// A file that does not exist gives an empty result rather than an error; the master case of the
// firmware test relies on this.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Sequences : public ::testing::TestWithParam<std::tuple<EMedium, SSetup>>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // Starts the simulator with the setup's arguments followed by the test's own, connects the
    // link over the medium under test and sets the address. Tests call it first and check
    // IsRunning on the result before going on.
    CSimProcess& Start(std::vector<std::string> extra = {})
    {
        auto args = std::get<1>(GetParam()).args;
        args.insert(args.end(), extra.begin(), extra.end());
        m_sim = std::make_unique<CSimProcess>(args);
        Connect(*m_sim, std::get<0>(GetParam()));
        link->m_byGroup = std::get<1>(GetParam()).group;
        link->m_wUnit = std::get<1>(GetParam()).unit;
        return *m_sim;
    }
    bool ExpectMaster() const { return std::get<1>(GetParam()).throughMaster; }

    // Owned by the fixture so that the simulator keeps running for the whole test, across several
    // sequences.
    std::unique_ptr<CSimProcess> m_sim;
};
} // namespace

// Compares the project in three states: before the transfer, as the transfer sends it, and after
// reading it back. The read is held against the sent form, not against the bytes taken before the
// transfer.
TEST_P(Sequences, TransferThenReadGivesTheProjectBack)
{
    ASSERT_TRUE(Start().IsRunning()) << m_sim->Error();
    BuildProject();
    const Bytes before = ProjectBytes();
    const SPortName port = link->GetPortName();
    CRecorder seen;
    CTransferSequence transfer(*link);
    transfer.SetObserver(&seen);
    ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());
    EXPECT_EQ(seen.steps, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(seen.finished, (std::vector<ESequenceResult>{ESequenceResult::Succeeded}));
    EXPECT_FALSE(seen.bWrongThread);
    // The test never sets this itself; it checks what the link holds once the transfer has run.
    EXPECT_EQ(link->IsThroughMaster(), ExpectMaster());
    // Sending the project does not change it.
    EXPECT_EQ(ProjectBytes(), before);
    const Bytes sent = ProjectBytesAsSent();

    CReadSequence read(*link);
    CRecorder readSeen;
    read.SetObserver(&readSeen);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());
    EXPECT_EQ(readSeen.steps, (std::vector<int>{1, 2, 3}));
    // The number of programs BuildProject creates.
    EXPECT_EQ(read.GetAnnounced(), 6);
    EXPECT_EQ(ProjectBytes(), sent);
    // The connection settings are the link's, not the project's: the read leaves the port alone.
    EXPECT_EQ(FormatPortName(link->GetPortName()), FormatPortName(port));

    // An empty project leaves the device with nothing to read.
    theApp.ResetProject();
    CTransferSequence clearAll(*link);
    ASSERT_EQ(clearAll.Run(), ESequenceResult::Succeeded);
    const Bytes empty = ProjectBytesAsSent();
    // The project is filled again so that the read has something to replace. Without this, an
    // empty project afterwards would prove nothing.
    BuildProject();
    CReadSequence readEmpty(*link);
    ASSERT_EQ(readEmpty.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(theApp.m_programs.GetCount(), 0);
    EXPECT_EQ(ProjectBytes(), empty);
}

// Faults are injected in both directions of the round trip. A block stored or skipped twice would
// change the program count or the bytes, and a retry that succeeds must not show a message.
TEST_P(Sequences, LostAndDamagedRepliesAreRetriedWithoutHarm)
{
    // The library's retries must neither store nor skip a block twice.
    ASSERT_TRUE(Start({"--fault", "drop:35:1", "--fault", "drop:36:1", "--fault", "badcrc:33:1",
                       "--fault", "drop:34:1", "--fault", "split:36:2", "--fault", "garbage:35:2"})
                    .IsRunning())
        << m_sim->Error();
    BuildProject();
    CTransferSequence transfer(*link);
    ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    const Bytes sent = ProjectBytesAsSent();
    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_EQ(theApp.m_programs.GetCount(), 6);
    EXPECT_EQ(ProjectBytes(), sent);
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());
}

// Runs the sequences in turn against one simulator, so later steps depend on earlier ones: the
// clear needs the transferred programs, and the monitor continues from the position the single
// status read left.
TEST_P(Sequences, InformationClearAutoZeroAndMonitor)
{
    ASSERT_TRUE(Start({"--exec-rev", "B.7", "--boot-rev", "A.3", "--hardware", "9", "--io-position",
                       "-2", "--io-inputs", "0x05", "--io-outputs", "0x80000001", "--io-step", "5",
                       "--io-mode", "1"})
                    .IsRunning())
        << m_sim->Error();
    CInformationSequence info(*link);
    ASSERT_EQ(info.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_EQ(info.IsThroughMaster(), ExpectMaster());
    EXPECT_EQ(info.GetInfo().GetType(), 'p');
    EXPECT_EQ(info.GetInfo().GetBootRevisionText(), "A.3");
    EXPECT_EQ(info.GetInfo().GetExecRevisionText(), "B.7");
    EXPECT_EQ(info.GetInfo().GetExecMemoryKb(), 512u);
    EXPECT_EQ(info.GetInfo().GetUserMemoryKb(), 128u);
    EXPECT_TRUE(info.GetInfo().IsRunningFromExec());
    EXPECT_EQ(info.GetInfo().GetHardwareRevision(), 9);

    BuildProject();
    CTransferSequence transfer(*link);
    ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded);
    CClearMemorySequence clear(*link);
    ASSERT_EQ(clear.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(Shown(), (std::vector<std::string>{DeviceText::MemoryCleared}));
    // The confirmation of the clear is expected; removing it leaves the list ready for the
    // auto-zero box checked further down.
    messages.Clear();
    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(theApp.m_programs.GetCount(), 0) << "a cleared device announces no programs";

    CIOStatusSequence io(*link);
    ASSERT_EQ(io.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    // A reference into the sequence, which therefore has to stay alive until the last comparison
    // with it after monitoring.
    const IOStatus& first = io.GetStatus();
    EXPECT_STREQ(first.GetModeText(), "Counter/Totalizer");
    EXPECT_EQ(first.m_nPosition, -2);
    // 0x05 has bits 0 and 2 set, which are inputs 1 and 3, as inputs count from 1.
    EXPECT_TRUE(first.IsInputOn(1) && first.IsInputOn(3));
    EXPECT_FALSE(first.IsInputOn(2) || first.IsInputOn(4));
    // 0x80000001 has its lowest and highest bits set, so channels 1 and 32 are on and the 30
    // between them are off.
    for (int c = 1; c <= 32; ++c)
        EXPECT_EQ(first.IsOutputOn(c), c == 1 || c == 32) << "channel " << c;

    // Back to back, one read at a time; stopping lets the read in flight finish.
    CIOMonitor monitor(*link);
    monitor.SetMinimumInterval(std::chrono::milliseconds(0));
    CRecorder seen;
    seen.onReading = [&](const IOStatus&)
    {
        if (seen.readings.size() == 5)
            monitor.Stop();
    };
    monitor.SetObserver(&seen);
    ASSERT_EQ(monitor.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    ASSERT_EQ(seen.readings.size(), 5u);
    // The simulator was started with a step of 5, so a difference of exactly 5 shows that no read
    // was lost or made twice between two readings.
    for (std::size_t i = 1; i < seen.readings.size(); ++i)
        EXPECT_EQ(seen.readings[i].m_nPosition, seen.readings[i - 1].m_nPosition + 5);
    EXPECT_GT(seen.readings[0].m_nPosition, first.m_nPosition);

    CAutoZeroSequence zero(*link);
    ASSERT_EQ(zero.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_EQ(Shown(), (std::vector<std::string>{
                           StrFormat(DeviceText::NewZeroPosition, zero.GetZeroPosition())}));
    CIOStatusSequence after(*link);
    ASSERT_EQ(after.Run(), ESequenceResult::Succeeded);
    // The offset is signed in the status and unsigned in the auto-zero result, so it is converted
    // before comparing.
    EXPECT_EQ(static_cast<std::uint32_t>(after.GetStatus().m_nZeroOffset), zero.GetZeroPosition());
}

TEST_P(Sequences, FirmwareUpgradeOnlyWhenAttachedDirectly)
{
    zorve::test::CTempDir dir;
    ASSERT_TRUE(Start({"--firmware-out", dir.File("fw.bin")}).IsRunning()) << m_sim->Error();
    const Bytes image = WriteFirmware(dir.File("fw.hex"), 1000, 'C', 3);
    CFirmwareCheckSequence check(*link);
    // Through a master both the check and the upload must fail, and the test ends here. The rest
    // applies to direct attachment.
    if (ExpectMaster())
    {
        EXPECT_EQ(check.Run(), ESequenceResult::Failed);
        EXPECT_EQ(Shown(), (std::vector<std::string>{DeviceText::FirmwareNeedsDirect}));
        // Even when the check is skipped, the upload itself refuses to go through a master.
        CFirmwareUploadSequence upload(*link);
        ASSERT_TRUE(upload.SelectFile(dir.File("fw.hex")));
        EXPECT_EQ(upload.Run(), ESequenceResult::Failed);
        EXPECT_EQ(Shown().back(), DeviceText::FirmwareNeedsDirect);
        // No output at all shows that the upload stopped before the simulator stored any firmware.
        EXPECT_TRUE(ReadFile(dir.File("fw.bin")).empty());
        return;
    }
    ASSERT_EQ(check.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    CFirmwareUploadSequence upload(*link);
    ASSERT_TRUE(upload.SelectFile(dir.File("fw.hex")));
    // Comes from bytes 8 and 9 of the image, where WriteFirmware put 'C' and 3. After the upload
    // the device itself must report the same text.
    EXPECT_EQ(upload.GetFileRevisionText(), "C.3");
    CRecorder seen;
    upload.SetObserver(&seen);
    ASSERT_EQ(upload.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());
    EXPECT_EQ(seen.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(seen.actions.back(), DeviceText::FirmwareDone);
    EXPECT_FALSE(seen.bWrongThread);
    EXPECT_EQ(ReadFile(dir.File("fw.bin")), image);

    CInformationSequence info(*link);
    ASSERT_EQ(info.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(info.GetInfo().GetExecRevisionText(), "C.3");
    EXPECT_TRUE(info.GetInfo().IsRunningFromExec()) << "running the new firmware";
}

namespace
{
// GoogleTest finds this through the namespace of SSetup and prints the name in failure messages
// instead of the raw bytes of the structure.
void PrintTo(const SSetup& s, std::ostream* os)
{
    *os << s.name;
}
} // namespace

// Two media times three setups run every test of the suite six times, under names such as
// Pty_Direct and Tcp_Master.
INSTANTIATE_TEST_SUITE_P(
    Both, Sequences,
    ::testing::Combine(
        ::testing::Values(EMedium::Pty, EMedium::Tcp),
        ::testing::Values(SSetup{"Direct", {}, 1, 1, false},
                          // A unit with an address of its own: after detection it is addressed 1,1.
                          SSetup{"DirectWithOwnAddress", {"--address", "3,258"}, 3, 258, false},
                          SSetup{"Master", {"--master", "--address", "2,5"}, 2, 5, true})),
    [](const auto& p)
    {
        return std::string(std::get<0>(p.param) == EMedium::Pty ? "Pty_" : "Tcp_") +
               std::get<1>(p.param).name;
    });

namespace
{
class Stations : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

// The first loop sends to the units and the second reads them back. Reading after the last
// transfer also shows that sending to one unit left the others' programs alone.
TEST_F(Stations, OneProjectToSeveralUnitsOnOneLine)
{
    // Three masters on one line; the third refuses program blocks.
    CSimProcess sim({"--station", "2,5", "--station", "3,7", "--station", "4,9", "--fault",
                     "error:35:6@4,9"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    BuildProject();
    struct SUnit
    {
        std::uint8_t group;
        std::uint16_t unit;
        ESequenceResult expected;
    } units[] = {{2, 5, ESequenceResult::Succeeded},
                 {3, 7, ESequenceResult::Succeeded},
                 {4, 9, ESequenceResult::Failed}};
    for (const SUnit& u : units)
    {
        SCOPED_TRACE(StrFormat("unit %d,%d", u.group, u.unit));
        // Changing the address on the same open link is enough to reach the next unit; the
        // connection is not made again.
        link->m_byGroup = u.group;
        link->m_wUnit = u.unit;
        CTransferSequence transfer(*link);
        EXPECT_EQ(transfer.Run(), u.expected);
        EXPECT_TRUE(link->IsThroughMaster());
    }
    // One box for three transfers: the refusing unit reports code 6, and the other two stay
    // silent.
    EXPECT_EQ(Shown(), (std::vector<std::string>{DeviceText::StatusText(6)}));
    // Taken before the reads, since each of them replaces the project in memory.
    const Bytes sent = ProjectBytesAsSent();

    for (const SUnit& u : units)
    {
        SCOPED_TRACE(StrFormat("unit %d,%d", u.group, u.unit));
        messages.Clear();
        link->m_byGroup = u.group;
        link->m_wUnit = u.unit;
        CReadSequence read(*link);
        // For the refusing unit the result is not checked, only that the project read from it
        // differs from the one sent.
        const ESequenceResult result = read.Run();
        if (u.expected == ESequenceResult::Succeeded)
        {
            EXPECT_EQ(result, ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
            EXPECT_EQ(ProjectBytes(), sent);
        }
        else
            EXPECT_NE(ProjectBytes(), sent) << "the refused unit holds no complete project";
    }
}
