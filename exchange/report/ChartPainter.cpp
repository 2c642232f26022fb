#include "ChartPainter.h"

#include "DwellType.h"
#include "Program.h"

#include <QHash>
#include <QPainter>
#include <QPaintEngine>
#include <QStaticText>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
const QColor kAngleOff(0, 156, 0);
const QColor kTimeOff(0, 0, 255);
const QColor kSpeed(255, 0, 0);
const QColor kNotUsed(0, 0, 0);
const QColor kOutline(128, 128, 128);
const QColor kLegendFill(220, 220, 220);
const QColor kRowFill(210, 210, 210);
const QColor kGrid(220, 220, 220);

QColor BarColour(uint32_t type)
{
    switch (type)
    {
    case DwellAngleOnAngleOff:
        return kAngleOff;
    case DwellSpeedSwitch:
        return kSpeed;
    case DwellAngleOnTimeOff:
        return kTimeOff;
    default:
        return kNotUsed;
    }
}

// Boxes and lines are filled pixel rectangles rather than stroked with a pen: a fill is many times
// cheaper on raster devices, and it covers the same pixels at 1x while staying on the pixel grid
// at 2x and on paper, where a 1-pixel pen straddles the edge of its pixels.
void Outline(QPainter& painter, const QRect& rect, const QColor& border)
{
    if (rect.width() <= 2 || rect.height() <= 2)
    {
        painter.fillRect(rect, border);
        return;
    }
    const int right = rect.left() + rect.width() - 1;
    const int bottom = rect.top() + rect.height() - 1;
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), border);
    painter.fillRect(QRect(rect.left(), bottom, rect.width(), 1), border);
    painter.fillRect(QRect(rect.left(), rect.top() + 1, 1, rect.height() - 2), border);
    painter.fillRect(QRect(right, rect.top() + 1, 1, rect.height() - 2), border);
}

// Filled, with its outermost ring of pixels in the border colour.
void Box(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border)
{
    painter.fillRect(rect, border);
    if (rect.width() > 2 && rect.height() > 2)
        painter.fillRect(rect.adjusted(1, 1, -1, -1), fill);
}

// Both end points included.
void HLine(QPainter& painter, int xa, int xb, int y, const QColor& colour = Qt::black)
{
    painter.fillRect(QRect(std::min(xa, xb), y, std::abs(xb - xa) + 1, 1), colour);
}

void VLine(QPainter& painter, int x, int ya, int yb, const QColor& colour = Qt::black)
{
    painter.fillRect(QRect(x, std::min(ya, yb), 1, std::abs(yb - ya) + 1), colour);
}

bool Reaches(const QRect& band, const QRect& exposed)
{
    return band.bottom() >= exposed.top() && band.top() <= exposed.bottom();
}

// Whether a text laid out once lands on exactly the pixels drawText gives it: on raster devices
// at whole-pixel offsets and whole scale factors. At 1.5x the two round the baseline differently.
bool KeepsPixels(const QPainter& painter)
{
    if (painter.paintEngine() == nullptr || painter.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const QTransform t = painter.deviceTransform();
    auto whole = [](qreal v) { return v == std::floor(v); };
    return t.type() <= QTransform::TxScale && t.m11() == t.m22() && t.m11() >= 1 && whole(t.m11()) &&
           whole(t.dx()) && whole(t.dy());
}

// Laying out a text costs far more than drawing it, and a screen chart draws the same few
// hundred numbers and captions on every paint: there each text is laid out once and kept.
// Printers get plain text runs, as they always did.
class CTextWriter
{
public:
    CTextWriter(QPainter& painter, const CChartMetrics& metrics)
        : m_painter(painter), m_metrics(metrics), m_cached(KeepsPixels(painter))
    {
        Cache& cache = TheCache();
        if (cache.font != metrics.Font() || cache.texts.size() > kMaxTexts)
        {
            cache.texts.clear();
            cache.font = metrics.Font();
            cache.ascent = QFontMetricsF(metrics.Font()).ascent();
        }
    }

    int Width(const QString& text)
    {
        return m_cached ? Find(text).width : m_metrics.Width(text);
    }

    void Draw(int x, int baseline, const QString& text)
    {
        if (text.isEmpty())
            return;
        if (!m_cached)
            m_painter.drawText(x, baseline, text);
        else
            m_painter.drawStaticText(QPointF(x, baseline - TheCache().ascent), Find(text).text);
    }
    void Draw(const SChartText& text) { Draw(text.x, text.baseline, text.text); }

private:
    static constexpr qsizetype kMaxTexts = 8192;
    struct SText
    {
        QStaticText text;
        int width = 0;
    };
    struct Cache
    {
        QFont font;
        qreal ascent = 0;
        QHash<QString, SText> texts;
    };

    const SText& Find(const QString& text)
    {
        Cache& cache = TheCache();
        auto it = cache.texts.find(text);
        if (it == cache.texts.end())
        {
            SText entry{QStaticText(text), m_metrics.Width(text)};
            entry.text.setTextFormat(Qt::PlainText);
            entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
            entry.text.prepare(m_painter.transform(), m_metrics.Font());
            it = cache.texts.insert(text, entry);
        }
        return *it;
    }

    static Cache& TheCache()
    {
        thread_local Cache cache;
        return cache;
    }

    QPainter& m_painter;
    const CChartMetrics& m_metrics;
    bool m_cached;
};

} // namespace

