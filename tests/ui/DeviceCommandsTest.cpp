// The single-request commands of the device and online menus, from the menu command to the last
// box: the communication progress window, the information window, clear memory's question,
// auto-zero's result and the firmware command's refusal behind a master.

#include "DeviceCommands.h"
#include "DeviceDialogTest.h"
#include "DlgCommProgress.h"
#include "DlgDeviceInfo.h"
#include "SimLog.h"
#include "TempDir.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <map>

using namespace zorve::test;

namespace
{
// Runs device commands against a simulator and checks what the user saw and what the device
// received. The usual order is to start the simulator, call Connect(), put the window watchers and
// queued answers in place, and then call the command, which returns only after its windows have
// closed. Message boxes are collected in messages, windows by ShowRecorder, and ModalWatcher acts
// on modal windows while the command is still waiting. The test with the Cancel button builds the
// progress window itself, because it has to act in the middle of a request.
class DeviceCommandsTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    CTempDir m_dir;
};

// Accepts every window that the command shows, once it is on screen; the progress window closes
// by itself.
bool CloseNonProgress(QWidget* modal)
{
    // Accepting the progress window would end it before the request is through. Returning false
    // leaves it alone.
    if (qobject_cast<CDlgCommProgress*>(modal) != nullptr)
        return false;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->accept();
    return true;
}
} // namespace

TEST_F(DeviceCommandsTest, ClearAnsweredNoSendsNothingAndYesClearsTheDevice)
{
    // The log shows the traffic from the simulator's side, so an empty log proves that nothing
    // arrived.
    CSimProcess sim({"--log", m_dir.File("sim.log")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    CSimLog log(m_dir.File("sim.log"));

    // Has to exist before the command, or windows that open and close within the call would be
    // missed.
    ShowRecorder windows;
    // The answer must be waiting beforehand, because the question comes up inside the call.
    messages.QueueAnswer(IDNO);
    DeviceCommands::ClearMemory(nullptr);
    EXPECT_EQ(Shown(), std::vector<std::string>{DeviceText::ClearQuestion});
    EXPECT_TRUE(windows.Shown().empty());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());

    // Drops the question of the first run, so that the comparison below covers the second run
    // alone.
    messages.Clear();
    messages.QueueAnswer(IDYES);
    DeviceCommands::ClearMemory(nullptr);
    EXPECT_TRUE(windows.Saw("commProgressDialog"));
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{DeviceText::ClearQuestion, DeviceText::MemoryCleared}));
    // The simulator writes the log on its own time, so the line may come after the command has
    // returned; hence a wait of up to five seconds and not a single look.
    EXPECT_TRUE(log.WaitFor(" rx ", std::chrono::seconds(5)));
}

