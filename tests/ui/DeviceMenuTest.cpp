// The device commands of the main window's menus: each opens its dialog, and a read replaces the
// project after the save-changes question, with the views told once and the device's messages
// shown while the read's window is open.

#include "DemoSimulator.h"
#include "DeviceDialogTest.h"
#include "DlgIOStatus.h"
#include "DlgReadProject.h"
#include "DlgTransfer.h"
#include "DeviceShellFixture.h"
#include "TransferSequence.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

using namespace zorve::test;

namespace
{
// Adds nothing to the shell fixture, which supplies the main window and messages; it gives the
// suite its own name.
class DeviceMenuTest : public DeviceShellFixture
{
};

// Counts the program-list resets the views are told of.
class CResetCounter : public IProjectObserver
{
public:
    // Registration lasts as long as the object, so a test creates the counter after preparing its
    // project; otherwise the resets of that preparation would be counted too.
    CResetCounter() { theApp.AddObserver(this); }
    ~CResetCounter() override { theApp.RemoveObserver(this); }
    void OnProgramsReset() override { ++resets; }
    void OnProgramsInserted(int, int) override { ++inserts; }
    int resets = 0;
    int inserts = 0;
};

// Records, with every box, which window was in front of it.
class CBoxOverWindow : public CScriptedMessageService
{
public:
    int MessageBox(const std::string& text, unsigned flags) override
    {
        // The window is looked up before the call is passed on, so entry n of `over` belongs to
        // box n. An empty string means that no modal window was open.
        QWidget* modal = QApplication::activeModalWidget();
        over.push_back(modal != nullptr ? modal->objectName().toStdString() : std::string());
        return CScriptedMessageService::MessageBox(text, flags);
    }
    std::vector<std::string> over;
};

// An action for ModalWatcher. False for any other window leaves it alone and has it offered again
// at the next tick; true marks the read window as dealt with, so Start is clicked once and not at
// each tick.
bool ClickStartOfRead(QWidget* modal)
{
    auto* read = qobject_cast<CDlgReadProject*>(modal);
    if (read == nullptr)
        return false;
    QTest::mouseClick(read->StartButton(), Qt::LeftButton);
    return true;
}
} // namespace

TEST_F(DeviceMenuTest, EveryDeviceCommandOpensItsWindow)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    UseTcp(sim);
    struct SCase
    {
        int id;
        std::vector<QString> windows; // the modal windows that come, in order
    };
    const std::vector<SCase> cases = {
        {ID_FILE_TRANSFER, {"transferDialog"}},
        {ID_SETUP_COMMUNICATION, {"commSetupDialog"}},
        {ID_DRAXO_INFORMATION, {"commProgressDialog", "deviceInfoDialog"}},
        {ID_ONLINE_IO_STATUS, {"commProgressDialog", "ioStatusDialog"}},
        {ID_DRAXO_UPGRADE_FIRMWARE, {"commProgressDialog", "firmwareUploadDialog"}},
        {ID_ONLINE_AUTOZERO, {"commProgressDialog"}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        m_messages.Clear();
        // The answer has to be queued before the command runs, since the question comes up inside
        // it.
        m_messages.QueueAnswer(IDYES); // auto-zero's question; the others ask none
        // The link has been set to what this test wants before each command.
        UseTcp(sim);
        // The recorder sees each show event, even of a progress window that is gone before the
        // watcher's next tick of 5 ms. The watcher only closes windows, and the recorder supplies
        // the list to compare.
        ShowRecorder shown;
        ModalWatcher closer(
            [](QWidget* modal)
            {
                // A progress window has to finish by itself, because the dialog under test comes
                // after it. Rejecting it here would end the command early.
                if (modal->objectName() == "commProgressDialog")
                    return false;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                return true;
            });
        m_frame->Action(c.id)->trigger();
        std::vector<QString> windows;
        // The main window and windows without an object name are left out. The rest must match in
        // order and number, so an unexpected extra window fails the case.
        for (const QString& name : shown.Shown())
            if (!name.isEmpty() && name != m_frame->objectName())
                windows.push_back(name);
        EXPECT_EQ(windows, c.windows);
    }
}

TEST_F(DeviceMenuTest, ReadAsksAboutChangesThenReplacesTheProjectAndTellsTheViewsOnce)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    UsePty(sim);
    BuildProject();
    // The project is first sent to the simulator, so that the later read has something known to
    // bring back.
    CTransferSequence preload;
    ASSERT_EQ(preload.Run(), ESequenceResult::Succeeded);
    // The device holds the project with its program count.
    theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
    const std::vector<std::uint8_t> device = ProjectBytes();

    // Emptying the project and then making a different, modified one ensures that the comparison
    // can succeed only through the read.
    theApp.ResetProject();
    MakeModifiedProject();
    m_messages.Clear();
    m_messages.QueueAnswer(IDNO); // drop the edit
    CResetCounter views;
    // The watcher has to exist before the command, which does not return until the read window
    // closes. Its timer runs in that window's event loop and clicks Start there.
    ModalWatcher starter(ClickStartOfRead);
    m_frame->OnCommand(ID_FILE_READ_DRAXO);
    // The one box is the question about changes; a successful read adds none of its own.
    ASSERT_EQ(m_messages.Count(), 1u) << ::testing::PrintToString(m_messages.Last().text);
    EXPECT_EQ(ProjectBytes(), device);
    // One reset and no inserts show that the views are told of the finished project as a whole,
    // not of each program as it arrives.
    EXPECT_EQ(views.resets, 1);
    EXPECT_EQ(views.inserts, 0);
    // BuildProject makes six programs. The edit below brings the count to seven, which is what
    // must remain after Cancel.
    EXPECT_EQ(theApp.m_programs.GetCount(), 6);

    // Cancel on the question leaves the project as it is and opens nothing.
    MakeModifiedProject();
    m_messages.Clear();
    m_messages.QueueAnswer(IDCANCEL);
    ShowRecorder shown;
    m_frame->OnCommand(ID_FILE_READ_DRAXO);
    EXPECT_EQ(theApp.m_programs.GetCount(), 7);
    EXPECT_TRUE(shown.Shown().empty());
}

