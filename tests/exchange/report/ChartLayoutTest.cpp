// The chart's geometry: where each setpoint's bars are, which setpoint a point is on, and the
// pixel-to-value conversion a drag relies on.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"
#include "ChartTestMetrics.h"
#include "report/ChartLayout.h"

#include <gtest/gtest.h>

using filetest::AppFixture;

namespace
{
class ChartLayoutTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        m_program = filetest::MakeProgram(1, "Cams");
        ASSERT_TRUE(m_program.SetDwellType(DwellSpeedSwitch, 4));   // channel 5
        ASSERT_TRUE(m_program.SetDwellType(DwellAngleOnTimeOff, 5)); // channel 6
        filetest::AddSetPoint(m_program, 1, 300, 60); // wrapped
        filetest::AddSetPoint(m_program, 1, 90, 120);
        filetest::AddSetPoint(m_program, 5, 100, 900);
        filetest::AddSetPoint(m_program, 6, 180, 2000);
    }
    CProgram m_program;
};
} // namespace

TEST_F(ChartLayoutTest, BarsSitWhereTheirValuesAre)
{
    // 452 wide: bar width 452 - 12 - 80 = 360, one pixel per degree.
    const CChartLayout layout = LayoutChart(m_program, QRect(0, 0, 452, 600), {}, NarrowCaptions());
    ASSERT_FALSE(layout.empty);
    EXPECT_EQ(layout.RowX0(), 80);
    EXPECT_EQ(layout.RowWidth(), 360);
    EXPECT_EQ(layout.rows[0], QRect(80, 95, 360, 15));
    EXPECT_EQ(layout.rows[31].top(), 95 + 31 * 40);
    // The list is sorted (1, 90, 120) before (1, 300, 60).
    ASSERT_EQ(layout.bars.size(), 5u);
    const struct
    {
        int setPoint;
        bool second;
        QRect rect;
    } expected[] = {
        {0, false, QRect(170, 95, 30, 15)},      // 90 .. 120
        {1, false, QRect(380, 95, 60, 15)},      // 300 .. the row end
        {1, true, QRect(80, 95, 60, 15)},        // the row start .. 60
        {2, false, QRect(80 + 108, 255, 54, 15)}, // speed switch: 30 % .. 45 % whatever its values
        {3, false, QRect(80 + 180, 295, 54, 15)}, // time off: from its on value, 15 % long
    };
    for (size_t i = 0; i < std::size(expected); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(layout.bars[i].setPoint, expected[i].setPoint);
        EXPECT_EQ(layout.bars[i].second, expected[i].second);
        EXPECT_EQ(layout.bars[i].rect, expected[i].rect);
    }
}

TEST_F(ChartLayoutTest, HitsNameTheirSetPointAlsoAfterAWrappedBar)
{
    const CChartLayout layout = LayoutChart(m_program, QRect(0, 0, 452, 600), {}, NarrowCaptions());
    const struct
    {
        QPoint point;
        ChartHitKind kind;
        int setPoint;
    } cases[] = {
        {{100, 100}, ChartHitKind::Bar, 1}, // second piece of the wrapped bar
        {{400, 100}, ChartHitKind::Bar, 1},
        {{190, 100}, ChartHitKind::Bar, 0},
        {{200, 260}, ChartHitKind::Bar, 2}, // after the wrapped bar's two pieces
        {{300, 300}, ChartHitKind::Bar, 3},
        {{250, 100}, ChartHitKind::None, -1},
        {{170, 93}, ChartHitKind::OnEdge, 0},
        {{199, 111}, ChartHitKind::OffEdge, 0},
        {{380, 93}, ChartHitKind::OnEdge, 1},
        {{139, 111}, ChartHitKind::OffEdge, 1}, // the wrapped bar's off end is its second piece's
        {{439, 111}, ChartHitKind::None, -1},   // its first piece ends at the row end, no value
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        const SChartHit hit = layout.HitTest(c.point);
        EXPECT_EQ(hit.kind, c.kind);
        EXPECT_EQ(hit.setPoint, c.setPoint);
    }
}

