// "Transfer to DRAXO" and "Read Project From DRAXO" against draxo-sim, clicked as a user would:
// the round trip, a cancel in every step, and a device fault with its messages in order.

#include "DeviceDialogTest.h"
#include "DlgReadProject.h"
#include "BackupTexts.h"
#include "DlgTransfer.h"
#include "ReadSequence.h"
#include "StepList.h"
#include "TextProgressBar.h"
#include "TextUtil.h"
#include "TransferSequence.h"

#include <QLabel>
#include <QPushButton>

#include <chrono>

using namespace zorve::test;
using Clock = std::chrono::steady_clock;

namespace
{
// One way to reach the simulator. The medium picks the connection and bMaster puts a master in
// between, so the four instances below cover both media with and without it.
struct SLine
{
    const char* name;
    EMedium medium;
    bool bMaster;
};

// Two bases meet here: gtest's parameterised test, whose SetUp and TearDown the runner calls, and
// the device fixture with its own SetUpDevice and TearDownDevice. The overrides below tie them
// together and have to stay in step.
class DeviceRoundTrip : public ::testing::TestWithParam<SLine>, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};

// Clicks Start and waits until the dialog has gone, checking on the way that only Cancel is
// usable while the sequence runs.
template <typename Dialog> void RunToEnd(Dialog& dialog, bool& sawOnlyCancel)
{
    dialog.show();
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    // The buttons are read right after the click because this state lasts only as long as the run.
    // IsRunning is part of the condition, so a click that started nothing gives false instead of
    // passing.
    sawOnlyCancel = dialog.IsRunning() && !dialog.StartButton()->isEnabled() &&
                    !dialog.SetupButton()->isEnabled() && dialog.CancelButton()->isEnabled();
    // A failed run stops but leaves the dialog open, so waiting for it to vanish alone would end
    // in a timeout. Either event ends the wait, and the caller tells them apart by the dialog's
    // result.
    EXPECT_TRUE(WaitFor([&] { return !dialog.isVisible() || !dialog.IsRunning(); }));
}
} // namespace

// One dialog sends the project, the application is emptied, and the other dialog reads it back.
// The proof is that the project's bytes after the read equal those noted before the reset.
TEST_P(DeviceRoundTrip, TransferThenReadBackGivesTheSameProject)
{
    const SLine& line = GetParam();
    std::vector<std::string> args;
    if (line.bMaster)
        args = {"--master", "--address", "3,258"};
    CSimProcess sim(args);
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, line.medium);
    if (line.bMaster)
    {
        // Must match the --address argument given to the simulator above. 258 is 0x0102, so a unit
        // number cut to one byte (2) or with its bytes swapped (513) cannot pass for the right
        // one. Without a master the message below expects group 1, unit 1.
        ThePanelLink().m_byGroup = 3;
        ThePanelLink().m_wUnit = 258;
    }
    BuildProject();

    {
        CDlgTransfer transfer;
        bool onlyCancel = false;
        RunToEnd(transfer, onlyCancel);
        EXPECT_TRUE(onlyCancel);
        EXPECT_EQ(transfer.result(), QDialog::Accepted)
            << transfer.ActionLine()->text().toStdString();
        // A successful transfer marks steps 1 to 4 and leaves the fifth unmarked, although the
        // dialog has been accepted and the bar is at 100.
        for (int step = 1; step <= 4; ++step)
            EXPECT_TRUE(transfer.Steps()->IsDone(step)) << step;
        EXPECT_FALSE(transfer.Steps()->IsDone(5)) << "the restart step is never shown";
        EXPECT_EQ(transfer.ProgressBar()->Pos(), 100);
    }
    EXPECT_EQ(Shown(), std::vector<std::string>{StrFormat(
                           "6 programs transferred to DRAXO group %d, unit %d; no backup needed, "
                           "the DRAXO held no project",
                           line.bMaster ? 3 : 1, line.bMaster ? 258 : 1)});
    // The transfer leaves one message behind. It has to go here, because the read is later
    // expected to leave none.
    messages.Clear();
    EXPECT_EQ(ThePanelLink().IsThroughMaster(), line.bMaster);
    // A transfer leaves the project as it was; the device holds it with its program count.
    const std::vector<std::uint8_t> unchanged = ProjectBytes();
    // The count is set by hand only after the untouched bytes were taken, so that the second copy
    // is what the device should hold and the read should return.
    theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
    const std::vector<std::uint8_t> sent = ProjectBytes();
    // Guards the final comparison: if the count made no difference to the bytes, a read that lost
    // it would go unnoticed.
    EXPECT_NE(unchanged, sent);

    // Empties the project in memory, so that the bytes compared at the end can only have come from
    // the device.
    theApp.ResetProject();
    CDlgReadProject read;
    bool onlyCancel = false;
    RunToEnd(read, onlyCancel);
    EXPECT_TRUE(onlyCancel);
    EXPECT_TRUE(read.Succeeded()) << read.ActionLine()->text().toStdString() << ShownText();
    EXPECT_EQ(read.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.All().empty()) << ShownText();
    EXPECT_EQ(ProjectBytes(), sent);
}

