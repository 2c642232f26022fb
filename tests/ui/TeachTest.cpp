// Taking a setpoint value from the shaft's position: the editor's "Take Position" buttons by dwell
// type, a press reading the DRAXO (draxo-sim) or using the running monitor's reading, nothing
// stored before Apply, a failed read leaving the field alone; and the chart's "Set On Here" and
// "Set Off Here" while the monitor runs, one undo step each.
#include "DeviceTexts.h"
#include "DlgSetPoint.h"
#include "DwellType.h"
#include "EditorsFixture.h"
#include "PanelLink.h"
#include "SimProcess.h"
#include "TeachTexts.h"
#include "live/LiveFeed.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

using zorve::test::CSimProcess;

namespace
{
IOStatus Reading(std::int32_t position)
{
    IOStatus status;
    status.m_nPosition = position;
    return status;
}

class TeachTest : public EditorsFixture
{
protected:
    // One program with a 720 scale: channel 1 "Angle On Angle Off", 2 "Speed Switch", 3 "Angle
    // On Time Off", one setpoint on each (rows 0, 1, 2), selected.
    void SetUp() override
    {
        EditorsFixture::SetUp();
        CPanelLink& link = ThePanelLink();
        link.Release();
        link.Reset();
        link.m_comm.SetTickMs(15);
        CProgram& program = AddProgram(1, "Cams", {}, 720);
        ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 1));
        ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 2));
        Select(0);
        ASSERT_TRUE(program.AddSetPoint({1, 100, 200}));
        ASSERT_TRUE(program.AddSetPoint({2, 300, 400}));
        ASSERT_TRUE(program.AddSetPoint({3, 10, 1000}));
        theApp.SetModified(false);
        messages.Clear();
    }
    void TearDown() override
    {
        CLiveFeed::Instance().End();
        ThePanelLink().Release();
        ThePanelLink().Reset();
        EditorsFixture::TearDown();
    }

    static void PointAt(const CSimProcess& sim)
    {
        SPortName port;
        port.eKind = EPortKind::Tcp;
        port.strHost = sim.TcpHost();
        port.wTcpPort = sim.TcpPort();
        ThePanelLink().ApplyPortName(port);
    }

    std::unique_ptr<CDlgSetPoint> Editor(int row)
    {
        auto dialog = std::make_unique<CDlgSetPoint>(window.get());
        EXPECT_TRUE(dialog->Retarget(row));
        dialog->show();
        return dialog;
    }
};
} // namespace

TEST_F(TeachTest, TheButtonsAreThereOnlyForAngles)
{
    struct SCase
    {
        const char* what;
        int row;
        bool on;
        bool off;
    };
    const SCase cases[] = {
        {"angle on, angle off", 0, true, true},
        {"speed switch", 1, false, false},
        {"angle on, time off", 2, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto editor = Editor(c.row);
        EXPECT_EQ(editor->TakeButton(true)->isEnabled(), c.on);
        EXPECT_EQ(editor->TakeButton(false)->isEnabled(), c.off);
        EXPECT_EQ(editor->TakeButton(true)->accessibleName(), TeachText::TakeOnName);
        EXPECT_EQ(editor->TakeButton(false)->accessibleName(), TeachText::TakeOffName);
    }
    // The buttons follow the channel typed, before the field is left.
    const auto editor = Editor(0);
    editor->ChannelEdit()->setText(QStringLiteral("3"));
    EXPECT_TRUE(editor->TakeButton(true)->isEnabled());
    EXPECT_FALSE(editor->TakeButton(false)->isEnabled());
}

TEST_F(TeachTest, APressPutsTheDevicesPositionOnTheProgramsScaleIntoTheFieldOnly)
{
    struct SCase
    {
        const char* position;
        bool on;
        const char* field;
    };
    const SCase cases[] = {
        {"100", true, "100"},
        {"-10", true, "710"},
        {"1500", false, "60"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.position);
        CSimProcess sim({"--io-position", c.position});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        PointAt(sim);
        const auto editor = Editor(0);
        QTest::mouseClick(editor->TakeButton(c.on), Qt::LeftButton);
        QLineEdit* field = c.on ? editor->OnEdit() : editor->OffEdit();
        EXPECT_EQ(field->text().toStdString(), c.field);
        EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 200)) << "nothing is stored before Apply";
        EXPECT_FALSE(theApp.m_bModified);
        EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
        ThePanelLink().Release();
    }
}

