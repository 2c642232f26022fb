// Times the I/O monitor's live line on a chart of 256 setpoints in a 1600 x 1000 pane: what one
// reading costs the chart (the strips it asks for, repainted), and the line's own part of a paint
// (its geometry and drawing). Prints the median and the slowest of each; target: a reading under
// 1 ms. For comparison, a full repaint of the chart without the line.
// zorve-bench-ui-liveposition [repetitions]
#include "ChartBenchWindow.h"
#include "ChartLayout.h"
#include "Limits.h"
#include "ListCtrlProgram.h"
#include "MessageService.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "ZORVEApp.h"
#include "live/LivePosition.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace
{
using ChartBench::Report;
using ChartBench::Time;

// The shaft turning a little between readings, two channels switching, the speed drifting.
IOStatus Reading(int i)
{
    IOStatus status;
    status.m_nPosition = i * 37;
    status.m_dwOutputs = 0x00FF00FFu ^ (i % 2 != 0 ? 0x3u : 0u);
    status.m_wRpm = static_cast<std::uint16_t>(1200 + i % 7);
    return status;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    ChartBench::CChartWindow window;
    CViewSetPointImage* chart = window.chart;

    Report("full repaint (no live line)",
           Time(repetitions, [chart](int) { chart->viewport()->repaint(); }), 0);

    // What any small repaint of the chart costs when the chart under it is drawn again.
    Report("chart repaint of one pixel (no live line)",
           Time(repetitions,
                [chart](int)
                {
                    chart->viewport()->update(QRect(0, 0, 1, 1));
                    QApplication::processEvents();
                }),
           0);
    chart->ShowLiveReading(Reading(0));
    QApplication::processEvents();
    const bool met = Report("one reading (take, repaint its strips)",
                            Time(repetitions,
                                 [chart](int i)
                                 {
                                     chart->ShowLiveReading(Reading(i + 1));
                                     QApplication::processEvents();
                                 }),
                            1.0);

    // The line's own share of a paint, apart from the chart under it.
    const CChartLayout chartLayout = chart->Layout();
    const QRect area = chart->viewport()->rect();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    CLivePosition live;
    Report("line alone (geometry and drawing)",
           Time(repetitions,
                [&](int i)
                {
                    (void)live.Take(Reading(i), chartLayout, area);
                    QPainter painter(&image);
                    live.Paint(painter, chartLayout, area);
                }),
           0);
    chart->EndLiveReading();
    theApp.SetMessageService(nullptr);
    return met ? 0 : 1;
}