INSTANTIATE_TEST_SUITE_P(Lines, DeviceRoundTrip,
                         ::testing::Values(SLine{"PtyDirect", EMedium::Pty, false},
                                           SLine{"TcpDirect", EMedium::Tcp, false},
                                           SLine{"PtyMaster", EMedium::Pty, true},
                                           SLine{"TcpMaster", EMedium::Tcp, true}),
                         [](const auto& p) { return std::string(p.param.name); });

namespace
{
// Each way of leaving the dialog has to end in the same Rejected result, so the cases below spread
// them over the steps instead of trying each way at each step.
enum class EWay
{
    CancelButton,
    Escape,
    CloseButton, // the window's own close button
};

// One moment at which to cancel. The moment is recognised by the text of the action line, so an
// entry must use exactly the text the dialog shows, with the same program numbers filled in.
struct SCancelCase
{
    const char* name;
    // True drives the read dialog, after a project has been put on the device; false drives the
    // transfer dialog.
    bool bRead;
    std::string action; // cancel once this action line shows
    EWay way;
    std::string told = {}; // the one message a cancel past the clear leaves, else none
};

// What a cancel past the clear of a DRAXO that held nothing before says.
std::string Cleared(int held)
{
    // The last two numbers are the programs already on the device and those in the project. A
    // cancel while program 3 of 6 is being sent gives Cleared(2), since only two have been
    // completed.
    return StrFormat(BackupText::RecoveryCleared, 1, 1, held, 6) + " " + BackupText::RecoveryWasEmpty;
}

// Cancels before the clear and those in a read expect no message, as the device is unchanged.
// During the clear its reply is still out, so the text says only that the memory may be cleared.
// After that the held count goes from 0 over 2 to 6 at the load end.
const SCancelCase kCancelCases[] = {
    {"TransferDetect", false, DeviceText::DetectingDeviceType, EWay::CancelButton},
    {"TransferInfo", false, DeviceText::GettingInformation, EWay::Escape},
    {"TransferClear", false, DeviceText::ClearingMemory, EWay::CloseButton,
     StrFormat(BackupText::RecoveryMaybeCleared, 1, 1) + " " + BackupText::RecoveryWasEmpty},
    {"TransferLoadStart", false, DeviceText::LoadStart, EWay::CancelButton, Cleared(0)},
    {"TransferSysAttr", false, DeviceText::SendingSysAttr, EWay::Escape, Cleared(0)},
    {"TransferPrograms", false, StrFormat(DeviceText::SendingProgram, 3, 6), EWay::CloseButton,
     Cleared(2)},
    {"TransferLoadEnd", false, DeviceText::LoadEnd, EWay::CancelButton, Cleared(6)},
    {"ReadDetect", true, DeviceText::DetectingDeviceType, EWay::Escape},
    {"ReadInfo", true, DeviceText::GettingInformation, EWay::CloseButton},
    {"ReadSysAttr", true, DeviceText::ReadingSysAttr, EWay::CancelButton},
    {"ReadPrograms", true, StrFormat(DeviceText::ReadingProgram, 3, 6), EWay::Escape},
};

class DeviceDialogCancel : public ::testing::TestWithParam<SCancelCase>, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // A template because both dialogs offer the same accessors. It notes the times around the
    // cancel in the fixture, where the test reads them afterwards.
    template <typename Dialog> void CancelAt(Dialog& dialog, const SCancelCase& c)
    {
        dialog.show();
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
        // The second condition ends the wait early when the sequence stops before the wanted
        // action. The next assertion then fails and prints the action line it stopped at.
        ASSERT_TRUE(WaitFor(
            [&] {
                return dialog.ActionLine()->text().toStdString() == c.action || !dialog.IsRunning();
            }))
            << "the action never came";
        ASSERT_TRUE(dialog.IsRunning()) << dialog.ActionLine()->text().toStdString();
        // Taken just before the cancel, so the measured span holds only the closing and not the
        // steps that led up to it.
        m_cancelled = Clock::now();
        if (c.way == EWay::CancelButton)
            QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        else if (c.way == EWay::Escape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
        m_ended = Clock::now();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.IsRunning());
    }

