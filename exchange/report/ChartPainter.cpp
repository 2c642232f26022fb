#include "ChartPainter.h"

#include "DwellType.h"
#include "Program.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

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

// A rectangle filled and outlined on its pixels, as the chart's boxes are: the outline is the
// outermost ring of the rectangle.
void Box(QPainter& painter, const QRect& rect, const QColor& fill, const QColor& border)
{
    painter.fillRect(rect, fill);
    painter.setPen(QPen(border, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void Line(QPainter& painter, int xa, int ya, int xb, int yb, const QColor& colour = Qt::black)
{
    painter.setPen(QPen(colour, 1));
    painter.drawLine(xa, ya, xb, yb);
}

// Centred horizontally in [left, right), baseline 2 pixels above `bottom`.
void Centred(QPainter& painter, int left, int right, int bottom, const QString& text)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    const int width = metrics.horizontalAdvance(text);
    painter.drawText(left + (right - left - width) / 2, bottom - 2, text);
}

// Top-left corner at (x, y).
void TopLeft(QPainter& painter, int x, int y, const QString& text)
{
    const QFontMetrics metrics(painter.font(), painter.device());
    painter.drawText(x, y + metrics.ascent(), text);
}
} // namespace

QFont ChartFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

CChartLayout DrawChart(QPainter& painter, const CProgram& program, const QRect& rect,
                       const SChartOptions& options)
{
    CChartLayout layout = LayoutChart(program, rect, options);
    DrawChart(painter, program, layout, options);
    return layout;
}

void DrawChart(QPainter& painter, const CProgram& program, const CChartLayout& layout,
               const SChartOptions& options)
{
    if (layout.empty)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(ChartFont());
    painter.setBackgroundMode(Qt::TransparentMode);

    const QRect& frame = layout.frame;
    const int left = frame.left();
    const int top = frame.top();
    const int right = frame.left() + frame.width();
    const int bottom = frame.top() + frame.height();
    Box(painter, layout.background, Qt::white, Qt::black);
    Box(painter, frame, Qt::white, Qt::black);
    Box(painter, layout.legend, kLegendFill, kOutline);
    Line(painter, left, top + 30, right, top + 30);
    Line(painter, left, layout.headerY, right, layout.headerY);
    Line(painter, layout.labelRight, layout.headerY, layout.labelRight, bottom);
    painter.setPen(Qt::black);
    Centred(painter, left, left + 75, top + 50, QStringLiteral("Channel"));
    Centred(painter, left + 75, right, top + 50,
            QStringLiteral("SetPoints for Program : ") + QString::fromLatin1(program.GetName().c_str()));
    Line(painter, right - 1, top + 31, right - 1, top + 55, Qt::white);

    // Legend.
    painter.setPen(Qt::black);
    Centred(painter, left + 10, left + 85, top + 25, QStringLiteral("Color Captions:"));
    const struct
    {
        int x;
        QColor colour;
        const char* text;
    } swatches[] = {{110, kAngleOff, "Angle Off"}, {205, kTimeOff, "Time Off"}, {300, kSpeed, "Velocity"}};
    for (const auto& swatch : swatches)
    {
        Box(painter, QRect(left + swatch.x, top + 10, 15, 15), swatch.colour, kOutline);
        painter.setPen(Qt::black);
        Centred(painter, left + swatch.x + 20, left + swatch.x + 70, top + 25,
                QString::fromLatin1(swatch.text));
    }
    Centred(painter, left + 395, left + 455, top + 25,
            QStringLiteral("Scale Factor:  %1").arg(program.GetScaleFactor()));

    // Scale.
    const int barWidth = layout.RowWidth();
    const QFontMetrics metrics(painter.font(), painter.device());
    for (const SChartTick& tick : layout.ticks)
    {
        Line(painter, tick.x, layout.headerY, tick.x, layout.headerY + 3);
        const int k40 = tick.x - layout.labelRight;
        const int x = tick.x - 5 - (k40 + 9 > barWidth ? 14 : 0);
        painter.setPen(Qt::black);
        TopLeft(painter, x, layout.headerY + 2, tick.text);
    }
    painter.setPen(Qt::black);
    TopLeft(painter, layout.labelRight, top + 45 - 2, layout.firstLabel);
    TopLeft(painter, layout.labelRight + barWidth - 3 * static_cast<int>(layout.lastLabel.size()),
            top + 45 - 2, layout.lastLabel);

    if (options.showGrid)
    {
        for (int x = layout.labelRight; x < right; x += 40)
            Line(painter, x, top + 56, x, bottom - 1, kGrid);
    }

    // Rows.
    for (int i = 0; i < CChartLayout::kChannels; ++i)
    {
        const QRect& row = layout.rows[i];
        const uint32_t type = program.GetDwellType(i);
        painter.setPen(Qt::black);
        Centred(painter, left, layout.labelRight, row.top() + row.height(),
                QStringLiteral("Channel %1").arg(i + 1));
        if (type != DwellSpeedSwitch)
        {
            Box(painter, row, kRowFill, Qt::black);
        }
        else
        {
            Line(painter, row.left(), row.top(), row.left(), row.top() + row.height());
            Line(painter, row.left() + row.width() - 1, row.top(), row.left() + row.width() - 1,
                 row.top() + row.height());
        }
        painter.setPen(Qt::black);
        Centred(painter, left, layout.labelRight, row.top() + row.height() + 12,
                QStringLiteral("(%1)").arg(QString::fromLatin1(DwellTypeShortText(type).c_str())));
    }

    // Bars, then their values on top.
    const std::vector<CSetPoint>& setPoints = program.GetSetPoints().Items();
    for (const SChartBar& bar : layout.bars)
    {
        const CSetPoint& sp = setPoints[static_cast<size_t>(bar.setPoint)];
        const uint32_t type = program.GetChannelDwellType(sp.GetChannel());
        const bool marked = bar.setPoint == options.movingSetPoint || bar.setPoint == options.selectedSetPoint;
        Box(painter, bar.rect, BarColour(type), marked ? QColor(Qt::black) : kOutline);
    }
    if (options.showValues)
    {
        painter.setPen(Qt::black);
        for (size_t k = 0; k < layout.bars.size(); ++k)
        {
            const SChartBar& bar = layout.bars[k];
            if (bar.second)
                continue;
            const CSetPoint& sp = setPoints[static_cast<size_t>(bar.setPoint)];
            const uint32_t type = program.GetChannelDwellType(sp.GetChannel());
            const QRect* last = &bar.rect;
            if (k + 1 < layout.bars.size() && layout.bars[k + 1].second &&
                layout.bars[k + 1].setPoint == bar.setPoint)
            {
                last = &layout.bars[k + 1].rect;
            }
            QString on = QString::number(sp.GetOn());
            QString off = QString::number(sp.GetOff());
            if (type == DwellSpeedSwitch)
            {
                on += QStringLiteral(" RPM");
                off += QStringLiteral(" RPM");
            }
            else if (type == DwellAngleOnTimeOff)
            {
                off += QStringLiteral(" MSec");
            }
            painter.drawText(bar.rect.left(), bar.rect.top() - metrics.descent(), on);
            const int end = last->left() + last->width();
            TopLeft(painter, end - metrics.horizontalAdvance(off), last->top() + last->height() + 2, off);
        }
    }
    painter.restore();
}
