#pragma once
// The shaft's live position over the setpoint chart while the I/O monitor runs: a vertical line at
// the position on the selected program's scale, a mark right of each channel whose output is on,
// and the speed in the chart's top right corner. Each reading tells the chart which strips changed,
// so a reading costs one repaint of a few strips, or none when nothing moved.

#include "ChartLayout.h"
#include "IOStatus.h"

#include <QColor>
#include <QRect>
#include <QRegion>
#include <QString>

#include <array>
#include <cstdint>

class QPainter;

class CLivePosition
{
public:
    static constexpr int kLineWidth = 2;
    static constexpr int kMarkSize = 8;
    static QColor LineColor() { return QColor(255, 110, 0); }
    static QColor MarkColor() { return QColor(255, 190, 0); }

    // What a reading shows, in viewport coordinates; empty rectangles are not drawn.
    struct SShape
    {
        QRect line;
        std::array<QRect, CChartLayout::kChannels> marks{};
        QRect rpmBox;
        QString rpmText;
        bool operator==(const SShape& other) const = default;
    };

    bool IsActive() const { return m_bActive; }
    const IOStatus& Reading() const { return m_status; }

    // The value of the scale 0 .. scale - 1 the position stands for: a position past the end of a
    // cycle counts on in the next one, a negative one back from the end.
    static std::uint32_t ValueOf(std::int32_t position, std::uint32_t scale);
    // The line's left pixel column for the position, or -1 when it is outside the visible stretch.
    static int LineX(const CChartLayout& layout, std::int32_t position);
    static SShape ShapeOf(const IOStatus& status, const CChartLayout& layout, const QRect& viewport);

    // A new reading: the region that must be painted again (where the old and the new shape differ).
    QRegion Take(const IOStatus& status, const CChartLayout& layout, const QRect& viewport);
    // Monitoring has ended: the region the line and marks were drawn in.
    QRegion End();
    // After the chart's bars: draws the present reading and remembers where.
    void Paint(QPainter& painter, const CChartLayout& layout, const QRect& viewport);
    // True when a paint of `region` is nothing but what readings asked for since the last paint,
    // so the chart under it is as it was last drawn.
    bool OnlyLive(const QRegion& region) const
    {
        return !m_pending.isEmpty() && (region - m_pending).isEmpty();
    }
    const SShape& Painted() const { return m_painted; }

private:
    bool m_bActive = false;
    IOStatus m_status;
    SShape m_painted;
    QRegion m_pending;
};
