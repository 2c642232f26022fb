// The chart's texts fit their places at any font size and at 2x: nothing is drawn outside the
// chart's rectangle (a caption cut at the left edge, a scale label past the right one), and no
// caption or value runs into the line between the captions and the rows.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"
#include "report/ChartPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using filetest::AppFixture;

namespace
{
const QRgb kUntouched = qRgb(255, 0, 255);

class ChartFitTest : public AppFixture
{
protected:
    // Every dwell type, and values at both ends of the rows, where their texts are most likely to
    // stick out: an off value at the row start, on values at its end, long speed and time texts.
    static CProgram Crowded()
    {
        CProgram program = filetest::MakeProgram(1, "Press line with a long name 31");
        EXPECT_TRUE(program.SetDwellType(DwellSpeedSwitch, 4));
        EXPECT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 5));
        EXPECT_TRUE(program.SetDwellType(DwellNotUsed, 31));
        filetest::AddSetPoint(program, 1, 0, 3);
        filetest::AddSetPoint(program, 1, 350, 359);
        filetest::AddSetPoint(program, 2, 300, 2);
        filetest::AddSetPoint(program, 5, 1000, 1023);
        filetest::AddSetPoint(program, 6, 355, 4095);
        filetest::AddSetPoint(program, 32, 0, 359);
        return program;
    }
};
} // namespace

TEST_F(ChartFitTest, TextsStayInsideTheChartAndOffTheCaptionLine)
{
    const CProgram program = Crowded();
    for (const int pixels : {9, 12, 16, 20})
    {
        for (const qreal ratio : {1.0, 2.0})
        {
            SCOPED_TRACE(testing::Message() << pixels << " px at " << ratio << "x");
            QFont font = ChartFont();
            font.setPixelSize(pixels);
            const auto metrics = std::make_shared<const CChartMetrics>(font);
            // A larger font spaces the rows wider, so that their values keep apart, and may need
            // a second line for the legend.
            const int height = LayoutChart(program, QRect(30, 20, 640, 1), {}, metrics).contentHeight;
            const QRect chart(30, 20, 640, height + 2);
            const CChartLayout layout = LayoutChart(program, chart, {}, metrics);
            ASSERT_FALSE(layout.empty);
            const QSize logical(chart.right() + 31, chart.bottom() + 21);
            QImage image(logical * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(kUntouched);
            {
                QPainter painter(&image);
                DrawChart(painter, layout, {});
            }
            auto at = [&](int x, int y) { return image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)); };
            int outside = 0;
            for (int y = 0; y < logical.height(); ++y)
            {
                for (int x = 0; x < logical.width(); ++x)
                {
                    if (!chart.contains(x, y) && at(x, y) != kUntouched)
                        ++outside;
                }
            }
            EXPECT_EQ(outside, 0) << "pixels drawn outside the chart";
            // Two pixels inside each edge of the caption column stay white below the header.
            int crowded = 0;
            for (int y = layout.headerY + 1; y < layout.frame.bottom(); ++y)
            {
                for (const int x : {chart.left() + 1, chart.left() + 2, layout.labelRight - 2, layout.labelRight - 1})
                    crowded += at(x, y) == qRgb(255, 255, 255) ? 0 : 1;
            }
            EXPECT_EQ(crowded, 0) << "a text touches an edge of the caption column";
        }
    }
}

TEST_F(ChartFitTest, TheScaleEndsAtTheRowsEndsAndItsLabelsNeverOverlap)
{
    const CProgram program = Crowded();
    for (const int width : {300, 452, 1111, 1600})
    {
        SCOPED_TRACE(width);
        const CChartLayout layout = LayoutChart(program, QRect(0, 0, width, 1400), {});
        const int rowEnd = layout.RowX0() + layout.RowWidth();
        const SChartText* last = nullptr;
        for (const SChartText& text : layout.texts)
        {
            if (text.text == layout.lastLabel)
                last = &text;
        }
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->x + last->width, rowEnd);
        int previousEnd = layout.RowX0();
        for (const SChartTick& tick : layout.ticks)
        {
            if (tick.label.text.isEmpty())
                continue;
            EXPECT_GT(tick.label.x, previousEnd) << tick.label.text.toStdString();
            EXPECT_LE(tick.label.x + tick.label.width, rowEnd) << tick.label.text.toStdString();
            previousEnd = tick.label.x + tick.label.width;
        }
    }
}

namespace
{
// Texts whose glyph boxes share a pixel, named for the failure message.
std::vector<std::string> Collisions(const CChartLayout& layout)
{
    std::vector<std::string> found;
    const std::vector<SChartText> texts = ChartTexts(layout);
    for (size_t i = 0; i < texts.size(); ++i)
    {
        for (size_t j = i + 1; j < texts.size(); ++j)
        {
            if (ChartTextBox(layout, texts[i]).intersects(ChartTextBox(layout, texts[j])))
                found.push_back(texts[i].text.toStdString() + " / " + texts[j].text.toStdString());
        }
    }
    return found;
}

bool Shows(const CChartLayout& layout, const char* text)
{
    for (const SChartText& value : layout.values)
    {
        if (value.text == QLatin1String(text))
            return true;
    }
    return false;
}
} // namespace