CChartLayout DrawChart(QPainter& painter, const CProgram& program, const QRect& rect,
                       const SChartOptions& options)
{
    CChartLayout layout = LayoutChart(program, rect, options);
    DrawChart(painter, layout, options);
    return layout;
}

void DrawChart(QPainter& painter, const CChartLayout& layout, const SChartOptions& options,
               const QRect& exposedArea)
{
    if (layout.empty)
        return;
    const CChartMetrics& text = *layout.metrics;
    const QRect exposed = exposedArea.isEmpty() ? layout.background : exposedArea & layout.background;
    if (exposed.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(text.Font());
    painter.setBackgroundMode(Qt::TransparentMode);
    CTextWriter writer(painter, text);

    const QRect& frame = layout.frame;
    const int left = frame.left();
    const int right = frame.left() + frame.width();
    const int bottom = frame.top() + frame.height();
    // One white fill for the whole picture; the frame inside it is only outlined.
    painter.fillRect(exposed, Qt::white);
    Outline(painter, layout.background, Qt::black);
    Outline(painter, frame, Qt::black);

    if (exposed.top() <= layout.HeaderBottom())
    {
        const int legendBottom = layout.legend.top() + layout.legend.height();
        Box(painter, layout.legend, kLegendFill, kOutline);
        HLine(painter, left, right, legendBottom);
        HLine(painter, left, right, layout.headerY);
        VLine(painter, right - 1, legendBottom + 1, layout.headerY, Qt::white);
        const QColor swatches[] = {kAngleOff, kTimeOff, kSpeed};
        for (int i = 0; i < 3; ++i)
            Box(painter, layout.swatches[i], swatches[i], kOutline);
        for (const SChartTick& tick : layout.ticks)
            VLine(painter, tick.x, layout.headerY, layout.headerY + 3);
        painter.setPen(Qt::black);
        for (const SChartText& placed : layout.texts)
            writer.Draw(placed);
        for (const SChartTick& tick : layout.ticks)
            writer.Draw(tick.label);
    }
    VLine(painter, layout.labelRight, layout.headerY, bottom);

    if (options.showGrid)
    {
        for (int x = layout.labelRight; x < right; x += 40)
            VLine(painter, x, layout.headerY + 1, bottom - 1, kGrid);
    }

    // Rows: only those that reach into the exposed area, with their captions.
    bool drawn[CChartLayout::kChannels] = {};
    for (int i = 0; i < CChartLayout::kChannels; ++i)
    {
        drawn[i] = Reaches(layout.RowBand(i), exposed);
        if (!drawn[i])
            continue;
        const QRect& row = layout.rows[i];
        const uint32_t type = layout.rowTypes[i];
        if (type != DwellSpeedSwitch)
        {
            Box(painter, row, kRowFill, Qt::black);
        }
        else
        {
            VLine(painter, row.left(), row.top(), row.top() + row.height());
            VLine(painter, row.left() + row.width() - 1, row.top(), row.top() + row.height());
        }
        painter.setPen(Qt::black);
        writer.Draw(layout.ChannelCaption(i));
        writer.Draw(layout.TypeCaption(i));
    }

    // Bars, then their values on top.
    for (const SChartBar& bar : layout.bars)
    {
        if (drawn[bar.row])
            Box(painter, bar.rect, BarColour(bar.type), bar.marked ? QColor(Qt::black) : kOutline);
    }
    painter.setPen(Qt::black);
    for (const SChartText& value : layout.values)
    {
        if (Reaches(QRect(value.x, value.baseline - text.ValueAscent(), value.width, text.ValueHeight()), exposed))
            writer.Draw(value);
    }
    painter.restore();
}