    Clock::time_point m_cancelled{};
    Clock::time_point m_ended{};
};
} // namespace

TEST_P(DeviceDialogCancel, ClosesQuietlyAndLeavesTheLinkFree)
{
    const SCancelCase& c = GetParam();
    // Every reply takes its time, so the cancel always meets a request in flight.
    CSimProcess sim({"--fault", "delay:300"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    BuildProject();
    if (c.bRead)
    {
        // Runs the transfer without a dialog, so the device holds six programs. Without it the
        // read would never show program 3 of 6, on which one of the cases waits.
        CTransferSequence preload;
        ASSERT_EQ(preload.Run(), ESequenceResult::Succeeded) << ShownText();
        CDlgReadProject dialog;
        CancelAt(dialog, c);
        EXPECT_FALSE(dialog.Succeeded());
    }
    else
    {
        CDlgTransfer dialog;
        CancelAt(dialog, c);
    }
    // A reply takes 300 ms; the window must not wait for it, nor for the retries.
    EXPECT_LT(m_ended - m_cancelled, std::chrono::milliseconds(1000));
    // Before the clear a cancel says nothing; after it, what the DRAXO holds now.
    if (c.told.empty())
        EXPECT_TRUE(messages.All().empty()) << ShownText();
    else
        EXPECT_EQ(Shown(), std::vector<std::string>{c.told});

    // A full request right after the cancel must succeed over the same link. It could not if the
    // cancelled sequence still held the link.
    CInformationSequence info;
    EXPECT_EQ(info.Run(), ESequenceResult::Succeeded) << ShownText();
}

INSTANTIATE_TEST_SUITE_P(Steps, DeviceDialogCancel, ::testing::ValuesIn(kCancelCases),
                         [](const auto& p) { return std::string(p.param.name); });

namespace
{
class DeviceDialogFault : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

TEST_F(DeviceDialogFault, TransferShowsTheStatusThenTheStepAndCanBeStartedAgain)
{
    // The device refuses the first clear with "Function Protected", then takes the retry.
    CSimProcess sim({"--fault", "error:11:21:1"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    BuildProject();
    CDlgTransfer dialog;
    dialog.show();
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    // Only the end of the run is awaited here, because after a fault the dialog must stay open.
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsRunning(); }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(Shown(), std::vector<std::string>{DeviceText::StatusText(21)});
    EXPECT_EQ(dialog.ActionLine()->text().toStdString(), DeviceText::ClearErrorAction);
    // The marks stop where the run stopped: the first step stays done and the refused clear, the
    // second, does not count.
    EXPECT_TRUE(dialog.Steps()->IsDone(1));
    EXPECT_FALSE(dialog.Steps()->IsDone(2));
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    EXPECT_TRUE(dialog.SetupButton()->isEnabled());

    messages.Clear();
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    // Checked directly after the click, before the new run has had time to finish the first step
    // and mark it again.
    EXPECT_FALSE(dialog.Steps()->IsDone(1)) << "a new start clears the marks";
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << ShownText();
}

// Unlike the transfer, a failed read gives three messages, from the bare status to the box for the
// step, and does not offer a second start. Cancel is the only way out.
TEST_F(DeviceDialogFault, ReadShowsItsMessagesInOrderAndKeepsStartDisabled)
{
    CSimProcess sim({"--fault", "error:34:21"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    CDlgReadProject dialog;
    dialog.show();
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsRunning(); }));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.Succeeded());
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{DeviceText::StatusText(21), DeviceText::ReadSysAttrFailed,
                                        DeviceText::ReadSysAttrErrorBox}));
    EXPECT_EQ(dialog.ActionLine()->text().toStdString(), DeviceText::ReadSysAttrErrorAction);
    EXPECT_FALSE(dialog.StartButton()->isEnabled());
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(DeviceDialogFault, ADeviceWithoutRoomRefusesAndTheDialogStaysForAnotherTry)
{
    // A device of 1 Kb user memory takes no project of this size.
    CSimProcess sim({"--user-memory", "1"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    BuildProject();
    CDlgTransfer dialog;
    dialog.show();
    QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsRunning(); }));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_FALSE(messages.All().empty());
    // Only the first message is compared, so others may follow it. The assertion above keeps
    // front() from being called on an empty list.
    EXPECT_EQ(messages.All().front().text, DeviceText::StatusText(6)) << ShownText();
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
}