TEST_F(TeachTest, AFailedReadLeavesTheFieldAsItWas)
{
    CSimProcess sim({"--fault", "error:64:21"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    PointAt(sim);
    const auto editor = Editor(0);
    editor->OnEdit()->setText(QStringLiteral("123"));
    QTest::mouseClick(editor->TakeButton(true), Qt::LeftButton);
    EXPECT_EQ(editor->OnEdit()->text(), QStringLiteral("123"));
    EXPECT_TRUE(Shown(DeviceText::ReadIOFailed)) << messages.Last().text;
    EXPECT_TRUE(editor->TakeButton(true)->isEnabled()) << "a retry is possible";
}

TEST_F(TeachTest, WhileMonitoringThePressTakesTheMonitorsReading)
{
    // No device at all: the running monitor's reading is the one used.
    const auto editor = Editor(0);
    CLiveFeed::Instance().Publish(Reading(725), 60000);
    QTest::mouseClick(editor->TakeButton(true), Qt::LeftButton);
    EXPECT_EQ(editor->OnEdit()->text(), QStringLiteral("5"));

    // A monitor that has fallen behind: the next reading counts, not the old one.
    CLiveFeed::Instance().Publish(Reading(725), 1);
    QTest::qWait(20);
    QTest::mouseClick(editor->TakeButton(false), Qt::LeftButton);
    EXPECT_EQ(editor->OffEdit()->text(), QStringLiteral("200"));
    EXPECT_FALSE(editor->TakeButton(false)->isEnabled()) << "one take at a time";
    CLiveFeed::Instance().Publish(Reading(-20), 1);
    EXPECT_EQ(editor->OffEdit()->text(), QStringLiteral("700"));
    EXPECT_TRUE(editor->TakeButton(false)->isEnabled());

    // The monitor ends before a reading comes: the field stays and the user is told.
    QTest::qWait(20);
    QTest::mouseClick(editor->TakeButton(true), Qt::LeftButton);
    CLiveFeed::Instance().End();
    EXPECT_EQ(editor->OnEdit()->text(), QStringLiteral("5"));
    EXPECT_TRUE(Shown(TeachText::NoFreshReading));
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 200));
}

TEST_F(TeachTest, TheChartsMenuSetsAValueFromTheLiveLineAsOneUndoStep)
{
    EXPECT_EQ(chart->LiveContextMenu(nullptr), nullptr) << "no menu without the monitor";
    chart->ShowLiveReading(Reading(-10));
    struct SCase
    {
        int row;
        bool on;
        bool off;
    };
    for (const SCase& c : {SCase{0, true, true}, SCase{1, false, false}, SCase{2, true, false}})
    {
        SCOPED_TRACE(c.row);
        Select(0, c.row);
        const std::unique_ptr<QMenu> menu(chart->LiveContextMenu(nullptr));
        ASSERT_NE(menu, nullptr);
        const QList<QAction*> actions = menu->actions();
        ASSERT_EQ(actions.size(), 2);
        EXPECT_EQ(actions[0]->text(), TeachText::SetOnHere);
        EXPECT_EQ(actions[1]->text(), TeachText::SetOffHere);
        EXPECT_EQ(actions[0]->isEnabled(), c.on);
        EXPECT_EQ(actions[1]->isEnabled(), c.off);
    }

    QApplication::processEvents();
    undo->Reset();
    Select(0, 0);
    {
        const std::unique_ptr<QMenu> menu(chart->LiveContextMenu(nullptr));
        menu->actions()[1]->trigger();
    }
    QApplication::processEvents();
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 710));
    EXPECT_TRUE(theApp.m_bModified);
    EXPECT_EQ(undo->UndoCount(), 1u);
    undo->Undo();
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 200));
    undo->Redo();
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 710));

    // Pointed at with the mouse, the menu is that of the setpoint under the pointer.
    Select(0, 0);
    const CChartLayout layout = chart->Layout();
    for (const SChartBar& bar : layout.bars)
    {
        if (bar.setPoint != 2)
            continue;
        const QPoint middle = bar.rect.center();
        const std::unique_ptr<QMenu> menu(chart->LiveContextMenu(&middle));
        ASSERT_NE(menu, nullptr);
        EXPECT_FALSE(menu->actions()[1]->isEnabled()) << "a time is no angle";
        EXPECT_EQ(setPoints->SelectedRow(), 2);
    }
    chart->EndLiveReading();
    EXPECT_EQ(chart->LiveContextMenu(nullptr), nullptr);
}
