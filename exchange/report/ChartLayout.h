#pragma once
// Geometry of the setpoint chart of one program in a rectangle: rows, scale, the fixed texts and
// every bar piece with the setpoint it belongs to. The drawing uses exactly this geometry, so a
// view hit-tests with what was drawn and converts pixels back to values with the exact inverse
// of the drawing.

#include "ChartMetrics.h"
#include "ChartOptions.h"

#include <QRect>
#include <QRegion>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CProgram;

struct SChartBar
{
    QRect rect;        // the filled piece
    int setPoint = -1; // index in the program's setpoint list
    bool second = false; // the piece from the row start of a wrapped bar
    int row = 0;       // channel - 1
    uint32_t type = 0; // dwell type of its channel
    uint32_t on = 0;
    uint32_t off = 0;
    bool marked = false; // selected or being moved: a black outline

    bool operator==(const SChartBar&) const = default;
};

// A text at its place: `x` is its left end, `baseline` the y of its baseline.
struct SChartText
{
    QString text;
    int x = 0;
    int baseline = 0;
    int width = 0;

    bool operator==(const SChartText&) const = default;
};

struct SChartTick
{
    int x = 0;
    SChartText label; // empty where it would run into its neighbour

    bool operator==(const SChartTick&) const = default;
};

// What the pointer is on: a bar, the handle of its on value (a strip above its left end) or of
// its off value (below its right end).
enum class ChartHitKind
{
    None,
    Bar,
    OnEdge,
    OffEdge,
};

struct SChartHit
{
    ChartHitKind kind = ChartHitKind::None;
    int setPoint = -1;
    int bar = -1; // index into CChartLayout::bars
};

class CChartLayout
{
public:
    static constexpr int kChannels = CChartMetrics::kChannels;
    // A rectangle narrower than this draws nothing.
    static constexpr int kLabelWidth = CChartMetrics::kMinLabelWidth;
    // A row is 40 pixels apart on screen and 30 on paper, or more when the values above and
    // below its bars would otherwise run into those of the rows next to it.
    static int RowPitch(bool printing, const CChartMetrics& metrics);
    // 95 + 32 rows: the chart's full height with the chart's own font and a legend of one line.
    static int ContentHeight(bool printing);

    CChartLayout() = default;
    virtual ~CChartLayout() = default;

    // Too narrow or too flat to draw anything: nothing is drawn or hit.
    bool empty = true;
    bool printing = false;
    std::shared_ptr<const CChartMetrics> metrics;
    QRect background; // the whole rectangle
    QRect frame;      // the chart without the 12-pixel right margin and 2-pixel bottom margin
    // The legend band: one line of 30 pixels, taller when the chart is too narrow for one line.
    QRect legend;
    int headerY = 0;
    // From the chart's top to the bottom of its last row.
    int contentHeight = 0;
    int labelRight = 0; // x of the line right of the channel captions
    int rowPitch = 40;
    int barHeight = 15;
    QRect rows[kChannels]; // bar area of each channel
    uint32_t rowTypes[kChannels] = {};
    // Header, title, legend and the scale's end labels.
    std::vector<SChartText> texts;
    // The legend's three colour swatches.
    QRect swatches[3];
    std::vector<SChartTick> ticks;
    QString firstLabel, lastLabel;
    std::vector<SChartBar> bars;
    // The values at the bars (only when they are shown): the on value standing on a bar's left
    // end, the off value hanging under its right end, moved along the row rather than run into
    // another value and left out when no room is left for them in the row.
    std::vector<SChartText> values;

    uint32_t scaleFactor = 360;
    uint32_t firstValue = 0; // visible values firstValue .. lastValue - 1
    uint32_t lastValue = 360;

    // Left end of `value` in a row: x0 + (value - first) * width / span, rounded down.
    int XFromValue(uint32_t value) const;
    // The smallest value whose left end is at or right of x, within 0 .. S - 1. For every value v
    // shown, ValueFromX(XFromValue(v)) == v whenever a pixel is no wider than a value, and is the
    // first of the values sharing that pixel otherwise, so a press without motion changes nothing.
    uint32_t ValueFromX(int x) const;
    // Bars first in drawing order, then the edge handles.
    SChartHit HitTest(const QPoint& point) const;
    int RowX0() const { return rows[0].left(); }
    int RowWidth() const { return rows[0].width(); }
    // Everything row i draws (its captions, its bars and their values above and below), across
    // the whole chart.
    QRect RowBand(int row) const;
    // The captions in the column left of row i: its channel, and its dwell type under it.
    SChartText ChannelCaption(int row) const;
    SChartText TypeCaption(int row) const;
    // The last line of the legend, the headings and the scale's labels under the header line.
    int HeaderBottom() const { return headerY + 3 + metrics->LineHeight(); }
};

CChartLayout LayoutChart(const CProgram& program, const QRect& rect, const SChartOptions& options);
// The contentHeight a chart of `program` `width` pixels wide gets, without laying out its bars.
int ChartContentHeight(const CProgram& program, int width, bool printing);
CChartLayout LayoutChart(const CProgram& program, const QRect& rect, const SChartOptions& options,
                         std::shared_ptr<const CChartMetrics> metrics);

// Every text the chart draws, in drawing order, and the box its glyphs cover.
std::vector<SChartText> ChartTexts(const CChartLayout& layout);
QRect ChartTextBox(const CChartLayout& layout, const SChartText& text);

// Where a chart drawn as `after` differs from one drawn as `before`, in their common coordinates:
// the bands of the rows whose bars, marks or captions changed. The whole rectangle when anything
// else differs (size, scroll, scale, title, options).
QRegion ChartDifference(const CChartLayout& before, const CChartLayout& after, const SChartOptions& beforeOptions,
                        const SChartOptions& afterOptions);
