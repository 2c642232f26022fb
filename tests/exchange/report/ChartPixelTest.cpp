// The chart as drawn: pixels where a bar must be and must not be.

#include "FileTestSupport.h"
#include "ChartTestMetrics.h"
#include "ProjectBuilders.h"
#include "report/ChartPainter.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

using filetest::AppFixture;

namespace
{
const QRgb kGreen = qRgb(0, 156, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kRowGrey = qRgb(210, 210, 210);

class ChartPixelTest : public AppFixture
{
protected:
    QImage Draw(const CProgram& program, const SChartOptions& options = {}, int width = 452)
    {
        QImage image(width, 1400, QImage::Format_RGB32);
        image.fill(Qt::magenta); // anything the chart leaves undrawn stands out
        QPainter painter(&image);
        DrawChart(painter, LayoutChart(program, QRect(0, 0, width, 1400), options, NarrowCaptions()), options);
        return image;
    }
};
} // namespace

TEST_F(ChartPixelTest, BarsAndGapsIncludingAWrappedBar)
{
    CProgram program = filetest::MakeProgram(1, "Cams");
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 4));
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 5));
    filetest::AddSetPoint(program, 3, 300, 60);
    filetest::AddSetPoint(program, 5, 10, 20);
    filetest::AddSetPoint(program, 6, 180, 4000);
    const QImage image = Draw(program);
    // For a person to look at: ZORVE_CHART_SHOTS=<folder>.
    if (const char* folder = std::getenv("ZORVE_CHART_SHOTS"))
        image.save(QString::fromLocal8Bit(folder) + QStringLiteral("/chart.png"));
    // Row of channel 3: y 175 .. 189; one pixel per degree from x 80.
    const int y = 95 + 2 * 40 + 7;
    const struct
    {
        int x, y;
        QRgb colour;
    } samples[] = {
        {80 + 30, y, kGreen},   // second piece of the wrap: 0 .. 60
        {80 + 62, y, kRowGrey}, // between the pieces
        {80 + 200, y, kRowGrey},
        {80 + 330, y, kGreen},  // first piece: 300 .. 360
        {80 + 120, 95 + 4 * 40 + 7, kRed},  // speed switch at 30 % .. 45 %
        {80 + 15, 95 + 4 * 40 + 7, qRgb(255, 255, 255)}, // its own values are not positions
        {80 + 200, 95 + 5 * 40 + 7, kBlue}, // time off: on value, 15 % long
        {80 + 240, 95 + 5 * 40 + 7, kRowGrey},
        {80 + 30, 95 + 0 * 40 + 7, kRowGrey}, // an empty row
        {80 + 30, 95 + 31 * 40 + 7, kRowGrey}, // the last row is there
        {445, 20, qRgb(255, 255, 255)},        // the right margin is white
    };
    for (const auto& s : samples)
    {
        SCOPED_TRACE(testing::Message() << s.x << "," << s.y);
        EXPECT_EQ(image.pixel(s.x, s.y), s.colour);
    }
}

TEST_F(ChartPixelTest, ValuesAreDrawnOnlyWhenShown)
{
    CProgram program = filetest::MakeProgram(1, "Cams");
    filetest::AddSetPoint(program, 1, 100, 200);
    SChartOptions options;
    auto darkAbove = [&](const QImage& image)
    {
        // The on value stands on the bar's top-left corner, in the 12 pixels above the row.
        int dark = 0;
        for (int x = 180; x < 200; ++x)
        {
            for (int y = 84; y < 95; ++y)
                dark += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        }
        return dark;
    };
    EXPECT_GT(darkAbove(Draw(program, options)), 5);
    options.showValues = false;
    EXPECT_EQ(darkAbove(Draw(program, options)), 0);
}

TEST_F(ChartPixelTest, NarrowRectangleDrawsNothing)
{
    CProgram program = filetest::MakeProgram(1, "Cams");
    const QImage image = Draw(program, {}, 70);
    for (int y = 0; y < image.height(); y += 50)
    {
        for (int x = 0; x < image.width(); x += 7)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 0, 255));
    }
}
