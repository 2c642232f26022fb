// "Read Input / Output Status": what a reading shows, and the monitor started, stopped and
// closed while a read is in flight, against draxo-sim.

#include "DeviceDialogTest.h"
#include "DlgIOStatus.h"
#include "Lamp.h"
#include "TextProgressBar.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace zorve::test;

namespace
{
// Asks the accessibility interface, as a screen reader does, instead of reading the widget's own
// property, which stays empty for a button that is named by its text. Without an interface the
// result is an empty string, so a comparison fails instead of crashing.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face != nullptr ? face->text(QAccessible::Name) : QString();
}

class DeviceIOStatusTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // What the command does before the window opens: detection and a first reading.
    IOStatus FirstReading()
    {
        // This takes one reading from the simulator, so with --io-step the position has already
        // moved on when the dialog makes its own first read.
        CIOStatusSequence seq;
        EXPECT_EQ(seq.Run(), ESequenceResult::Succeeded) << ShownText();
        return seq.GetStatus();
    }
};

// Builds a status from raw reply bytes without a device. A reply that Decode refuses fails the
// test but still returns the status.
IOStatus Reading(std::vector<std::uint8_t> bytes)
{
    IOStatus status;
    EXPECT_TRUE(status.Decode(bytes.data(), bytes.size()));
    return status;
}

std::vector<int> LampsOn(CDlgIOStatus& dialog, bool bInputs)
{
    // Lamps are numbered from 1 up to and including the last. The result is in ascending order and
    // covers the whole row, so a comparison also catches a lamp that is lit by mistake.
    std::vector<int> on;
    for (int n = 1; n <= (bInputs ? IOStatus::INPUTS : IOStatus::OUTPUTS); ++n)
        if ((bInputs ? dialog.InputLamp(n) : dialog.ChannelLamp(n))->IsOn())
            on.push_back(n);
    return on;
}
} // namespace

// Numbers are sent high byte first: 01 2C is 300 and FF FF FF FE is -2. In the lamp bits the
// lowest is number 1, so 05 lights inputs 1 and 3, and 80 00 00 01 lights channels 1 and 32.
TEST_F(DeviceIOStatusTest, AReadingLightsTheLampsOfItsBits)
{
    // Mode 0, speed 300, position -2, inputs 1 and 3, channels 1 and 32, zero offset -5.
    CDlgIOStatus dialog(Reading({0x00, 0x00, 0x01, 0x2C, 0xFF, 0xFF, 0xFF, 0xFE, 0x05, 0x80, 0x00,
                                 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFB}));
    EXPECT_EQ(dialog.RpmField()->text(), "300");
    EXPECT_EQ(dialog.PositionField()->text(), "-2");
    EXPECT_EQ(dialog.ZeroOffsetField()->text(), "-5");
    EXPECT_EQ(LampsOn(dialog, true), (std::vector<int>{1, 3}));
    EXPECT_EQ(LampsOn(dialog, false), (std::vector<int>{1, 32}));
    EXPECT_EQ(dialog.ChannelLamp(32)->accessibleName(), "Channel 32");
    EXPECT_EQ(dialog.ChannelLamp(32)->accessibleDescription(), "On");
    EXPECT_EQ(dialog.ChannelLamp(31)->accessibleDescription(), "Off");
    EXPECT_EQ(dialog.ModeField()->text().toStdString(), DeviceText::ModePosition);
    // The dialog is never shown here, so isVisible would be false for every field. isHidden tells
    // whether this one was hidden explicitly.
    EXPECT_TRUE(dialog.ModeField()->isHidden());
}

