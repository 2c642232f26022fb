/*
 * Turns a reading into rectangles for the line, the channel marks and the speed box, and draws
 * them. Take compares the shape of a new reading with the one last painted and returns the region
 * where they differ. It leaves m_painted alone, which only Paint updates, so readings that arrive
 * between two paints are each compared with what is on the screen. Their regions gather in
 * m_pending until Paint empties it, and OnlyLive judges a repaint by that sum.
 */
#include "LivePosition.h"

#include "ChartPainter.h"
#include "Teach.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{
constexpr int kCornerGap = 5;
constexpr int kBoxPadding = 6;
constexpr int kBoxHeight = 20;

QRegion Either(const QRect& a, const QRect& b)
{
    // An unchanged rectangle needs no repaint. A moved one needs both places, the old to be
    // cleared and the new to be drawn: a line going from column 100 to 101 gives columns 100 to
    // 102.
    if (a == b)
        return {};
    QRegion region;
    if (!a.isEmpty())
        region += a;
    if (!b.isEmpty())
        region += b;
    return region;
}

QRegion Changed(const CLivePosition::SShape& before, const CLivePosition::SShape& after)
{
    QRegion region = Either(before.line, after.line);
    for (std::size_t i = 0; i < before.marks.size(); ++i)
        region += Either(before.marks[i], after.marks[i]);
    // The text is compared as well, since two speeds can give boxes of the same width and the
    // rectangle alone would then miss the new digits.
    if (before.rpmBox != after.rpmBox || before.rpmText != after.rpmText)
    {
        if (!before.rpmBox.isEmpty())
            region += before.rpmBox;
        if (!after.rpmBox.isEmpty())
            region += after.rpmBox;
    }
    return region;
}

QRegion Everything(const CLivePosition::SShape& shape)
{
    // Compared with an empty shape, each rectangle that is not empty counts as changed.
    return Changed(CLivePosition::SShape(), shape);
}
} // namespace

std::uint32_t CLivePosition::ValueOf(std::int32_t position, std::uint32_t scale)
{
    // The line stands where a value taken from the same reading would go.
    return Teach::ValueOnScale(position, scale);
}

int CLivePosition::LineX(const CChartLayout& layout, std::int32_t position)
{
    if (layout.empty)
        return -1;
    const std::uint32_t value = ValueOf(position, layout.scaleFactor);
    // Zoomed in, a position off the visible stretch has no place on it.
    if (value < layout.firstValue || value >= layout.lastValue)
        return -1;
    return layout.XFromValue(value);
}

CLivePosition::SShape CLivePosition::ShapeOf(const IOStatus& status, const CChartLayout& layout,
                                             const QRect& viewport)
{
    SShape shape;
    if (layout.empty)
        return shape;
    const int x = LineX(layout, status.m_nPosition);
    if (x >= 0)
    {
        const int top = std::max(layout.headerY, viewport.top());
        // QRect::bottom is the last row inside the rectangle, hence the + 1 in the height below:
        // top 20 and bottom 119 give 100 rows.
        const int bottom = std::min(layout.frame.bottom(), viewport.bottom());
        if (bottom >= top)
            shape.line = QRect(x, top, kLineWidth, bottom - top + 1);
    }
    // In the margin right of the rows, where no bar reaches.
    const int markLeft = layout.frame.right() + 3;
    for (int i = 0; i < CChartLayout::kChannels; ++i)
    {
        // Outputs are numbered from 1, rows and marks from 0.
        if (!status.IsOutputOn(i + 1))
            continue;
        const QRect mark(markLeft, layout.rows[i].center().y() - kMarkSize / 2, kMarkSize,
                         kMarkSize);
        if (mark.intersects(viewport))
            shape.marks[static_cast<std::size_t>(i)] = mark;
    }
    // The corner stays in view however far the chart is scrolled.
    shape.rpmText = QStringLiteral("RPM: %1").arg(status.m_wRpm);
    const int width = QFontMetrics(ChartFont()).horizontalAdvance(shape.rpmText) + 2 * kBoxPadding;
    const int right = std::min(layout.frame.right(), viewport.right()) - kCornerGap;
    // The right edge is inclusive too: with right at 400 and a width of 60 the box starts at 341.
    shape.rpmBox = QRect(right - width + 1, viewport.top() + kCornerGap, width, kBoxHeight);
    return shape;
}

QRegion CLivePosition::Take(const IOStatus& status, const CChartLayout& layout,
                            const QRect& viewport)
{
    m_bActive = true;
    m_status = status;
    const QRegion region = Changed(m_painted, ShapeOf(status, layout, viewport));
    m_pending += region;
    return region;
}

QRegion CLivePosition::End()
{
    // A repeated End asks for no further repaint.
    if (!m_bActive)
        return {};
    m_bActive = false;
    const QRegion region = Everything(m_painted);
    m_pending += region;
    return region;
}

void CLivePosition::Paint(QPainter& painter, const CChartLayout& layout, const QRect& viewport)
{
    // OnlyLive has to be asked before this call, because afterwards it answers false until Take or
    // End adds a region.
    m_pending = QRegion();
    if (!m_bActive)
    {
        m_painted = SShape();
        return;
    }
    m_painted = ShapeOf(m_status, layout, viewport);
    painter.save();
    if (!m_painted.line.isEmpty())
        painter.fillRect(m_painted.line, LineColor());
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(QColor(140, 70, 0), 1));
    painter.setBrush(MarkColor());
    for (const QRect& mark : m_painted.marks)
        if (!mark.isEmpty())
            painter.drawEllipse(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!m_painted.rpmBox.isEmpty())
    {
        painter.fillRect(m_painted.rpmBox, Qt::white);
        painter.setPen(QColor(128, 128, 128));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel outline reaches one column and one row beyond the rectangle given to
        // drawRect. Shrinking it by 1 keeps the border inside rpmBox, the area that a later change
        // clears.
        painter.drawRect(m_painted.rpmBox.adjusted(0, 0, -1, -1));
        painter.setPen(Qt::black);
        painter.setFont(ChartFont());
        painter.drawText(m_painted.rpmBox, Qt::AlignCenter, m_painted.rpmText);
    }
    painter.restore();
}
