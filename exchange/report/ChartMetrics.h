#pragma once
// The chart's font and what the layout needs to know of its texts: the width of the caption
// column, the lines' heights, and the texts drawn on every paint, measured once. Chart units
// are pixels of the chart, whatever device it is drawn on, so one measurement serves the screen
// at any scale and every printer.

#include "DwellType.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <memory>

class CChartMetrics
{
public:
    static constexpr int kChannels = 32;
    // The caption column is never narrower than this, and a rectangle narrower than this draws
    // nothing.
    static constexpr int kMinLabelWidth = 80;
    // Room between a caption and the column's edges.
    static constexpr int kLabelPadding = 4;

    explicit CChartMetrics(const QFont& font);

    // Measured for ChartFont(), made on first use.
    static std::shared_ptr<const CChartMetrics> Default();

    const QFont& Font() const { return m_font; }
    const QFontMetrics& Metrics() const { return m_metrics; }
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    // A line of text from its top to the bottom of its descenders, rounded up.
    int LineHeight() const { return m_ascent + m_descent; }
    int LabelWidth() const { return m_labelWidth; }
    // The glyphs of a bar's value (digits and its unit, " RPM" or " MSec") reach this far above and
    // below their baseline: the value labels are packed by their ink, not by the font's line.
    int ValueAscent() const { return m_valueAscent; }
    int ValueDescent() const { return m_valueDescent; }
    int ValueHeight() const { return m_valueAscent + m_valueDescent; }
    int Width(const QString& text) const { return m_metrics.horizontalAdvance(text); }

    // "Channel n" of row i, and the caption of a dwell type (the value for one outside the table).
    const QString& ChannelText(int row) const { return m_channels[row]; }
    int ChannelWidth(int row) const { return m_channelWidths[row]; }
    QString CaptionText(uint32_t type) const;
    int CaptionWidth(uint32_t type) const;

private:
    QFont m_font;
    QFontMetrics m_metrics;
    int m_ascent = 0;
    int m_descent = 0;
    int m_labelWidth = kMinLabelWidth;
    int m_valueAscent = 0;
    int m_valueDescent = 0;
    QString m_channels[kChannels];
    int m_channelWidths[kChannels] = {};
    QString m_captions[DWELL_TYPE_COUNT];
    int m_captionWidths[DWELL_TYPE_COUNT] = {};
};

// The chart's one font: Liberation Sans (the metric twin of Arial), 12 pixels, medium weight.
QFont ChartFont();
