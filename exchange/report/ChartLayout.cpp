#include "ChartLayout.h"

#include "DwellType.h"
#include "Program.h"

#include <algorithm>

namespace
{
constexpr int kTickPitch = 40;
// The handles are thin strips just outside a bar's ends, as tall as a value text's gap.
constexpr int kHandleDepth = 3;
constexpr int kHandleWidth = 2;

bool Contains(const QRect& rect, const QPoint& point)
{
    return rect.isValid() && rect.contains(point);
}
} // namespace

int CChartLayout::XFromValue(uint32_t value) const
{
    const int64_t span = static_cast<int64_t>(lastValue) - firstValue;
    const int64_t offset = static_cast<int64_t>(value) - firstValue;
    if (span <= 0)
        return RowX0();
    // Rounded toward minus infinity, so values left of the visible stretch stay left of it.
    const int64_t scaled = offset * RowWidth();
    int64_t pixels = scaled / span;
    if (scaled % span != 0 && scaled < 0)
        --pixels;
    return RowX0() + static_cast<int>(std::clamp<int64_t>(pixels, -(1 << 24), 1 << 24));
}

uint32_t CChartLayout::ValueFromX(int x) const
{
    const int64_t span = static_cast<int64_t>(lastValue) - firstValue;
    const int64_t width = RowWidth();
    if (span <= 0 || width <= 0 || scaleFactor == 0)
        return 0;
    const int64_t d = static_cast<int64_t>(x) - RowX0();
    // ceil(d * span / width), also for d < 0.
    const int64_t scaled = d * span;
    int64_t offset = scaled / width;
    if (scaled % width != 0 && scaled > 0)
        ++offset;
    const int64_t value = firstValue + offset;
    return static_cast<uint32_t>(std::clamp<int64_t>(value, 0, scaleFactor - 1));
}

SChartHit CChartLayout::HitTest(const QPoint& point) const
{
    SChartHit hit;
    if (empty)
        return hit;
    for (size_t k = 0; k < bars.size(); ++k)
    {
        if (Contains(bars[k].rect, point))
            return {ChartHitKind::Bar, bars[k].setPoint, static_cast<int>(k)};
    }
    for (size_t k = 0; k < bars.size(); ++k)
    {
        const SChartBar& bar = bars[k];
        const QRect& r = bar.rect;
        // A wrapped bar's second piece starts at the row start, which is no value of its own; its
        // right end is the off value, while the first piece ends at the row end.
        const bool wrapped = k + 1 < bars.size() && bars[k + 1].second && bars[k + 1].setPoint == bar.setPoint;
        const QRect onHandle(r.left(), r.top() - kHandleDepth, kHandleWidth, kHandleDepth);
        const QRect offHandle(r.right() - kHandleWidth + 1, r.bottom() + 1, kHandleWidth, kHandleDepth);
        if (!bar.second && Contains(onHandle, point))
            return {ChartHitKind::OnEdge, bar.setPoint, static_cast<int>(k)};
        if (!wrapped && Contains(offHandle, point))
            return {ChartHitKind::OffEdge, bar.setPoint, static_cast<int>(k)};
    }
    return hit;
}

