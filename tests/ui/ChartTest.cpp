// The chart pane: hits and drags with real mouse events (wrapped bars before the dragged one, a
// drag that re-sorts, edges, zoom), arrow keys with Shift and Ctrl, double click, the speed
// switch hint, narrow panes, and the pixels where a bar must and must not be.

#include "ChartLayout.h"
#include "DlgProgramTexts.h"
#include "ButtonColor.h"
#include "DlgProgram.h"
#include "DlgSetPoint.h"
#include "DwellType.h"
#include "EditorsFixture.h"

#include <QEnterEvent>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

namespace
{
class ChartTest : public EditorsFixture
{
protected:
    // The bar of setpoint `index` (its first piece).
    QRect Bar(int index) const
    {
        for (const SChartBar& bar : chart->Layout().bars)
        {
            if (bar.setPoint == index && !bar.second)
            {
                return bar.rect;
            }
        }
        ADD_FAILURE() << "no bar for setpoint " << index;
        return QRect();
    }
};
} // namespace

TEST_F(ChartTest, ADragAfterAWrappedBarMovesTheBarUnderThePointerByTheDrawnScale)
{
    // Setpoint 0 wraps (two pieces), so the hit rectangles no longer count setpoints.
    AddProgram(1, "Cams", {{1, 300, 60}, {2, 100, 200}, {3, 20, 40}});
    Select(0);
    const QRect bar = Bar(1);
    const CChartLayout layout = chart->Layout();
    const int dx = 37;
    const uint32_t on = layout.ValueFromX(layout.XFromValue(100) + dx);
    DragChart(bar.center(), bar.center() + QPoint(dx, 5));
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 300, 60));
    EXPECT_EQ(SetPointAt(0, 1), CSetPoint(2, on, on + 100));
    EXPECT_EQ(SetPointAt(0, 2), CSetPoint(3, 20, 40));
    EXPECT_EQ(setPoints->SelectedRow(), 1);
    EXPECT_TRUE(theApp.m_bModified);
    EXPECT_FALSE(chart->IsDragging());
}

TEST_F(ChartTest, APressWithoutMotionChangesNothing)
{
    AddProgram(1, "Cams", {{1, 300, 60}, {2, 101, 203}});
    Select(0);
    const ByteString before = Bytes();
    for (const QPoint& at : {Bar(1).center(), Bar(1).topLeft() + QPoint(0, -1),
                             Bar(1).bottomRight() + QPoint(0, 2), Bar(0).center()})
    {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
        Mouse(QEvent::MouseMove, at, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(theApp.m_bModified);
}

TEST_F(ChartTest, EdgesMoveOneValueAndADragThatReSortsKeepsTheSetPointSelected)
{
    AddProgram(1, "Cams", {{1, 10, 20}, {1, 100, 120}});
    Select(0);
    const CChartLayout layout = chart->Layout();
    // The off handle is the strip under the bar's right end.
    const QRect first = Bar(0);
    const QPoint offHandle(first.right(), first.bottom() + 2);
    DragChart(offHandle, offHandle + QPoint(30, 0));
    const uint32_t off = layout.ValueFromX(layout.XFromValue(20) + 30);
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 10, off));

    // The on handle is above the left end.
    const QPoint onHandle(Bar(0).left(), Bar(0).top() - 1);
    DragChart(onHandle, onHandle + QPoint(-10, 0));
    const uint32_t on = layout.ValueFromX(layout.XFromValue(10) - 10);
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, on, off));

    // Dragged past its neighbour on the same channel: it moves down the list and stays picked.
    const QRect moved = Bar(0);
    const int dx = layout.XFromValue(200) - layout.XFromValue(on);
    DragChart(moved.center(), moved.center() + QPoint(dx, 0), 8);
    const CSetPoint last = SetPointAt(0, 1);
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 120));
    EXPECT_EQ(last.GetOff() - last.GetOn(), off - on);
    EXPECT_EQ(setPoints->SelectedRow(), 1);
}

