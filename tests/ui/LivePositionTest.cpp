// The I/O monitor's live position on the chart: where the line stands for a reading on the
// selected program's scale (read back from the chart's pixels), the marks of the lit channels and
// the speed, one repaint of the changed strips per reading, the line gone after the monitor ends,
// and the monitor window driving it against draxo-sim.

#include "DeviceDialogTest.h"
#include "DlgIOStatus.h"
#include "ViewSetPointImage.h"
#include "live/LiveFeed.h"
#include "live/LivePosition.h"

#include <QImage>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>

using namespace zorve::test;

namespace
{
IOStatus Reading(std::int32_t position, std::uint32_t outputs = 0, std::uint16_t rpm = 0)
{
    IOStatus status;
    status.m_nPosition = position;
    status.m_dwOutputs = outputs;
    status.m_wRpm = rpm;
    return status;
}

// Counts the chart's paints and keeps the region of the last one.
class CPaintCounter : public QObject
{
public:
    explicit CPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    QRegion last;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            ++paints;
            last = static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

class LivePositionTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override
    {
        SetUpDevice();
        Select(360);
        m_chart = std::make_unique<CViewSetPointImage>();
        // Tall enough for all 32 rows without scrolling.
        m_chart->resize(900, CChartLayout::ContentHeight(false) + 40);
        m_chart->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_chart.get()));
    }
    void TearDown() override
    {
        m_chart.reset();
        TearDownDevice();
    }

    // One program without setpoints, so every row is bare, with this scale factor, selected.
    static void Select(std::uint32_t scale)
    {
        theApp.ResetProject();
        CProgram program;
        ASSERT_TRUE(program.SetNumber(1));
        ASSERT_TRUE(program.SetName("abc"));
        ASSERT_TRUE(program.SetScaleFactor(scale)) << theApp.m_strLastError;
        ASSERT_TRUE(theApp.m_programs.AddProgram(program));
        theApp.SetSelectedProgramIndex(0);
    }

    QImage Picture() const { return m_chart->viewport()->grab().toImage(); }

    // Columns of row `row` (0-based) in the line's colour.
    std::vector<int> LineColumns(const QImage& image, int row) const
    {
        const int y = m_chart->Layout().rows[row].center().y();
        std::vector<int> columns;
        for (int x = 0; x < image.width(); ++x)
            if (QColor(image.pixel(x, y)) == CLivePosition::LineColor())
                columns.push_back(x);
        return columns;
    }

    std::unique_ptr<CViewSetPointImage> m_chart;
};
} // namespace

TEST(LivePositionValue, APositionCountsOnTheScaleOfOneCycle)
{
    struct SCase
    {
        std::int32_t position;
        std::uint32_t scale;
        std::uint32_t value;
    };
    for (const SCase& c : {SCase{0, 360, 0}, SCase{359, 360, 359}, SCase{360, 360, 0},
                           SCase{450, 360, 90}, SCase{-2, 360, 358}, SCase{-360, 360, 0},
                           SCase{INT32_MIN, 1000, 352}, SCase{INT32_MAX, 1000, 647},
                           SCase{5, 1, 0}})
        EXPECT_EQ(CLivePosition::ValueOf(c.position, c.scale), c.value)
            << c.position << " on " << c.scale;
}

TEST_F(LivePositionTest, TheLineStandsAtThePositionOnTheProgramsScale)
{
    struct SCase
    {
        std::uint32_t scale;
        std::int32_t position;
        std::uint32_t value; // where on the scale the line belongs
    };
    for (const SCase& c : {SCase{360, 0, 0}, SCase{360, 90, 90}, SCase{360, 450, 90},
                           SCase{360, -2, 358}, SCase{720, 90, 90}, SCase{1000, 999, 999},
                           SCase{1000, 250, 250}})
    {
        SCOPED_TRACE(std::to_string(c.position) + " on " + std::to_string(c.scale));
        Select(c.scale);
        m_chart->ShowLiveReading(Reading(c.position));
        const CChartLayout layout = m_chart->Layout();
        // Independent of the chart's own conversion: the row's width shares out the scale.
        const int expected = layout.RowX0() + static_cast<int>(static_cast<std::int64_t>(c.value) *
                                                               layout.RowWidth() / c.scale);
        const QImage image = Picture();
        for (int row : {0, 15, 31})
            EXPECT_EQ(LineColumns(image, row), (std::vector<int>{expected, expected + 1})) << row;
        // Left of the line the bare row shows through (at 0 the label column is there).
        if (c.value > 0)
            EXPECT_EQ(QColor(image.pixel(expected - 1, layout.rows[0].center().y())),
                      QColor(210, 210, 210));
    }
}

TEST_F(LivePositionTest, LitChannelsAreMarkedAndTheSpeedStandsInTheCorner)
{
    // Channels 1, 3 and 32 on.
    m_chart->ShowLiveReading(Reading(10, 0x80000005u, 1234));
    const QImage image = Picture();
    const CChartLayout layout = m_chart->Layout();
    std::vector<int> marked;
    for (int c = 0; c < CChartLayout::kChannels; ++c)
    {
        const QPoint centre(layout.frame.right() + 3 + CLivePosition::kMarkSize / 2,
                            layout.rows[c].center().y());
        if (QColor(image.pixel(centre)) == CLivePosition::MarkColor())
            marked.push_back(c + 1);
    }
    EXPECT_EQ(marked, (std::vector<int>{1, 3, 32}));
    const CLivePosition::SShape& shape = m_chart->Live().Painted();
    EXPECT_EQ(shape.rpmText, "RPM: 1234");
    // Top right, inside the chart and clear of the legend's texts.
    EXPECT_TRUE(m_chart->viewport()->rect().contains(shape.rpmBox));
    EXPECT_LT(shape.rpmBox.right(), layout.frame.right());
    EXPECT_GT(shape.rpmBox.left(), layout.frame.left() + 455);
    EXPECT_EQ(QColor(image.pixel(shape.rpmBox.topLeft())), QColor(128, 128, 128));
}

