// A view repaints only where the chart changed: after each change, drawing just the changed area
// over the old picture must give the very pixels of drawing the new chart whole, including the
// values that hang from one row into the next.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"
#include "report/ChartPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using filetest::AppFixture;

namespace
{
// The layout and the images share this size, so chart coordinates are image pixels and a region of
// the chart can be used directly as a painter's clip.
constexpr int kWidth = 700;
constexpr int kHeight = 900;

// What a picture is made from here: copy it, change either part, and lay out and draw again.
struct SState
{
    CProgram program;
    SChartOptions options;
};

class ChartRepaintTest : public AppFixture
{
protected:
    // The setpoint indices used by the cases below follow the order of these calls, so adding or
    // reordering setpoints here means checking every index there.
    static SState Base()
    {
        SState state{filetest::MakeProgram(1, "Cams"), {}};
        // Row 2's off value hangs into the band of row 3, whose on value stands just above it.
        filetest::AddSetPoint(state.program, 1, 10, 40);
        filetest::AddSetPoint(state.program, 1, 100, 150);
        filetest::AddSetPoint(state.program, 2, 20, 200);
        filetest::AddSetPoint(state.program, 3, 190, 250);
        // Off below on makes this bar wrap past the end of the scale; one case swaps the two
        // values to unwrap it.
        filetest::AddSetPoint(state.program, 4, 300, 30);
        filetest::AddSetPoint(state.program, 12, 0, 359);
        state.options.scrollY = 20;
        // A bar is selected from the start, so moving the selection has to repaint the row it
        // leaves as well as the one it enters.
        state.options.selectedSetPoint = 0;
        return state;
    }

    static CChartLayout Layout(const SState& state)
    {
        return LayoutChart(state.program, QRect(0, 0, kWidth, kHeight), state.options);
    }

    static QImage Whole(const SState& state)
    {
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        // Magenta stands for pixels never drawn: a part that a partial paint leaves out shows up
        // as a difference from the whole picture.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        DrawChart(painter, Layout(state), state.options);
        return image;
    }

    // Edits a copy of the setpoint and hands it back through ModifySetPoint. A failed assertion
    // leaves only this function, not the test that called it.
    static void Modify(CProgram& program, int index, uint32_t on, uint32_t off)
    {
        CSetPoint setPoint = program.GetSetPoints().GetAt(index);
        ASSERT_TRUE(setPoint.SetOn(program.GetChannelDwellType(setPoint.GetChannel()), on));
        ASSERT_TRUE(setPoint.SetOff(program.GetChannelDwellType(setPoint.GetChannel()), off));
        ASSERT_TRUE(program.GetSetPoints().ModifySetPoint(setPoint, index));
    }
};
} // namespace

TEST_F(ChartRepaintTest, RepaintingTheChangedAreaGivesTheWholeNewPicture)
{
    // The row count limits the height of the changed area: one row band plus that many row
    // pitches. Moving the selection from channel 1 to channel 12 crosses 12 - 1 = 11 pitches; a
    // change within one row gets one pitch extra, as its values can reach into a neighbouring row.
    // -1 expects no change at all.
    const struct
    {
        const char* what;
        std::function<void(SState&)> change;
        int rows; // rows the changed area may span; 0: the whole chart
    } cases[] = {
        {"nothing", [](SState&) {}, -1},
        {"a bar moves", [](SState& s) { Modify(s.program, 2, 30, 210); }, 1},
        {"the row above the hanging value changes", [](SState& s) { Modify(s.program, 2, 20, 199); }, 1},
        {"the row below it changes", [](SState& s) { Modify(s.program, 3, 191, 250); }, 1},
        {"a bar passes its neighbour", [](SState& s) { Modify(s.program, 0, 200, 230); }, 1},
        {"a wrapped bar unwraps", [](SState& s) { Modify(s.program, 4, 30, 300); }, 1},
        {"the selection moves rows", [](SState& s) { s.options.selectedSetPoint = 5; }, 11},
        {"a drag marks its bar", [](SState& s) { s.options.movingSetPoint = 3; }, 3},
        {"a dwell type changes", [](SState& s) { ASSERT_TRUE(s.program.SetDwellType(DwellNotUsed, 6)); }, 1},
        {"a setpoint goes", [](SState& s) { ASSERT_TRUE(s.program.GetSetPoints().RemoveAt(3)); }, 1},
        {"a setpoint comes", [](SState& s) { filetest::AddSetPoint(s.program, 9, 5, 6); }, 1},
        {"values are hidden", [](SState& s) { s.options.showValues = false; }, 0},
        {"the chart scrolls", [](SState& s) { s.options.scrollY = 60; }, 0},
        {"the name changes", [](SState& s) { ASSERT_TRUE(s.program.SetName("Cams 2")); }, 0},
    };
    const SState base = Base();
    const CChartLayout before = Layout(base);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so changes don't add up and `before` stays valid for
        // all of them.
        SState after = base;
        c.change(after);
        const CChartLayout layout = Layout(after);
        const QRegion changed = ChartDifference(before, layout, base.options, after.options);
        if (c.rows < 0)
        {
            EXPECT_TRUE(changed.isEmpty());
            continue;
        }
        if (c.rows == 0)
        {
            // Subtracting leaves nothing only if the changed area covers the whole background; it
            // may also reach beyond it.
            EXPECT_TRUE((QRegion(layout.background) - changed).isEmpty());
        }
        else
        {
            ASSERT_FALSE(changed.isEmpty());
            EXPECT_LE(changed.boundingRect().height(), layout.RowBand(0).height() + c.rows * layout.rowPitch);
        }
        // Starts from the old picture, and the clip keeps the drawing inside the changed area.
        // Anything ChartDifference missed therefore keeps its old pixels and fails the comparison.
        // The inner block ends the painter before the image is read.
        QImage image = Whole(base);
        {
            QPainter painter(&image);
            painter.setClipRegion(changed);
            DrawChart(painter, layout, after.options, changed.boundingRect());
        }
        EXPECT_TRUE(image == Whole(after));
    }
}

TEST_F(ChartRepaintTest, AnExposedStripIsDrawnAsInTheWholePicture)
{
    // A paint may cover any strip: the rows it reaches are drawn, the others left out.
    const SState state = Base();
    const CChartLayout layout = Layout(state);
    const QImage whole = Whole(state);
    // The strips take in the top and bottom edges, a sliver three pixels high and a narrow column
    // that doesn't span the width.
    for (const QRect& strip : {QRect(0, 0, kWidth, 12), QRect(0, 60, kWidth, 30), QRect(0, 95, kWidth, 3),
                               QRect(200, 180, 40, 300), QRect(0, kHeight - 7, kWidth, 7)})
    {
        SCOPED_TRACE(testing::Message() << strip.y() << "+" << strip.height());
        QImage image(kWidth, kHeight, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        {
            QPainter painter(&image);
            painter.setClipRect(strip);
            DrawChart(painter, layout, state.options, strip);
        }
        // Only the strip is compared, since the clip leaves everything outside it magenta.
        EXPECT_TRUE(image.copy(strip) == whole.copy(strip));
    }
}