TEST_F(DeviceMenuTest, ADeviceFaultIsShownWhileTheReadWindowIsOpenStatusFirst)
{
    CSimProcess sim({"--fault", "error:34:21"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    UseTcp(sim);
    CBoxOverWindow boxes;
    // The replacement is a local object, so the fixture's service is put back right after the
    // command and before any check could leave the test.
    theApp.SetMessageService(&boxes);
    ModalWatcher starter(
        [](QWidget* modal)
        {
            auto* read = qobject_cast<CDlgReadProject*>(modal);
            if (read == nullptr)
                return false;
            QTest::mouseClick(read->StartButton(), Qt::LeftButton);
            // Once it has failed, the user leaves with Cancel.
            QTimer* leave = new QTimer(read);
            QObject::connect(leave, &QTimer::timeout, read,
                             [read]
                             {
                                 if (!read->IsRunning())
                                     QTest::mouseClick(read->CancelButton(), Qt::LeftButton);
                             });
            leave->start(10);
            return true;
        });
    m_frame->OnCommand(ID_FILE_READ_DRAXO);
    theApp.SetMessageService(&m_messages);
    std::vector<std::string> texts;
    for (const auto& box : boxes.All())
        texts.push_back(box.text);
    EXPECT_EQ(texts,
              (std::vector<std::string>{DeviceText::StatusText(21), DeviceText::ReadSysAttrFailed,
                                        DeviceText::ReadSysAttrErrorBox}));
    // Three equal entries mean that each box came up over the read window and none after it had
    // closed.
    EXPECT_EQ(boxes.over, std::vector<std::string>(3, "readProjectDialog"));
}

TEST_F(DeviceMenuTest, TheDemoSimulatorAnswersEveryDeviceDialog)
{
    const QString simulator =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("draxo-sim"));
    // A build without the simulator skips the test instead of failing it.
    if (!QFileInfo(simulator).isExecutable())
        GTEST_SKIP() << "draxo-sim is not built";
    CDemoSimulator demo;
    QString error;
    ASSERT_TRUE(demo.Start(simulator, error)) << error.toStdString();
    CQSettingsProfileStore settings(demo.SettingsPath().toStdString());
    // The demo's settings have to be in place before LoadSettings reads them; this test sets no
    // port itself.
    theApp.SetProfileStore(&settings);
    m_frame->LoadSettings();
    ThePanelLink().m_comm.SetTickMs(15);

    BuildProject();
    // The lambda limits the life of the clicker to the transfer, so it is gone before the read
    // gets its own watcher. Its result is the expected content, taken before the project is reset.
    const std::vector<std::uint8_t> sent = [&]
    {
        ModalWatcher clicker(
            [](QWidget* modal)
            {
                auto* transfer = qobject_cast<CDlgTransfer*>(modal);
                if (transfer == nullptr)
                    return false;
                QTest::mouseClick(transfer->StartButton(), Qt::LeftButton);
                return true;
            });
        m_frame->OnCommand(ID_FILE_TRANSFER);
        // The device holds the project with its program count.
        theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
        return ProjectBytes();
    }();
    // The transfer's one message: its summary.
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_NE(m_messages.Last().text.find(" transferred to DRAXO group 1, unit 1"),
              std::string::npos)
        << m_messages.Last().text;
    m_messages.Clear();

    theApp.ResetProject();
    {
        ModalWatcher starter(ClickStartOfRead);
        m_frame->OnCommand(ID_FILE_READ_DRAXO);
    }
    // A round trip: what the read brought back must encode to the same bytes as what was sent, so
    // a lost name, set point or compensation shows up here.
    EXPECT_EQ(ProjectBytes(), sent);

    // The I/O window stays open beside the main window while it monitors.
    m_frame->OnCommand(ID_ONLINE_IO_STATUS);
    // A QPointer turns null when its object is destroyed, which lets the test wait for the
    // deletion below without touching a dangling pointer.
    QPointer<CDlgIOStatus> io;
    // The command hands back no dialog, so the open one is looked for among the top-level windows;
    // hidden ones are passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<CDlgIOStatus*>(window); found != nullptr && found->isVisible())
            io = found;
    ASSERT_FALSE(io.isNull());
    // No modal window is active, so the main window stays usable while the I/O window is open.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    io->OnMonitoring();
    EXPECT_TRUE(WaitFor([&] { return io->Monitor().GetReadings() >= 2; }));
    // Closing may have to wait for a read that is still pending, so the deletion is awaited from
    // the event loop instead of being checked at once.
    io->OnClose();
    EXPECT_TRUE(WaitFor([&] { return io.isNull(); })) << "a closed window goes away";
    EXPECT_TRUE(m_messages.All().empty()) << m_messages.Last().text;
    // `settings` is a local object, so the fixture's store has to be put back before it goes out
    // of scope.
    theApp.SetProfileStore(m_store.get());
}
