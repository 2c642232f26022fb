#pragma once
// A chart font small enough that every caption fits the narrowest caption column: the rows then
// start at x 80 and a 452-pixel chart has one pixel per degree of a 360 scale.

#include "report/ChartMetrics.h"

#include <memory>

inline std::shared_ptr<const CChartMetrics> NarrowCaptions()
{
    static const auto metrics = []
    {
        QFont font = ChartFont();
        font.setPixelSize(10);
        return std::make_shared<const CChartMetrics>(font);
    }();
    return metrics;
}
