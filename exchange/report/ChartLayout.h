#pragma once
// Geometry of the setpoint chart of one program in a rectangle: rows, scale and every bar piece
// with the setpoint it belongs to. The drawing uses exactly this geometry, so a view hit-tests
// with what was drawn and converts pixels back to values with the exact inverse of the drawing.

#include "ChartOptions.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

class CProgram;

struct SChartBar
{
    QRect rect;        // the filled piece
    int setPoint = -1; // index in the program's setpoint list
    bool second = false; // the piece from the row start of a wrapped bar
};

struct SChartTick
{
    int x = 0;
    QString text;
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
    static constexpr int kChannels = 32;
    static constexpr int kLabelWidth = 80;
    // 95 + 32 rows of 40: the screen chart's full height.
    static int ContentHeight(bool printing) { return 95 + kChannels * (printing ? 30 : 40); }

    CChartLayout() = default;
    virtual ~CChartLayout() = default;

    // Too narrow (under 80 pixels) or too flat to draw anything: nothing is drawn or hit.
    bool empty = true;
    bool printing = false;
    QRect background; // the whole rectangle
    QRect frame;      // the chart without the 12-pixel right margin and 2-pixel bottom margin
    QRect legend;
    int headerY = 0;
    int labelRight = 0; // x of the line right of the channel labels
    int rowPitch = 40;
    int barHeight = 15;
    QRect rows[kChannels]; // bar area of each channel
    std::vector<SChartTick> ticks;
    QString firstLabel, lastLabel;
    std::vector<SChartBar> bars;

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
};

CChartLayout LayoutChart(const CProgram& program, const QRect& rect, const SChartOptions& options);