// A row's on values stand above its bars and the row above hangs its off values down towards
// them; values of one row crowd each other where setpoints lie close together.
TEST_F(ChartFitTest, NoTwoTextsOverlapOnScreenOrOnPaper)
{
    CProgram program = Crowded();
    filetest::AddSetPoint(program, 10, 10, 45); // off value right above ...
    filetest::AddSetPoint(program, 11, 35, 80); // ... this on value
    for (uint32_t on = 100; on < 130; on += 3)
        filetest::AddSetPoint(program, 12, on, on + 2);
    EXPECT_TRUE(program.SetDwellType(DwellSpeedSwitch, 12)); // channel 13: long values
    filetest::AddSetPoint(program, 13, 1000, 3000);
    struct Case
    {
        bool printing;
        int pixels;
        int width;
    } cases[] = {{false, 12, 640}, {true, 12, 640}, {false, 12, 300}, {true, 12, 1100},
                 {false, 9, 452},  {true, 16, 640}, {false, 20, 640}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.printing ? "paper" : "screen") << ", " << c.pixels << " px, "
                                        << c.width << " wide");
        QFont font = ChartFont();
        font.setPixelSize(c.pixels);
        SChartOptions options;
        options.printing = c.printing;
        const CChartLayout layout =
            LayoutChart(program, QRect(0, 0, c.width, 1600), options, std::make_shared<const CChartMetrics>(font));
        ASSERT_FALSE(layout.empty);
        EXPECT_EQ(Collisions(layout), std::vector<std::string>());
        // The values that have room are all there; those crowded out stay inside the rows.
        EXPECT_TRUE(Shows(layout, "45") && Shows(layout, "35"));
        for (const SChartText& value : layout.values)
        {
            EXPECT_GE(value.x, layout.RowX0()) << value.text.toStdString();
            EXPECT_LE(value.x + value.width, layout.RowX0() + layout.RowWidth()) << value.text.toStdString();
        }
        // The band a view repaints for a row holds all that row draws.
        for (int row = 0; row < CChartLayout::kChannels; ++row)
        {
            const QRect band = layout.RowBand(row);
            for (const SChartText& text : {layout.ChannelCaption(row), layout.TypeCaption(row)})
                EXPECT_TRUE(band.contains(ChartTextBox(layout, text))) << text.text.toStdString();
        }
    }
}

// The legend keeps every entry whole inside its band: on one line where the chart is wide enough,
// on as many lines as it takes in a narrow pane (a window at 2x leaves the chart half its pixels),
// and the rows move down under it.
TEST_F(ChartFitTest, TheLegendFitsAtEveryWidthAndScale)
{
    CProgram program = filetest::MakeProgram(1, "Legend");
    ASSERT_TRUE(program.SetScaleFactor(4096));
    const QStringList entries = {"Color Captions:", "Angle Off", "Time Off", "Velocity", "Scale Factor:  4096"};
    for (const int width : {230, 345, 480, 640, 1200})
    {
        for (const qreal ratio : {1.0, 2.0})
        {
            SCOPED_TRACE(testing::Message() << width << " px at " << ratio << "x");
            const int height = LayoutChart(program, QRect(0, 0, width, 1), {}).contentHeight + 2;
            const CChartLayout layout = LayoutChart(program, QRect(0, 0, width, height), {});
            ASSERT_FALSE(layout.empty);
            EXPECT_EQ(height, ChartContentHeight(program, width, false) + 2);
            std::vector<QRect> boxes(std::begin(layout.swatches), std::end(layout.swatches));
            for (const QString& entry : entries)
            {
                const auto text = std::find_if(layout.texts.begin(), layout.texts.end(),
                                               [&](const SChartText& t) { return t.text == entry; });
                ASSERT_NE(text, layout.texts.end()) << entry.toStdString();
                boxes.push_back(ChartTextBox(layout, *text));
            }
            for (size_t i = 0; i < boxes.size(); ++i)
            {
                EXPECT_TRUE(layout.legend.adjusted(1, 1, -1, -1).contains(boxes[i])) << i;
                for (size_t j = i + 1; j < boxes.size(); ++j)
                    EXPECT_FALSE(boxes[i].intersects(boxes[j])) << i << " and " << j;
            }
            EXPECT_EQ(layout.legend.height() == 30, width >= 480);
            EXPECT_GT(layout.rows[0].top(), layout.legend.bottom() + 60);

            // Drawn, the legend's band holds its texts' pixels: nothing dark is cut off at its
            // right edge.
            QImage image(QSize(width, height) * ratio, QImage::Format_RGB32);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                DrawChart(painter, layout, {});
            }
            const int inside = layout.frame.left() + layout.frame.width() - 2;
            for (int y = layout.legend.top() + 2; y < layout.legend.bottom() - 1; ++y)
            {
                const QColor colour = image.pixelColor(QPoint(inside, y) * ratio);
                EXPECT_GT(colour.lightness(), 150) << "a text runs into the right edge at y " << y;
            }
        }
    }
}