TEST_F(ChartLayoutTest, PixelToValueIsTheExactInverse)
{
    const struct
    {
        int width;
        uint32_t first, last;
    } views[] = {{452, 0, 0}, {1700, 0, 0}, {452, 100, 130}, {2000, 0, 360}};
    for (const auto& view : views)
    {
        SChartOptions options;
        options.firstValue = view.first;
        options.lastValue = view.last;
        const CChartLayout layout = LayoutChart(m_program, QRect(0, 0, view.width, 600), options, NarrowCaptions());
        SCOPED_TRACE(view.width);
        for (uint32_t v = layout.firstValue; v < layout.lastValue; ++v)
            ASSERT_EQ(layout.ValueFromX(layout.XFromValue(v)), v) << v;
        // Beyond the row ends the value is held to 0 .. S - 1.
        EXPECT_EQ(layout.ValueFromX(-100000), 0u);
        EXPECT_EQ(layout.ValueFromX(100000), 359u);
    }
    // Fewer pixels than values: a pixel gives the first value drawn there, so a press that does
    // not move gives back a value that maps to the same pixel.
    const CChartLayout narrow = LayoutChart(m_program, QRect(0, 0, 272, 600), {}, NarrowCaptions());
    for (uint32_t v = 0; v < 360; ++v)
        ASSERT_EQ(narrow.XFromValue(narrow.ValueFromX(narrow.XFromValue(v))), narrow.XFromValue(v));
}

TEST_F(ChartLayoutTest, ZoomShowsOnlyTheVisibleStretch)
{
    SChartOptions options;
    options.firstValue = 80;
    options.lastValue = 130; // 50 values on 360 pixels
    const CChartLayout layout = LayoutChart(m_program, QRect(0, 0, 452, 600), options, NarrowCaptions());
    // Only (90, 120) is in view; the wrapped bar's pieces (300 ..) and (.. 60) are not.
    std::vector<int> seen;
    for (const SChartBar& bar : layout.bars)
    {
        if (bar.rect.top() == 95)
            seen.push_back(bar.setPoint);
    }
    EXPECT_EQ(seen, std::vector<int>{0});
    EXPECT_EQ(layout.bars[0].rect.left(), 80 + 10 * 360 / 50);
    EXPECT_EQ(layout.firstLabel, "80");
    EXPECT_EQ(layout.lastLabel, "129");
}

TEST_F(ChartLayoutTest, NarrowOrFlatRectanglesDrawNothing)
{
    for (const QRect& rect : {QRect(0, 0, 79, 600), QRect(0, 0, 92, 600), QRect(0, 0, 0, 0),
                              QRect(0, 0, 400, 0), QRect(0, 0, -30, 600)})
    {
        const CChartLayout layout = LayoutChart(m_program, rect, {}, NarrowCaptions());
        EXPECT_TRUE(layout.empty);
        EXPECT_TRUE(layout.bars.empty());
        EXPECT_EQ(layout.HitTest(QPoint(85, 100)).kind, ChartHitKind::None);
        EXPECT_EQ(layout.ValueFromX(85), 0u);
    }
}

TEST_F(ChartLayoutTest, ScrollingMovesTheRowsUp)
{
    SChartOptions options;
    options.scrollY = 200;
    const CChartLayout layout = LayoutChart(m_program, QRect(0, 0, 452, 600), options, NarrowCaptions());
    EXPECT_EQ(layout.rows[0].top(), 95 - 200);
    EXPECT_EQ(layout.HitTest(QPoint(200, 260 - 200)).setPoint, 2);
    // The print rows are narrower and closer.
    options = {};
    options.printing = true;
    const CChartLayout print = LayoutChart(m_program, QRect(0, 0, 452, 1100), options, NarrowCaptions());
    EXPECT_LT(print.rowPitch, layout.rowPitch);
    EXPECT_EQ(print.rows[1], QRect(80, 95 + print.rowPitch, 360, 11));
}