CChartLayout LayoutChart(const CProgram& program, const QRect& rect, const SChartOptions& options)
{
    CChartLayout layout;
    layout.printing = options.printing;
    layout.rowPitch = options.printing ? 30 : 40;
    const int pad = options.printing ? 4 : 0;
    layout.barHeight = 15 - pad;
    layout.scaleFactor = std::max<uint32_t>(program.GetScaleFactor(), 1);
    const uint32_t s = layout.scaleFactor;
    layout.firstValue = 0;
    layout.lastValue = s;
    if (options.lastValue > options.firstValue && options.lastValue <= s)
    {
        layout.firstValue = options.firstValue;
        layout.lastValue = options.lastValue;
    }

    const int left = rect.left();
    const int top = rect.top() - options.scrollY;
    const int right0 = rect.left() + rect.width();
    // The chart is as tall as its rows at least; the part below the rectangle is simply not seen.
    const int bottom0 = std::max(rect.top() + rect.height(), top + CChartLayout::ContentHeight(options.printing) + 2);
    const int right = right0 - 12;
    const int bottom = bottom0 - 2;
    const int barWidth = right - left - CChartLayout::kLabelWidth;
    layout.background = QRect(left, top, right0 - left, bottom0 - top);
    // Nothing to draw in a sliver: no bar width means nothing to divide by either.
    if (rect.width() < CChartLayout::kLabelWidth || barWidth <= 0 || rect.height() <= 0)
        return layout;
    layout.empty = false;
    layout.frame = QRect(left, top, right - left, bottom - top);
    layout.legend = QRect(left, top, right - left, 30);
    layout.headerY = top + 55;
    layout.labelRight = left + CChartLayout::kLabelWidth;
    for (int i = 0; i < CChartLayout::kChannels; ++i)
    {
        const int y = top + 95 + i * layout.rowPitch;
        layout.rows[i] = QRect(layout.labelRight, y, barWidth, layout.barHeight);
    }

    // Scale: a tick every 40 pixels with the value found there.
    const uint32_t span = layout.lastValue - layout.firstValue;
    for (int k = 1; k <= barWidth / kTickPitch; ++k)
    {
        SChartTick tick;
        tick.x = layout.labelRight + kTickPitch * k;
        const uint64_t value = layout.firstValue + static_cast<uint64_t>(span) * kTickPitch * k / static_cast<uint64_t>(barWidth);
        tick.text = QString::number(value);
        layout.ticks.push_back(tick);
    }
    layout.firstLabel = QString::number(layout.firstValue);
    layout.lastLabel = QString::number(layout.lastValue - 1);

    // Bars, in the order of the setpoint list.
    const std::vector<CSetPoint>& setPoints = program.GetSetPoints().Items();
    const int x0 = layout.RowX0();
    const int x1 = x0 + barWidth;
    const int fixedLength = barWidth * 15 / 100;
    for (size_t j = 0; j < setPoints.size(); ++j)
    {
        const CSetPoint& sp = setPoints[j];
        const uint32_t channel = sp.GetChannel();
        if (channel < 1 || channel > static_cast<uint32_t>(CChartLayout::kChannels))
            continue;
        const QRect& row = layout.rows[channel - 1];
        const uint32_t type = program.GetChannelDwellType(channel);
        auto add = [&](int from, int to, bool second)
        {
            from = std::max(from, x0);
            to = std::min(to, x1);
            // Pieces outside the visible stretch, and empty ones, are not drawn or hit.
            if (to <= from && !(to == from && from >= x0 && from < x1))
                return;
            SChartBar bar;
            bar.rect = QRect(from, row.top(), std::max(to - from, 1), row.height());
            bar.setPoint = static_cast<int>(j);
            bar.second = second;
            layout.bars.push_back(bar);
        };
        const int xOn = layout.XFromValue(sp.GetOn());
        const int xOff = layout.XFromValue(sp.GetOff());
        switch (type)
        {
        case DwellSpeedSwitch:
            // Its values are speeds; the bar stands at a fixed place.
            add(x0 + barWidth * 30 / 100, x0 + barWidth * 30 / 100 + fixedLength, false);
            break;
        case DwellAngleOnTimeOff:
            // The off value is a time.
            add(xOn, xOn + fixedLength, false);
            break;
        default:
            if (type == DwellAngleOnAngleOff && sp.GetOn() > sp.GetOff())
            {
                // From the on value to the end of the scale, then from its start to the off value.
                add(xOn, layout.XFromValue(s), false);
                add(layout.XFromValue(0), xOff, true);
            }
            else
            {
                add(xOn, xOff, false);
            }
            break;
        }
    }
    return layout;
}
