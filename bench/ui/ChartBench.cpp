// Times the chart pane with a program of 256 setpoints in a 1600 x 1000 pane: a full repaint,
// and one drag step (a mouse move that changes the setpoint in the model, then the repaint).
// Prints the median and the slowest of each; targets: both under 4 ms.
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
    chart->setFixedSize(1600 + chart->verticalScrollBar()->sizeHint().width(), 1000);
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
    met = Report("drag step (move, model, repaint)",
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
    theApp.SetMessageService(nullptr);
    return met ? 0 : 1;
}
