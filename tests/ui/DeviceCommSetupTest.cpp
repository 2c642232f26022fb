// "Communication Setup": what OK writes into the link and at once into the settings (the project
// stays unmodified), that the next request uses it, and the values it refuses.

#include "DeviceDialogTest.h"
#include "DeviceDialogTexts.h"
#include "DlgCommSetup.h"
#include "MainFrame.h"
#include "TempDir.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <unistd.h>

using namespace zorve::test;

namespace
{
// Drives the Communication Setup dialog through its widgets, as a user would, and then compares
// what the dialog took over with the shared link from ThePanelLink(). A fresh CPanelLink filled by
// LoadSettings() shows what was stored, and running a sequence shows that the next request really
// uses the values. Serial ports come from a list handed to SetPortLister() before the dialog is
// shown, so the tests that look at the list do not depend on the computer's own ports. The shared
// link and the message boxes are state common to the tests, so SetUpDevice() and TearDownDevice()
// bracket each one.
class DeviceCommSetupTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // Presses the real button so that the dialog's own checks run. The dialogs are shown with
    // show() and not run modally, so the outcome has to be read afterwards from result() or
    // isVisible().
    static void ClickOk(CDlgCommSetup& dialog)
    {
        auto* box = dialog.findChild<QDialogButtonBox*>();
        QTest::mouseClick(box->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // Replaces the content of a field instead of adding to it: select everything, delete it, then
    // type.
    static void Type(QWidget* field, const QString& text)
    {
        // The three kinds of field have no common selectAll(). A combo box goes through its line
        // edit, which exists only while the combo box is editable.
        if (auto* spin = qobject_cast<QSpinBox*>(field))
            spin->selectAll();
        else if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        else if (auto* combo = qobject_cast<QComboBox*>(field))
            combo->lineEdit()->selectAll();
        // An empty text sends no keys at all, so this Delete is what empties the field in the "no
        // unit" case.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    CTempDir m_dir;
};

// A free port of the device's Ethernet range for a simulator of its own.
std::unique_ptr<CSimProcess> SimulatorInEthernetRange()
{
    // The process number spreads test runs that go on side by side: process 4321 starts at 10721.
    // The highest start is 10899, and 50 tries reach at most 10948, so the port stays below 11000.
    for (int port = 10000 + ::getpid() % 900, tries = 0; tries < 50; ++tries, ++port)
    {
        // The port is an argument of the simulator, so each try needs a new one. One that did not
        // come up is destroyed at the end of its round.
        auto sim = std::make_unique<CSimProcess>(
            std::vector<std::string>{"--tcp", "127.0.0.1:" + std::to_string(port)},
            SSimEndpoints{false, true});
        if (sim->IsRunning())
            return sim;
    }
    // Callers must check for null; it means that none of the 50 ports worked.
    return nullptr;
}
} // namespace

TEST_F(DeviceCommSetupTest, ValuesReachTheNextRequestAndASavedProjectKeepsThem)
{
    // The request at the end succeeds only if both group and unit arrive. Unit 258 does not fit in
    // a byte: cut to eight bits it would become 2 and miss this address.
    CSimProcess sim({"--master", "--address", "3,258"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CMainFrame frame;
    {
        CDlgCommSetup dialog;
        // The list holds the simulator's pty alone, so index 0 below is the simulator whatever
        // ports the computer has. The function refers to sim, which must outlive the dialog.
        dialog.SetPortLister(
            [&] {
                return std::vector<SSerialPort>{{sim.PtyLink(), "Simulated DRAXO"}};
            });
        dialog.show();
        dialog.GroupList()->setCurrentIndex(3);
        Type(dialog.UnitEdit(), "258");
        // The port list counts from zero and the link from one: index 1 is stored as m_byPort 2.
        // For groups, index and number are the same.
        dialog.PortList()->setCurrentIndex(1);
        EXPECT_TRUE(dialog.DeviceList()->isEnabled());
        EXPECT_FALSE(dialog.IPEdit()->isEnabled()) << "the Ethernet fields are for Ethernet only";
        dialog.DeviceList()->setCurrentIndex(0);
        EXPECT_EQ(dialog.DeviceDescription()->text(), "Simulated DRAXO");
        ClickOk(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << ShownText();
    }
    EXPECT_FALSE(theApp.m_bModified) << "the settings are the computer's, not the project's";
    {
        // Stored at once: quitting now keeps them.
        CPanelLink stored;
        // A link of its own, filled from the settings, proves the storing; the shared link would
        // show the values even if they were only in memory.
        stored.LoadSettings();
        EXPECT_EQ(stored.m_byGroup, 3);
        EXPECT_EQ(stored.m_wUnit, 258);
        EXPECT_EQ(stored.m_byPort, 2);
        EXPECT_EQ(stored.m_strDevicePath, sim.PtyLink());
    }
    CPanelLink& link = ThePanelLink();
    EXPECT_EQ(link.m_byGroup, 3);
    EXPECT_EQ(link.m_wUnit, 258);
    EXPECT_EQ(link.m_byPort, 2);
    EXPECT_EQ(link.m_strDevicePath, sim.PtyLink());

    // The next request goes there, through the master to unit 3,258.
    CIOStatusSequence io;
    EXPECT_EQ(io.Run(), ESequenceResult::Succeeded) << ShownText();

    // Saving a project must leave the connection settings as they are, so the same four values are
    // loaded once more afterwards.
    ASSERT_TRUE(frame.Document().OnSaveDocument(m_dir.File("p.zrv")));
    CPanelLink next;
    next.LoadSettings();
    EXPECT_EQ(next.m_byGroup, 3);
    EXPECT_EQ(next.m_wUnit, 258);
    EXPECT_EQ(next.m_byPort, 2);
    EXPECT_EQ(next.m_strDevicePath, sim.PtyLink());
}

TEST_F(DeviceCommSetupTest, EthernetTakesAnAddressAndAPortOfTheDeviceRange)
{
    // The dialog is to accept this port, so it has to lie in the device's range; the helper looks
    // for one there.
    std::unique_ptr<CSimProcess> sim = SimulatorInEthernetRange();
    ASSERT_NE(sim, nullptr);
    CDlgCommSetup dialog;
    dialog.show();
    dialog.GroupList()->setCurrentIndex(1);
    // Index 4 is Ethernet. It has to be chosen before typing, because a disabled field ignores key
    // presses.
    dialog.PortList()->setCurrentIndex(4);
    EXPECT_TRUE(dialog.IPEdit()->isEnabled());
    EXPECT_FALSE(dialog.DeviceList()->isEnabled());
    Type(dialog.IPEdit(), "127.0.0.1");
    Type(dialog.EthernetPortEdit(), QString::number(sim->TcpPort()));
    ClickOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << ShownText();
    EXPECT_EQ(ThePanelLink().m_byPort, CPanelLink::PORT_ETHERNET);
    EXPECT_EQ(ThePanelLink().m_wEthernetPort, sim->TcpPort());
    // Success here means that the address and port just typed were used to reach the simulator.
    CInformationSequence info;
    EXPECT_EQ(info.Run(), ESequenceResult::Succeeded) << ShownText();

    // Opened again, the dialog shows what is set.
    CDlgCommSetup again;
    // This dialog is never shown, so the fields must already be filled from the link when it is
    // constructed.
    EXPECT_EQ(again.PortList()->currentText(), "Ethernet");
    EXPECT_EQ(again.IPEdit()->text(), "127.0.0.1");
    EXPECT_EQ(again.EthernetPortEdit()->value(), sim->TcpPort());
}

TEST_F(DeviceCommSetupTest, RefusedValuesKeepTheDialogOpenWithTheFieldFocused)
{
    // One refused input: edit spoils a single value, box is the one message expected, and field is
    // the widget that must then have the focus.
    struct SCase
    {
        const char* name;
        std::function<void(CDlgCommSetup&)> edit;
        std::string box;
        std::function<QWidget*(CDlgCommSetup&)> field;
    };
    // A missing group and an empty unit give the same text, so the focused field is what tells
    // these two cases apart.
    const std::vector<SCase> cases = {
        {"no group", [](CDlgCommSetup& d) { d.GroupList()->setCurrentIndex(-1); },
         DeviceText::SetupNoGroup, [](CDlgCommSetup& d) -> QWidget* { return d.GroupList(); }},
        {"no unit", [](CDlgCommSetup& d) { Type(d.UnitEdit(), ""); }, DeviceText::SetupNoGroup,
         [](CDlgCommSetup& d) -> QWidget* { return d.UnitEdit(); }},
        {"bad address",
         [](CDlgCommSetup& d)
         {
             // Ethernet first, or the address field would not take the keys. The address fails on
             // 300, since a part of an IPv4 address ends at 255.
             d.PortList()->setCurrentIndex(4);
             Type(d.IPEdit(), "300.1.1.1");
         },
         StrFormat(DeviceText::SetupBadIP, "300.1.1.1"),
         [](CDlgCommSetup& d) -> QWidget* { return d.IPEdit(); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The message list is shared by the rounds; without this the box of the round before would
        // be counted again.
        messages.Clear();
        // Set before the dialog is built, which reads them. They also make a takeover visible: the
        // bad address case selects Ethernet, which would turn port 3 into 5.
        ThePanelLink().m_byGroup = 5;
        ThePanelLink().m_byPort = 3;
        CDlgCommSetup dialog;
        dialog.show();
        // A widget reports the focus only in the active window, so the focus check below depends
        // on this.
        QApplication::setActiveWindow(&dialog);
        c.edit(dialog);
        ClickOk(dialog);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(Shown(), std::vector<std::string>{c.box});
        // A combo box or spin box may hold the focus itself or leave it to the editor inside; both
        // count.
        EXPECT_TRUE(c.field(dialog)->hasFocus() ||
                    c.field(dialog)->isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(ThePanelLink().m_byGroup, 5) << "nothing is taken over";
        EXPECT_EQ(ThePanelLink().m_byPort, 3);
    }
}

TEST_F(DeviceCommSetupTest, AStoredGroupOutsideTheListSelectsNothingAndCancelChangesNothing)
{
    // Group 20 has no entry in the list. The dialog must then select nothing, not a neighbouring
    // entry that OK would store without the user noticing.
    ThePanelLink().m_byGroup = 20;
    ThePanelLink().m_byPort = 5;
    CDlgCommSetup dialog;
    EXPECT_EQ(dialog.GroupList()->currentIndex(), -1);
    EXPECT_EQ(dialog.PortList()->currentIndex(), 4);
    // A change for Cancel to discard: had it been taken over, m_byPort would be 1 instead of 5.
    dialog.PortList()->setCurrentIndex(0);
    dialog.reject();
    EXPECT_EQ(ThePanelLink().m_byGroup, 20);
    EXPECT_EQ(ThePanelLink().m_byPort, 5);
    EXPECT_FALSE(theApp.m_bModified);
}

TEST_F(DeviceCommSetupTest, RefreshListsThePortsAgainAndKeepsWhatWasTyped)
{
    std::vector<SSerialPort> ports = {{"/dev/ttyUSB0", "FTDI FT232R USB UART"}};
    CDlgCommSetup dialog;
    // The function refers to ports and returns a copy, so the entry added later appears only when
    // the dialog asks again.
    dialog.SetPortLister([&] { return ports; });
    dialog.show();
    ASSERT_EQ(dialog.DeviceList()->count(), 1);
    Type(dialog.DeviceList(), "/dev/ttyUSB1");
    EXPECT_TRUE(dialog.DeviceDescription()->text().isEmpty()) << "not a port of the list yet";
    ports.push_back({"/dev/ttyUSB1", "Prolific PL2303"});
    // Filling a combo box anew can easily lose its text. The typed path must survive, and since it
    // now matches an entry, its description appears.
    QTest::mouseClick(dialog.RefreshButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.DeviceList()->count(), 2);
    EXPECT_EQ(dialog.DeviceList()->currentText(), "/dev/ttyUSB1");
    EXPECT_EQ(dialog.DeviceDescription()->text(), "Prolific PL2303");
}

TEST_F(DeviceCommSetupTest, TheListNamesEachPortAndChoosingOneTakesItsPathAlone)
{
    CDlgCommSetup dialog;
    dialog.SetPortLister(
        []
        {
            // One port with a description and one without, since the second must not end in stray
            // spaces or an empty addition.
            return std::vector<SSerialPort>{{"COM5", "USB Serial Device (COM5)"}, {"/dev/ttyS0", ""}};
        });
    dialog.show();
    const QAbstractItemModel* list = dialog.DeviceList()->model();
    ASSERT_EQ(list->rowCount(), 2);
    EXPECT_EQ(list->index(0, 0).data().toString(), "COM5  USB Serial Device (COM5)");
    EXPECT_EQ(list->index(1, 0).data().toString(), "/dev/ttyS0") << "nothing known, nothing added";

    // The entry reads "COM5  USB Serial Device (COM5)", but the link can open only "COM5". The
    // choice must therefore put the bare path into the field, from where OK stores it.
    dialog.DeviceList()->setCurrentIndex(0);
    EXPECT_EQ(dialog.DeviceList()->currentText(), "COM5") << "the field holds what the link opens";
    EXPECT_EQ(dialog.DeviceDescription()->text(), "USB Serial Device (COM5)");
    ClickOk(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << ShownText();
    EXPECT_EQ(ThePanelLink().m_strDevicePath, "COM5");
}

TEST_F(DeviceCommSetupTest, APortThatCannotBeOpenedSaysWhy)
{
    // Nothing creates this file, so opening it has to fail, whatever devices the computer has.
    const std::string missing = m_dir.File("ttyUSB9");
    {
        CDlgCommSetup dialog;
        dialog.SetPortLister([] { return std::vector<SSerialPort>{}; });
        dialog.show();
        EXPECT_EQ(dialog.DeviceDescription()->text().toStdString(), DeviceDialogText::SetupNoPorts);
        Type(dialog.DeviceList(), QString::fromStdString(missing));
        // OK accepts a path that is neither listed nor present; the failure comes with the first
        // request.
        ClickOk(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << ShownText();
    }
    CInformationSequence info;
    EXPECT_EQ(info.Run(), ESequenceResult::Failed);
    ASSERT_EQ(messages.Count(), 1u) << ShownText();
    // The reason may stand inside a longer message, so it is searched for and not compared as a
    // whole.
    EXPECT_NE(messages.Last().text.find(StrFormat(DeviceText::PortMissing, missing.c_str())),
              std::string::npos)
        << messages.Last().text;
}

namespace
{
// Ports the user may not open for want of their group get one note under the port list, with
// the command that fixes it; when every port opens, nothing is said.
TEST_F(DeviceCommSetupTest, AGroupNoteShowsTheFixOnlyWhenAGroupIsMissing)
{
    const std::vector<SSerialPort> ports = {{"/dev/ttyUSB0", "FTDI"}, {"/dev/ttyUSB1", "PL2303"}};
    // Both functions below refer to this flag or the list, so changing it here changes what the
    // next refresh finds.
    bool locked = true;
    CDlgCommSetup dialog;
    dialog.SetPortLister([&] { return ports; });
    dialog.SetPermissionChecker(
        [&](const std::vector<std::string>& paths)
        {
            std::vector<SPortPermission> permissions;
            // One answer for each path asked about; the second value says whether the port can be
            // opened.
            for (const std::string& path : paths)
                permissions.push_back({path, !locked, "dialout", false});
            return permissions;
        });
    dialog.show();
    const std::string note = dialog.GroupNote()->text().toStdString();
    EXPECT_TRUE(dialog.GroupNote()->isVisible());
    // With several blocked ports the note names the first and counts the rest: two ports give "and
    // 1 more port".
    EXPECT_NE(note.find("/dev/ttyUSB0 and 1 more port:"), std::string::npos) << note;
    EXPECT_NE(note.find("sudo usermod -aG dialout "), std::string::npos) << note;
    EXPECT_FALSE(dialog.GroupNote()->accessibleName().isEmpty());

    locked = false;
    // Refresh must ask for the permissions again as well as for the ports, or the old note would
    // stay.
    QTest::mouseClick(dialog.RefreshButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.GroupNote()->isVisible());
}
} // namespace