TEST_F(ChartTest, ADragIsExactAtEveryZoomAndClampedToTheScale)
{
    AddProgram(1, "Cams", {{1, 100, 150}}, 4096);
    Select(0);
    for (int zoom : {1, 3, 10})
    {
        SCOPED_TRACE(zoom);
        chart->SetZoomLevel(zoom);
        chart->horizontalScrollBar()->setValue(0);
        const CSetPoint start = SetPointAt(0, 0);
        const CChartLayout layout = chart->Layout();
        const QRect bar = Bar(0);
        const uint32_t expected = layout.ValueFromX(layout.XFromValue(start.GetOn()) + 9);
        DragChart(bar.center(), bar.center() + QPoint(9, 0));
        EXPECT_EQ(SetPointAt(0, 0).GetOn(), expected);
        EXPECT_EQ(SetPointAt(0, 0).GetOff() - SetPointAt(0, 0).GetOn(), 50u);
    }
    // Far left of the row start: the on value stops at 0, never wraps through a huge number.
    chart->SetZoomLevel(1);
    const QRect bar = Bar(0);
    DragChart(bar.center(), QPoint(2, bar.center().y()));
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 0, 50));
}

TEST_F(ChartTest, ArrowKeysNudgeTheSelectedSetPoint)
{
    AddProgram(1, "Cams", {{1, 100, 200}});
    struct SCase
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int dOn;
        int dOff;
    };
    const std::vector<SCase> cases = {
        {Qt::Key_Right, Qt::NoModifier, 1, 1},       {Qt::Key_Left, Qt::NoModifier, -1, -1},
        {Qt::Key_Right, Qt::ShiftModifier, 0, 1},    {Qt::Key_Left, Qt::ShiftModifier, 0, -1},
        {Qt::Key_Right, Qt::ControlModifier, 1, 0},  {Qt::Key_Left, Qt::ControlModifier, -1, 0},
    };
    // Without a selected setpoint nothing moves.
    Select(0);
    setPoints->List()->clearSelection();
    QTest::keyClick(chart, Qt::Key_Right);
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 100, 200));
    Select(0, 0);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.modifiers);
        const CSetPoint before = SetPointAt(0, 0);
        QTest::keyClick(chart, c.key, c.modifiers);
        EXPECT_EQ(SetPointAt(0, 0),
                  CSetPoint(1, before.GetOn() + c.dOn, before.GetOff() + c.dOff));
    }
    // A value at its bound is refused and nothing moves.
    ASSERT_TRUE(theApp.m_programs.GetAt(0)->GetSetPoints().ModifySetPoint({1, 0, 359}, 0));
    QTest::keyClick(chart, Qt::Key_Right);
    QTest::keyClick(chart, Qt::Key_Left);
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 0, 359));
}

TEST_F(ChartTest, DoubleClickOpensTheEditorAndASpeedSwitchAsksFirst)
{
    CProgram& program = AddProgram(1, "Cams");
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 1));
    ASSERT_TRUE(program.AddSetPoint({1, 100, 200}));
    ASSERT_TRUE(program.AddSetPoint({2, 300, 400}));
    Select(0);
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, Bar(0).center());
    ASSERT_TRUE(owner->IsSetPointEditorOpen());
    EXPECT_EQ(owner->SetPointEditor()->EditIndex(), 0);
    owner->SetPointEditor()->reject();

    messages.Clear();
    messages.QueueAnswer(IDOK);
    const ByteString before = Bytes();
    DragChart(Bar(1).center(), Bar(1).center() + QPoint(40, 0));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, EditorText::SpeedSwitchHint);
    EXPECT_EQ(Bytes(), before);
    ASSERT_TRUE(owner->IsSetPointEditorOpen());
    EXPECT_EQ(owner->SetPointEditor()->EditIndex(), 1);
}

