// Times the chart pane with a program of 256 setpoints in a 1600 x 1000 pane: a full repaint,
// and one drag step (a mouse move that changes the setpoint in the model, then the repaint the
// event loop makes of what it left to paint). For comparison also a drag step followed by a
// repaint of the whole pane, and the paint of a scrolled chart.
// Prints the median and the slowest of each; targets: all under 4 ms.
// zorve-bench-ui-chart [repetitions]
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
class CQuietMessages : public IMessageService
{
public:
    int MessageBox(const std::string&, unsigned flags) override { return DefaultAnswer(flags); }
};

struct Figures
{
    double median;
    double slowest;
};

Figures Time(int repetitions, const std::function<void(int)>& work)
{
    std::vector<double> runs;
    for (int i = 0; i < repetitions; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        work(i);
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.back()};
}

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

bool Report(const char* what, const Figures& figures, double target)
{
    std::printf("%-40s median %7.3f ms   slowest %7.3f ms   (target %.0f ms)\n", what,
                figures.median, figures.slowest, target);
    return figures.median < target;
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
    CQuietMessages messages;
    theApp.SetMessageService(&messages);

    CProgram program;
    program.SetNumber(1);
    program.SetName("Full");
    program.SetScaleFactor(4096);
    for (uint32_t i = 0; i < MAX_SETPOINTS; ++i)
    {
        // Eight per channel, every other one wrapped round the end of the scale.
        const uint32_t on = (i * 509) % 4096;
        program.AddSetPoint(CSetPoint(1 + i % MAX_CHANNELS, on, (on + 700) % 4096));
    }
    theApp.m_programs.AddProgram(program);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* programs = new CViewProgram(&window);
    auto* setPoints = new CViewSetPoint(&window);
    setPoints->SetProgramView(programs);
    auto* chart = new CViewSetPointImage(&window);
    chart->SetSetPointView(setPoints);
    layout->addWidget(programs);
    layout->addWidget(setPoints);
    layout->addWidget(chart);
    window.show();
    programs->List()->SelectOnly(0);
    const int frame = 2 * chart->frameWidth();
    chart->setFixedSize(1600 + chart->verticalScrollBar()->sizeHint().width() + frame, 1000 + frame);
    window.adjustSize();
    QApplication::processEvents();
    std::printf("chart viewport %d x %d, %d setpoints\n", chart->viewport()->width(),
                chart->viewport()->height(), program.GetSetPoints().GetCount());

    bool met = Report("repaint", Time(repetitions, [chart](int) { chart->viewport()->repaint(); }),
                      4.0);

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
    const double area = static_cast<double>(chart->viewport()->width()) * chart->viewport()->height();
    std::printf("%-40s %d paints of %.1f %% of the pane each\n", "  of which painted", counter.paints,
                counter.paints > 0 ? 100.0 * static_cast<double>(counter.pixels) / counter.paints / area : 0.0);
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
    met = Report("repaint, scrolled to the end", Time(repetitions, [chart](int) { chart->viewport()->repaint(); }),
                 4.0) &&
          met;
    theApp.SetMessageService(nullptr);
    return met ? 0 : 1;
}