TEST_F(DeviceIOStatusTest, RefreshReadsOnceAndShowsTheNewValues)
{
    // The output mask 0x2 has only bit 1 set, which is channel 2.
    CSimProcess sim({"--io-position", "1000", "--io-step", "10", "--io-outputs", "0x2"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    CDlgIOStatus dialog(FirstReading());
    dialog.show();
    QTest::mouseClick(dialog.RefreshButton(), Qt::LeftButton);
    // Both buttons are checked before the event loop runs again, while the read is still under
    // way; afterwards they would be enabled.
    EXPECT_FALSE(dialog.RefreshButton()->isEnabled());
    EXPECT_FALSE(dialog.MonitorButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_TRUE(dialog.RefreshButton()->isEnabled());
    EXPECT_TRUE(dialog.MonitorButton()->isEnabled());
    // The first reading took 1000; the refresh is the second.
    EXPECT_EQ(dialog.PositionField()->text(), "1010");
    EXPECT_EQ(LampsOn(dialog, false), std::vector<int>{2});
    // The monitor counts its own reads, so the one made by FirstReading is not included.
    EXPECT_EQ(dialog.Monitor().GetReadings(), 1u);
    EXPECT_TRUE(messages.All().empty()) << ShownText();
}

TEST_F(DeviceIOStatusTest, StoppingWhileAReadIsInFlightFinishesItThenFreesRefreshAndStart)
{
    CSimProcess sim({"--fault", "delay:150", "--io-step", "10"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    CDlgIOStatus dialog(FirstReading());
    dialog.show();
    // The second round shows that a stopped monitor can be started again in the same window.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
        EXPECT_TRUE(dialog.IsMonitoring());
        EXPECT_EQ(dialog.MonitorButton()->text(), "End Monitoring");
        // A screen reader hears what the button now says.
        EXPECT_EQ(AccessibleName(dialog.MonitorButton()), "End Monitoring");
        EXPECT_TRUE(dialog.MonitorButton()->isEnabled());
        EXPECT_FALSE(dialog.RefreshButton()->isEnabled());
        EXPECT_TRUE(dialog.ProgressBar()->isVisible());
        const unsigned long before = dialog.Monitor().GetReadings();
        // Counting from `before` makes the check independent of earlier rounds. Two more readings
        // prove that the monitor goes on by itself after its first.
        ASSERT_TRUE(WaitFor([&] { return dialog.Monitor().GetReadings() >= before + 2; }));

        // The next read is on its way (a reply takes 150 ms).
        const unsigned long atStop = dialog.Monitor().GetReadings();
        // The event loop does not run between taking atStop and this click, so no reading can slip
        // in between and upset the exact count below.
        QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
        EXPECT_EQ(dialog.MonitorButton()->text(), "Start Monitoring");
        EXPECT_EQ(AccessibleName(dialog.MonitorButton()), "Start Monitoring");
        // Busy and monitoring are different states: the button already offers a start, but the
        // dialog stays busy until the pending reply is in.
        EXPECT_TRUE(dialog.IsBusy());
        EXPECT_FALSE(dialog.RefreshButton()->isEnabled()) << "not before the read is done";
        EXPECT_FALSE(dialog.MonitorButton()->isEnabled());
        EXPECT_FALSE(dialog.ProgressBar()->isVisible());
        ASSERT_TRUE(WaitFor([&] { return !dialog.IsBusy(); }));
        // Exactly one more reading is allowed. None would mean that the pending reply was dropped,
        // and two that another read began after the stop.
        EXPECT_EQ(dialog.Monitor().GetReadings(), atStop + 1) << "the read in flight is shown";
        EXPECT_EQ(dialog.PositionField()->text(),
                  QString::number(dialog.Monitor().GetStatus().m_nPosition));
        EXPECT_TRUE(dialog.RefreshButton()->isEnabled());
        EXPECT_TRUE(dialog.MonitorButton()->isEnabled());
    }
    EXPECT_TRUE(messages.All().empty()) << ShownText();
}

TEST_F(DeviceIOStatusTest, CloseDuringAReadWaitsForItWithTheWindowAlive)
{
    CSimProcess sim({"--fault", "delay:200"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    CDlgIOStatus dialog(FirstReading());
    dialog.show();
    QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
    // After the first reading the monitor goes on to the next, and the 200 ms reply leaves ample
    // time for Esc to arrive while that one is pending.
    ASSERT_TRUE(WaitFor([&] { return dialog.Monitor().GetReadings() >= 1; }));
    // Esc is Close.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.RefreshButton()->isEnabled());
    EXPECT_FALSE(dialog.MonitorButton()->isEnabled());
    // The window still paints and takes events while it waits.
    bool ticked = false;
    // The timer is far shorter than the reply, so it can fire before the window closes only if the
    // dialog waits in the event loop instead of blocking.
    QTimer::singleShot(20, [&] { ticked = true; });
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_TRUE(ticked);
    EXPECT_EQ(dialog.Monitor().GetResult(), ESequenceResult::Succeeded);
    EXPECT_TRUE(messages.All().empty()) << ShownText();

    // The link is free again.
    CInformationSequence info;
    EXPECT_EQ(info.Run(), ESequenceResult::Succeeded) << ShownText();
}

TEST_F(DeviceIOStatusTest, AFailedReadEndsMonitoringWithTheLastValuesShown)
{
    // Held by pointer so that the test can end the simulator in the middle of monitoring, while
    // the dialog and the link live on.
    auto sim = std::make_unique<CSimProcess>(
        std::vector<std::string>{"--io-position", "77", "--fault", "delay:50"});
    ASSERT_TRUE(sim->IsRunning()) << sim->Error();
    Connect(*sim, EMedium::Tcp);
    CDlgIOStatus dialog(FirstReading());
    dialog.show();
    QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return dialog.Monitor().GetReadings() >= 2; }));
    // Destroying the process takes the connection away, and the monitor has to notice this by
    // itself; no button is pressed.
    sim.reset();
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_FALSE(dialog.IsMonitoring());
    EXPECT_EQ(dialog.MonitorButton()->text(), "Start Monitoring");
    EXPECT_TRUE(dialog.RefreshButton()->isEnabled());
    // No step is given, so every good reading is 77, however many came in before the link broke.
    EXPECT_EQ(dialog.PositionField()->text(), "77");
    // The count is asserted first because the next line reads the second box and would run past
    // the end of a shorter list.
    ASSERT_EQ(messages.Count(), 2u) << ShownText();
    EXPECT_EQ(messages.All()[1].text, DeviceText::MonitorReadFailed);
}