TEST_F(ChartTest, BarsArePaintedWhereTheyStandAndNowhereElse)
{
    AddProgram(1, "Cams", {{1, 300, 60}, {2, 100, 200}});
    Select(0);
    const CChartLayout layout = chart->Layout();
    const QImage image = chart->viewport()->grab().toImage();
    const double ratio = image.devicePixelRatio();
    auto pixel = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * ratio).rgb(); };
    const QRgb green = QColor(0, 156, 0).rgb();
    const QRgb empty = QColor(210, 210, 210).rgb();
    const int y1 = layout.rows[0].center().y();
    const int y2 = layout.rows[1].center().y();
    // The wrapped bar: both ends of row 1 are green, its middle is empty.
    EXPECT_EQ(pixel(layout.XFromValue(330), y1), green);
    EXPECT_EQ(pixel(layout.XFromValue(30), y1), green);
    EXPECT_EQ(pixel(layout.XFromValue(180), y1), empty);
    EXPECT_EQ(pixel(layout.XFromValue(150), y2), green);
    EXPECT_EQ(pixel(layout.XFromValue(50), y2), empty);
    EXPECT_EQ(pixel(layout.XFromValue(250), y2), empty);
    EXPECT_EQ(pixel(layout.XFromValue(150), layout.rows[2].center().y()), empty);
}

TEST_F(ChartTest, ANarrowPaneDrawsNothingAndTakesNoDrag)
{
    AddProgram(1, "Cams", {{1, 100, 200}});
    Select(0);
    auto* splitter = static_cast<QSplitter*>(window->centralWidget());
    splitter->setSizes({1300, 40});
    QApplication::processEvents();
    ASSERT_LT(chart->viewport()->width(), CChartLayout::kLabelWidth);
    EXPECT_TRUE(chart->Layout().empty);
    chart->viewport()->grab(); // paints without dividing by a width of nothing
    const ByteString before = Bytes();
    DragChart(QPoint(10, 100), QPoint(30, 100));
    EXPECT_EQ(Bytes(), before);
}

TEST_F(ChartTest, CtrlWheelAndCtrlPlusMinusZoom)
{
    AddProgram(1, "Cams", {{1, 100, 200}});
    Select(0);
    chart->setFocus();
    QTest::keyClick(chart, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(chart->ZoomLevel(), 2);
    QWheelEvent wheel(QPointF(300, 300), chart->viewport()->mapToGlobal(QPointF(300, 300)),
                      QPoint(), QPoint(0, 240), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(chart->viewport(), &wheel);
    EXPECT_EQ(chart->ZoomLevel(), 4);
    QTest::keyClick(chart, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(chart->ZoomLevel(), 3);
    chart->SetZoomLevel(99);
    EXPECT_EQ(chart->ZoomLevel(), CViewSetPointImage::kMaxZoom);
    const CChartLayout layout = chart->Layout();
    EXPECT_EQ(layout.lastValue - layout.firstValue, 36u);
}

namespace
{
// The rectangles the chart pane paints.
class CPaintRecorder : public QObject
{
public:
    std::vector<QRect> rects;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return QObject::eventFilter(watched, event);
    }
};
} // namespace

TEST_F(ChartTest, ADragRepaintsOnlyItsRowAndLeavesWhatAWholePaintShows)
{
    // Values in the rows around the dragged one hang into its band.
    AddProgram(1, "Cams", {{1, 10, 200}, {2, 100, 150}, {2, 200, 250}, {3, 140, 300}, {4, 300, 30}});
    Select(0);
    // Taking the focus repaints the whole pane once; that is not the drag's doing, and neither
    // is what the selection of the program left to paint.
    chart->setFocus();
    chart->viewport()->repaint();
    std::printf("focus %d active %d\n", chart->hasFocus(), window->isActiveWindow());
    CPaintRecorder recorder;
    chart->viewport()->installEventFilter(&recorder);
    const QPoint from = Bar(1).center();
    const int band = chart->Layout().RowBand(1).height();
    // Past its neighbour on the same channel and back: re-sorts on the way.
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
    QApplication::processEvents();
    for (int dx : {20, 60, 120, 40, 5})
    {
        Mouse(QEvent::MouseMove, from + QPoint(dx, 0), Qt::LeftButton);
        QApplication::processEvents();
    }
    Mouse(QEvent::MouseButtonRelease, from + QPoint(5, 0), Qt::NoButton);
    QApplication::processEvents();
    chart->viewport()->removeEventFilter(&recorder);
    ASSERT_FALSE(recorder.rects.empty());
    for (const QRect& rect : recorder.rects)
        EXPECT_LE(rect.height(), band) << rect.y() << "+" << rect.height();

    // What is on screen now is what painting the pane afresh gives.
    const QPoint origin = chart->viewport()->mapTo(window.get(), QPoint(0, 0));
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), origin.x(), origin.y(), chart->viewport()->width(),
                                          chart->viewport()->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage fresh = chart->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), fresh.size());
    EXPECT_TRUE(shown == fresh);
}