TEST_F(DeviceCommandsTest, InformationShowsTheRecordOfAUnitBehindAMaster)
{
    // The simulator plays a unit behind a master, and its values are set here so that each field
    // of the window can be checked against a known one.
    CSimProcess sim({"--master", "--address", "2,7", "--boot-rev", "A.3", "--exec-rev", "C.12",
                     "--exec-memory", "512", "--user-memory", "96", "--running-from", "boot",
                     "--hardware", "4"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    // Group and unit must match the --address 2,7 above for the request to get through the master
    // to the unit.
    ThePanelLink().m_byGroup = 2;
    ThePanelLink().m_wUnit = 7;

    // The texts are copied while the window is open, since it is gone once the command returns. If
    // it never appears, the map stays empty and the comparison fails.
    std::map<std::string, QString> fields;
    ModalWatcher watcher(
        [&](QWidget* modal)
        {
            // The watcher can meet the progress window too; false passes over it until the
            // information window comes.
            auto* info = qobject_cast<CDlgDeviceInfo*>(modal);
            if (info == nullptr)
                return false;
            fields = {{"type", info->DeviceType()->text()},
                      {"boot", info->BootRevision()->text()},
                      {"exec", info->ExecRevision()->text()},
                      {"hardware", info->Hardware()->text()},
                      {"execMemory", info->ExecMemory()->text()},
                      {"userMemory", info->UserMemory()->text()},
                      {"runningFrom", info->RunningFrom()->text()}};
            // Ends the window's modal loop; without it Information() would not return.
            info->accept();
            return true;
        });
    DeviceCommands::Information(nullptr);
    EXPECT_TRUE(messages.All().empty()) << ShownText();
    // The window adds units and its own spelling: 512 is shown as "512 Kb", and "boot" as "BOOT".
    EXPECT_EQ(fields, (std::map<std::string, QString>{{"type", "Encoder"},
                                                      {"boot", "A.3"},
                                                      {"exec", "C.12"},
                                                      {"hardware", "4"},
                                                      {"execMemory", "512 Kb"},
                                                      {"userMemory", "96 Kb"},
                                                      {"runningFrom", "BOOT"}}));
    EXPECT_TRUE(ThePanelLink().IsThroughMaster());
}

TEST_F(DeviceCommandsTest, DeviceRefusalsEndTheCommandWithTheirMessages)
{
    // simArgs makes the simulator refuse, and boxes lists every message in the order expected.
    // Answers are needed only where the command asks first.
    struct SCase
    {
        const char* name;
        std::vector<std::string> simArgs;
        std::function<void()> command;
        std::vector<std::string> boxes;
        std::vector<int> answers = {};
    };
    // A refusal by the device gives two boxes, first the status and then what failed: error:64:21
    // leads to the text for status 21, followed by the one for the failed reading. Auto-zero has
    // its question in front, so it needs a Yes to get as far as the refusal.
    const std::vector<SCase> cases = {
        {"information of another device",
         {"--type", "x"},
         [] { DeviceCommands::Information(nullptr); },
         {DeviceText::NotAnEncoder}},
        {"auto-zero while the shaft turns",
         {"--io-rpm", "20"},
         [] { DeviceCommands::AutoZero(nullptr); },
         {DeviceText::AutoZeroQuestion, DeviceText::StatusText(20), DeviceText::AutoZeroFailed},
         {IDYES}},
        {"I/O status refused",
         {"--fault", "error:64:21"},
         [] { DeviceCommands::IOStatus(nullptr); },
         {DeviceText::StatusText(21), DeviceText::ReadIOFailed}},
        {"firmware behind a master",
         {"--master"},
         [] { DeviceCommands::UpgradeFirmware(nullptr); },
         {DeviceText::FirmwareNeedsDirect}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        messages.Clear();
        for (const int answer : c.answers)
            messages.QueueAnswer(answer);
        // The faults are arguments given at the start, so each case needs a simulator of its own.
        CSimProcess sim(c.simArgs);
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        Connect(sim, EMedium::Tcp);
        ShowRecorder windows;
        // Closes an unexpected window so that it cannot hold up the test. It is still recorded and
        // makes the last comparison fail.
        ModalWatcher watcher(CloseNonProgress);
        c.command();
        EXPECT_EQ(Shown(), c.boxes);
        // Exactly one progress window and nothing after it. For the firmware case this shows that
        // the master is detected first and the upload window never opens.
        EXPECT_EQ(windows.Shown(), std::vector<QString>{"commProgressDialog"});
    }
}

TEST_F(DeviceCommandsTest, AutoZeroTellsTheNewZeroOnceTheProgressWindowHasGone)
{
    CSimProcess sim({"--io-position", "3600"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    // A marker for "no box came", never dereferenced. It must differ from null, because null is
    // the result expected below.
    QWidget* modalAtBox = reinterpret_cast<QWidget*>(1);
    // Notes the active modal window at the moment of each box and leaves recording and answering
    // to the base class. Each box overwrites the value, so the one that remains belongs to the
    // last box, the result.
    struct CWatching : CScriptedMessageService
    {
        QWidget** at = nullptr;
        int MessageBox(const std::string& text, unsigned flags) override
        {
            *at = QApplication::activeModalWidget();
            return CScriptedMessageService::MessageBox(text, flags);
        }
    } watching;
    watching.at = &modalAtBox;
    watching.QueueAnswer(IDYES);
    theApp.SetMessageService(&watching);
    DeviceCommands::AutoZero(nullptr);
    // Put back before the first ASSERT, which could leave the test early; watching is a local
    // object and must not stay installed after it is gone.
    theApp.SetMessageService(&messages);
    ASSERT_EQ(watching.Count(), 2u);
    EXPECT_EQ(watching.All()[0].text, DeviceText::AutoZeroQuestion);
    EXPECT_EQ(watching.Last().text, StrFormat(DeviceText::NewZeroPosition, 3600u));
    // No modal window was open behind the result box, so the progress window had already closed.
    EXPECT_EQ(modalAtBox, nullptr);
}

// The zero moves only on Yes; No is the default button, so a box nobody answers keeps it.
TEST_F(DeviceCommandsTest, AutoZeroAsksFirstAndNoSendsNothing)
{
    CSimProcess sim({"--io-position", "3600", "--log", m_dir.File("sim.log")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    CSimLog log(m_dir.File("sim.log"));
    ShowRecorder windows;
    // No answer is queued, which stands for a box that nobody answers.
    DeviceCommands::AutoZero(nullptr);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, DeviceText::AutoZeroQuestion);
    // The flags also carry the icon and the default button; the mask keeps only the set of
    // buttons, so the check does not depend on the rest.
    EXPECT_EQ(messages.Last().flags & MB_TYPEMASK, MB_YESNO);
    EXPECT_TRUE(windows.Shown().empty());
    EXPECT_TRUE(log.Lines().empty()) << ::testing::PrintToString(log.Lines());
}

TEST_F(DeviceCommandsTest, TheProgressWindowIsOnScreenBeforeTheFirstRequestAndCanBeCancelled)
{
    // The delayed answer keeps the first request open long enough to see it running and to press
    // Cancel.
    CSimProcess sim({"--fault", "delay:400"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    CInformationSequence seq;
    // The window works on seq, so seq is declared first and outlives it.
    CDlgCommProgress progress(seq);
    progress.show();
    // show() returns before any events are handled. The sequence starts only when WaitFor() lets
    // the event loop run.
    EXPECT_FALSE(seq.IsRunning()) << "the detection waits until the window is up";
    ASSERT_TRUE(WaitFor([&] { return seq.IsRunning(); }));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.ActionLine()->text().toStdString(), DeviceText::DetectingProgress);
    EXPECT_TRUE(progress.CancelButton()->isEnabled());
    QTest::mouseClick(progress.CancelButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !progress.isVisible(); }, 1000));
    EXPECT_EQ(progress.result(), QDialog::Rejected);
    // Window and sequence must agree: closing the window alone could leave a request running. A
    // cancel by the user is no error, so no message follows.
    EXPECT_EQ(seq.GetResult(), ESequenceResult::Cancelled);
    EXPECT_TRUE(messages.All().empty()) << ShownText();
}

TEST_F(DeviceCommandsTest, NoDeviceShowsOneMessageAndClosesTheWindow)
{
    // The port of a simulator that has gone: nobody listens there any more.
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    SPortName portName;
    portName.eKind = EPortKind::Tcp;
    portName.strHost = "127.0.0.1";
    // The port has to be read while the simulator is running. After Stop() it is one that was just
    // in use and now has no listener.
    portName.wTcpPort = sim.TcpPort();
    sim.Stop();
    ThePanelLink().ApplyPortName(portName);
    ShowRecorder windows;
    ModalWatcher watcher(CloseNonProgress);
    DeviceCommands::Information(nullptr);
    // Detection may try more than once, but the user is to get a single message.
    ASSERT_EQ(messages.Count(), 1u) << ShownText();
    EXPECT_EQ(windows.Shown(), std::vector<QString>{"commProgressDialog"});
}