TEST_F(LivePositionTest, EachReadingRepaintsOnlyTheStripsThatChanged)
{
    m_chart->ShowLiveReading(Reading(0, 0x1, 100));
    QTest::qWait(20);
    CPaintCounter counter(m_chart->viewport());
    const int area = m_chart->viewport()->width() * m_chart->viewport()->height();
    constexpr int kReadings = 30;
    for (int i = 1; i <= kReadings; ++i)
    {
        // The shaft turns, channel 2 flickers, the speed changes now and then.
        m_chart->ShowLiveReading(Reading(i * 7, 0x1u | (i % 2 != 0 ? 0x2u : 0u),
                                         static_cast<std::uint16_t>(100 + i / 10)));
        QCoreApplication::processEvents();
        std::int64_t painted = 0;
        for (const QRect& r : counter.last)
            painted += static_cast<std::int64_t>(r.width()) * r.height();
        EXPECT_LT(painted * 10, area) << "reading " << i << " painted most of the chart";
    }
    EXPECT_LE(counter.paints, kReadings);
    EXPECT_GE(counter.paints, kReadings / 2);

    // The same reading again changes nothing on screen; readings faster than paints make one.
    const int before = counter.paints;
    m_chart->ShowLiveReading(m_chart->Live().Reading());
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, before);
    for (int i = 0; i < 10; ++i)
        m_chart->ShowLiveReading(Reading(i * 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, before + 1);
}

TEST_F(LivePositionTest, WhatIsOnScreenFollowsTheReadings)
{
    // The strips a reading repaints come from the chart as last drawn: where the line was, the
    // bare row is back; where it is now, the line stands; when monitoring ends it is gone.
    const auto screen = [this]
    {
        QCoreApplication::processEvents();
        return m_chart->screen()->grabWindow(m_chart->winId()).toImage();
    };
    const auto column = [this](const QImage& image, std::uint32_t value)
    {
        const CChartLayout layout = m_chart->Layout();
        const QPoint at = m_chart->viewport()->mapTo(m_chart.get(),
                                                     QPoint(layout.XFromValue(value),
                                                            layout.rows[5].center().y()));
        return QColor(image.pixel(at));
    };
    const QColor bare(210, 210, 210);
    m_chart->ShowLiveReading(Reading(100));
    EXPECT_EQ(column(screen(), 100), CLivePosition::LineColor());
    for (std::int32_t position : {140, 180, 220})
    {
        m_chart->ShowLiveReading(Reading(position));
        const QImage image = screen();
        EXPECT_EQ(column(image, static_cast<std::uint32_t>(position)), CLivePosition::LineColor());
        EXPECT_EQ(column(image, static_cast<std::uint32_t>(position - 40)), bare) << position;
    }
    m_chart->EndLiveReading();
    EXPECT_EQ(column(screen(), 220), bare);
}

TEST_F(LivePositionTest, TheLineGoesWhenMonitoringEnds)
{
    m_chart->ShowLiveReading(Reading(90, 0xFFFFFFFFu, 5));
    ASSERT_FALSE(LineColumns(Picture(), 0).empty());
    m_chart->EndLiveReading();
    EXPECT_FALSE(m_chart->Live().IsActive());
    const QImage image = Picture();
    for (int row : {0, 31})
        EXPECT_TRUE(LineColumns(image, row).empty()) << row;
    EXPECT_EQ(m_chart->Live().Painted(), CLivePosition::SShape());
    // Zoomed in, a position off the shown stretch draws no line.
    m_chart->SetZoomLevel(4);
    m_chart->ShowLiveReading(Reading(359));
    EXPECT_EQ(CLivePosition::LineX(m_chart->Layout(), 359), -1);
    EXPECT_TRUE(LineColumns(Picture(), 0).empty());
}

TEST_F(LivePositionTest, TheMonitorWindowDrivesTheLineUntilMonitoringEnds)
{
    QObject::connect(&CLiveFeed::Instance(), &CLiveFeed::reading, m_chart.get(),
            &CViewSetPointImage::ShowLiveReading);
    QObject::connect(&CLiveFeed::Instance(), &CLiveFeed::ended, m_chart.get(),
            &CViewSetPointImage::EndLiveReading);
    CSimProcess sim({"--io-position", "100", "--io-step", "5", "--io-outputs", "0x4"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    CIOStatusSequence first;
    ASSERT_EQ(first.Run(), ESequenceResult::Succeeded) << ShownText();
    CDlgIOStatus dialog(first.GetStatus());
    dialog.show();
    // One read (Refresh) is not monitoring: the chart stays as it is.
    QTest::mouseClick(dialog.RefreshButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsBusy(); }));
    EXPECT_FALSE(m_chart->Live().IsActive());

    QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return m_chart->Live().Reading().m_nPosition > 120; }));
    EXPECT_TRUE(m_chart->Live().IsActive());
    EXPECT_TRUE(m_chart->Live().Reading().IsOutputOn(3));
    QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
    EXPECT_FALSE(m_chart->Live().IsActive());
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsBusy(); }));
    // The read that was in flight at the stop does not bring the line back.
    EXPECT_FALSE(m_chart->Live().IsActive());

    QTest::mouseClick(dialog.MonitorButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return m_chart->Live().IsActive(); }));
    dialog.OnClose();
    EXPECT_FALSE(m_chart->Live().IsActive());
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_FALSE(m_chart->Live().IsActive());
    QObject::disconnect(&CLiveFeed::Instance(), nullptr, m_chart.get(), nullptr);
}