TEST_F(ChartTest, CaptionsAndTheScaleStayInsideThePane)
{
    CProgram& program = AddProgram(1, "Cams", {{1, 350, 359}});
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 4));
    Select(0);
    const CChartLayout layout = chart->Layout();
    const QImage image = chart->viewport()->grab().toImage();
    const double ratio = image.devicePixelRatio();
    auto white = [&](int x, int y) { return image.pixelColor(QPoint(x, y) * ratio) == QColor(Qt::white); };
    // Just inside the left edge (where a wide caption was cut) and in the margin right of the
    // rows (where the scale's last label ran out of the pane) nothing but white.
    const int right = layout.frame.left() + layout.frame.width();
    for (int y = layout.legend.bottom() + 2; y < layout.rows[8].bottom(); ++y)
    {
        for (int x = right + 1; x < chart->viewport()->width() - 1; ++x)
            ASSERT_TRUE(white(x, y)) << x << "," << y;
        if (y <= layout.headerY)
            continue;
        for (int x : {1, 2})
            ASSERT_TRUE(white(x, y)) << x << "," << y;
    }
}

// Pictures of the chart and both editors for a look by eye; only with ZORVE_EDITOR_SHOTS naming a
// folder (run under xvfb-run, also with QT_SCALE_FACTOR=2).
TEST_F(ChartTest, PicturesOnRequest)
{
    const QString folder = qEnvironmentVariable("ZORVE_EDITOR_SHOTS");
    if (folder.isEmpty())
    {
        GTEST_SKIP() << "set ZORVE_EDITOR_SHOTS to a folder for pictures";
    }
    CProgram& program = AddProgram(1, "Press line", {{1, 300, 60}, {1, 100, 150}});
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 1));
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 2));
    ASSERT_TRUE(program.AddSetPoint({2, 200, 400}));
    ASSERT_TRUE(program.AddSetPoint({3, 40, 500}));
    Select(0, 1);
    EXPECT_TRUE(window->grab().save(folder + "/chart.png"));
    owner->OpenSetPointEditor(1, true);
    ASSERT_TRUE(owner->IsSetPointEditorOpen());
    QWidget* hovered = owner->SetPointEditor()->StepButton(CDlgSetPoint::OnUp);
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), hovered->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(hovered, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(owner->SetPointEditor()->grab().save(folder + "/setpoint-editor.png"));
    owner->SetPointEditor()->reject();
    owner->OpenProgramEditor(0, true);
    ASSERT_TRUE(owner->IsProgramEditorOpen());
    QApplication::processEvents();
    EXPECT_TRUE(owner->ProgramEditor()->grab().save(folder + "/program-editor.png"));
    owner->ProgramEditor()->reject();
}

// With no program to show, the chart shows the system's scale as it is now, also after it was
// changed, and the scale runs to its last value.
TEST_F(ChartTest, WithoutAProgramTheSystemScaleFactorIsShown)
{
    auto scaleText = [this]
    {
        for (const SChartText& text : chart->Layout().texts)
        {
            if (text.text.startsWith(QLatin1String("Scale Factor:")))
                return text.text.toStdString();
        }
        return std::string("(none)");
    };
    ASSERT_EQ(theApp.m_programs.GetCount(), 0);
    EXPECT_EQ(scaleText(), "Scale Factor:  360");
    for (const uint32_t scale : {720u, 4096u, 360u})
    {
        SCOPED_TRACE(scale);
        ASSERT_TRUE(theApp.m_sysAttr.SetScaleFactor(scale));
        EXPECT_EQ(scaleText(), "Scale Factor:  " + std::to_string(scale));
        EXPECT_EQ(chart->Layout().lastLabel, QString::number(scale - 1));
    }
}
