/*
 * Measures one font up front and keeps the results, so that layout and drawing can ask for caption
 * texts and widths without measuring them again. The constructor does this work, and the object
 * does not change after it. Default() shares one such object, while a dwell type outside the name
 * table is formatted and measured on each call.
 */
#include "ChartMetrics.h"

#include "DwellType.h"

#include <algorithm>

QFont ChartFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

CChartMetrics::CChartMetrics(const QFont& font)
    : m_font(font), m_metrics(font), m_ascent(m_metrics.ascent()), m_descent(m_metrics.descent())
{
    int widest = 0;
    for (int i = 0; i < kChannels; ++i)
    {
        m_channels[i] = QStringLiteral("Channel %1").arg(i + 1);
        m_channelWidths[i] = Width(m_channels[i]);
        widest = std::max(widest, m_channelWidths[i]);
    }
    for (int type = 0; type < DWELL_TYPE_COUNT; ++type)
    {
        m_captions[type] = QStringLiteral("(%1)").arg(QString::fromLatin1(g_dwellTypeShortNames[type]));
        m_captionWidths[type] = Width(m_captions[type]);
        widest = std::max(widest, m_captionWidths[type]);
    }
    const QRect ink = m_metrics.tightBoundingRect(QStringLiteral("0123456789 RPM MSec"));
    // The ink box is relative to the baseline with y growing downwards, and QRect's bottom is the
    // last row inside it. A box with top -9 and height 11 has bottom 1, which gives an ascent of 9
    // and a descent of 2.
    m_valueAscent = std::max(1, -ink.top());
    m_valueDescent = std::max(0, ink.bottom() + 1);
    // Wide enough for the widest caption whatever the font makes of it, so none is cut at the
    // chart's left edge or runs into the bars.
    m_labelWidth = std::max(kMinLabelWidth, widest + 2 * kLabelPadding);
}

std::shared_ptr<const CChartMetrics> CChartMetrics::Default()
{
    static const std::shared_ptr<const CChartMetrics> metrics = std::make_shared<CChartMetrics>(ChartFont());
    return metrics;
}

QString CChartMetrics::CaptionText(uint32_t type) const
{
    if (type < static_cast<uint32_t>(DWELL_TYPE_COUNT))
        return m_captions[type];
    return QStringLiteral("(%1)").arg(QString::fromLatin1(DwellTypeShortText(type).c_str()));
}

int CChartMetrics::CaptionWidth(uint32_t type) const
{
    return type < static_cast<uint32_t>(DWELL_TYPE_COUNT) ? m_captionWidths[type] : Width(CaptionText(type));
}
