// Cancel in every step of transfer, read and firmware upgrade, driven the way a window's event
// loop drives a sequence: Start, then Poll whenever the wake descriptor is readable. The cancel
// lands while the step's request waits for its (slow) reply; the sequence ends at once and
// quietly, and the next command works normally.
#include "CommProgress.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "FirmwareUpgrade.h"
#include "ReadSequence.h"
#include "Recorder.h"
#include "TextUtil.h"
#include "TransferSequence.h"

#include "TempDir.h"

#include <chrono>
#include <fstream>
#include <poll.h>

using zorve::test::CSimProcess;
using zorve::test::CTempDir;
using Clock = std::chrono::steady_clock;

namespace
{
enum class ESeq
{
    Transfer,
    Read,
    Firmware,
};

struct SCancelCase
{
    const char* name;
    ESeq seq;
    std::string action; // cancel once this action line has appeared
};

void PrintTo(const SCancelCase& c, std::ostream* os)
{
    *os << c.name;
}

const SCancelCase kCases[] = {
    {"TransferDetect", ESeq::Transfer, DeviceText::DetectingDeviceType},
    {"TransferInfo", ESeq::Transfer, DeviceText::GettingInformation},
    {"TransferClear", ESeq::Transfer, DeviceText::ClearingMemory},
    {"TransferLoadStart", ESeq::Transfer, DeviceText::LoadStart},
    {"TransferSysAttr", ESeq::Transfer, DeviceText::SendingSysAttr},
    {"TransferPrograms", ESeq::Transfer, StrFormat(DeviceText::SendingProgram, 3, 6)},
    {"TransferLoadEnd", ESeq::Transfer, DeviceText::LoadEnd},
    {"ReadDetect", ESeq::Read, DeviceText::DetectingDeviceType},
    {"ReadInfo", ESeq::Read, DeviceText::GettingInformation},
    {"ReadSysAttr", ESeq::Read, DeviceText::ReadingSysAttr},
    {"ReadPrograms", ESeq::Read, StrFormat(DeviceText::ReadingProgram, 3, 6)},
    {"FirmwareBoot", ESeq::Firmware, DeviceText::FirmwareBoot},
    {"FirmwareData", ESeq::Firmware, DeviceText::FirmwareData},
    {"FirmwareExec", ESeq::Firmware, DeviceText::FirmwareExec},
};

void WriteFirmware(const std::string& path, int records)
{
    std::ofstream out(path);
    for (int r = 0; r < records; ++r)
    {
        const unsigned addr = 0x20000 + 16u * static_cast<unsigned>(r);
        std::string line = StrFormat("S214%06X", addr);
        for (int i = 0; i < 16; ++i)
            line += StrFormat("%02X", (r * 16 + i) & 0xFF);
        out << line << "00\n";
    }
    out << "S804000000FB\n";
}

class Cancel : public ::testing::TestWithParam<SCancelCase>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // Start, then poll as an event loop would; Cancel right after the wanted action's request
    // has gone out.
    void Drive(CDeviceSequence& seq, CRecorder& seen, const std::string& action)
    {
        bool bCancelNext = false;
        seen.onAction = [&](const std::string& text)
        {
            if (text == action)
                bCancelNext = true;
        };
        seq.SetObserver(&seen);
        ASSERT_TRUE(seq.Start());
        const auto limit = Clock::now() + std::chrono::seconds(30);
        while (seq.IsRunning() && Clock::now() < limit)
        {
            if (bCancelNext && m_cancelled == Clock::time_point{})
            {
                m_cancelled = Clock::now();
                seq.Cancel();
            }
            pollfd p{seq.GetWakeFd(), POLLIN, 0};
            ::poll(&p, 1, seq.PollTimeoutMs() < 0 ? 1000 : seq.PollTimeoutMs());
            seq.Poll();
        }
        m_ended = Clock::now();
    }

    Clock::time_point m_cancelled{};
    Clock::time_point m_ended{};
};
} // namespace

