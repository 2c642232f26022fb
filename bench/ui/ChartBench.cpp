// Times the chart pane with a program of 256 setpoints in a 1600 x 1000 pane: a full repaint,
// and one drag step (a mouse move that changes the setpoint in the model, then the repaint the
// event loop makes of what it left to paint). For comparison also a drag step followed by a
// repaint of the whole pane, and the paint of a scrolled chart.
// Prints the median and the slowest of each; targets: all under 4 ms.
// zorve-bench-ui-chart [repetitions]
#include "ChartBenchWindow.h"
#include "ChartLayout.h"
#include "Limits.h"
#include "ListCtrlProgram.h"
#include "MessageService.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "ZORVEApp.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace
{
using ChartBench::Report;
using ChartBench::Time;
// Counts the pixels the pane paints, to show that a drag step repaints only its row.
class CPaintCounter : public QObject
{
public:
    long long pixels = 0;
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
        {
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            pixels += static_cast<long long>(rect.width()) * rect.height();
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

// What the event loop does next with the repaints a change asked for.
void PaintPending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
}

void Mouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    ChartBench::CChartWindow window;
    CViewSetPointImage* chart = window.chart;

    bool met =
        Report("repaint", Time(repetitions, [chart](int) { chart->viewport()->repaint(); }), 4.0);

    // A bar in sight to drag: the first one whose middle is on screen.
    const CChartLayout chartLayout = chart->Layout();
    QPoint grip;
    for (const SChartBar& bar : chartLayout.bars)
    {
        if (bar.rect.width() > 20 && chart->viewport()->rect().contains(bar.rect.center()))
        {
            grip = bar.rect.center();
            break;
        }
    }
    Mouse(chart->viewport(), QEvent::MouseButtonPress, grip, Qt::LeftButton);
    PaintPending();
    CPaintCounter counter;
    chart->viewport()->installEventFilter(&counter);
    met = Report("drag step (move, model, repaint)",
                 Time(repetitions,
                      [chart, grip](int i)
                      {
                          Mouse(chart->viewport(), QEvent::MouseMove,
                                grip + QPoint(i % 2 == 0 ? 7 : -7, 0), Qt::LeftButton);
                          PaintPending();
                      }),
                 4.0) &&
          met;
    chart->viewport()->removeEventFilter(&counter);
    const double area =
        static_cast<double>(chart->viewport()->width()) * chart->viewport()->height();
    std::printf(
        "%-40s %d paints of %.1f %% of the pane each\n", "  of which painted", counter.paints,
        counter.paints > 0 ? 100.0 * static_cast<double>(counter.pixels) / counter.paints / area
                           : 0.0);
    met = Report("drag step, whole pane repainted",
                 Time(repetitions,
                      [chart, grip](int i)
                      {
                          Mouse(chart->viewport(), QEvent::MouseMove,
                                grip + QPoint(i % 2 == 0 ? 7 : -7, 0), Qt::LeftButton);
                          chart->viewport()->repaint();
                      }),
                 4.0) &&
          met;
    Mouse(chart->viewport(), QEvent::MouseButtonRelease, grip, Qt::NoButton);
    PaintPending();

    // Scrolled to the last rows: other rows, the same work.
    chart->verticalScrollBar()->setValue(chart->verticalScrollBar()->maximum());
    PaintPending();
    met = Report("repaint, scrolled to the end",
                 Time(repetitions, [chart](int) { chart->viewport()->repaint(); }), 4.0) &&
          met;
    theApp.SetMessageService(nullptr);
    return met ? 0 : 1;
}