TEST_P(Cancel, EndsQuietlyInEveryStep)
{
    const SCancelCase& c = GetParam();
    CTempDir dir;
    // Every reply takes its time, so the cancel always meets a request in flight.
    CSimProcess sim({"--fault", "delay:300"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    link->m_comm.SetTickMs(54);
    BuildProject();
    if (c.seq == ESeq::Read)
    {
        CTransferSequence preload(*link);
        ASSERT_EQ(preload.Run(), ESequenceResult::Succeeded);
    }
    // A transfer stores the program count in the project, and changes nothing else.
    theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
    const std::vector<std::uint8_t> before = ProjectBytes();

    CRecorder seen;
    if (c.seq == ESeq::Transfer)
    {
        CTransferSequence seq(*link);
        Drive(seq, seen, c.action);
        EXPECT_EQ(seq.GetResult(), ESequenceResult::Cancelled);
    }
    else if (c.seq == ESeq::Read)
    {
        CReadSequence seq(*link);
        Drive(seq, seen, c.action);
        EXPECT_EQ(seq.GetResult(), ESequenceResult::Cancelled);
    }
    else
    {
        WriteFirmware(dir.File("fw.hex"), 64);
        link->SetThroughMaster(false);
        CFirmwareUploadSequence seq(*link);
        ASSERT_TRUE(seq.SelectFile(dir.File("fw.hex")));
        Drive(seq, seen, c.action);
        EXPECT_EQ(seq.GetResult(), ESequenceResult::Cancelled);
        EXPECT_NE(seen.actions.back(), DeviceText::FirmwareDone);
    }
    ASSERT_NE(m_cancelled, Clock::time_point{}) << "the action never came";
    // The reply would take 300 ms; the cancel must not wait for it, nor for the retries.
    EXPECT_LT(m_ended - m_cancelled, std::chrono::milliseconds(250));
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());
    EXPECT_EQ(seen.finished, (std::vector<ESequenceResult>{ESequenceResult::Cancelled}));
    EXPECT_NE(seen.actions.back(), DeviceText::ClearErrorAction);
    if (c.seq == ESeq::Transfer)
    {
        EXPECT_EQ(ProjectBytes(), before);
    }
    if (c.seq == ESeq::Firmware && c.action == DeviceText::FirmwareData)
    {
        EXPECT_EQ(seen.steps, (std::vector<int>{1})) << "no exec after a cancelled data step";
    }

    // The link is reset: the next command runs normally.
    CInformationSequence info(*link);
    EXPECT_EQ(info.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
}

INSTANTIATE_TEST_SUITE_P(Steps, Cancel, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(OneAtATime, ASecondCommandWaitsForTheFirst)
{
    struct Fixture : DeviceFixture
    {
        using DeviceFixture::link;
        using DeviceFixture::messages;
        using DeviceFixture::SetUpDevice;
        using DeviceFixture::TearDownDevice;
        using DeviceFixture::Connect;
    } f;
    f.SetUpDevice();
    {
        CSimProcess sim({"--fault", "delay:200"});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        f.Connect(sim, EMedium::Tcp);
        CInformationSequence first(*f.link);
        ASSERT_TRUE(first.Start());
        CClearMemorySequence second(*f.link);
        EXPECT_FALSE(second.Start());
        DeviceInfo info;
        EXPECT_FALSE(f.link->GetInfo(info)) << "a blocking request may not slip in either";
        ASSERT_EQ(f.messages.Count(), 2u);
        EXPECT_EQ(f.messages.All()[0].text, DeviceText::LinkInUse);
        while (first.IsRunning())
        {
            pollfd p{first.GetWakeFd(), POLLIN, 0};
            ::poll(&p, 1, 1000);
            first.Poll();
        }
        EXPECT_EQ(first.GetResult(), ESequenceResult::Succeeded);
        f.messages.Clear();
        EXPECT_EQ(second.Run(), ESequenceResult::Succeeded);
    }
    f.TearDownDevice();
}
