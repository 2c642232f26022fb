#pragma once
// What the chart benchmarks share: a program of 256 setpoints (eight per channel, every other one
// wrapped round the end of a 4096 scale) shown in a chart pane of exactly 1600 x 1000 beside the
// two list panes that drive it, quiet message boxes, and the timing and printing of the figures.

#include "Limits.h"
#include "ListCtrlProgram.h"
#include "MessageService.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "ZORVEApp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace ChartBench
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

inline Figures Time(int repetitions, const std::function<void(int)>& work)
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

// Prints one figure; a target of 0 means none. True when the median meets the target.
inline bool Report(const char* what, const Figures& figures, double target)
{
    if (target > 0)
        std::printf("%-44s median %7.3f ms   slowest %7.3f ms   (target %.0f ms)\n", what,
                    figures.median, figures.slowest, target);
    else
        std::printf("%-44s median %7.3f ms   slowest %7.3f ms\n", what, figures.median,
                    figures.slowest);
    return target <= 0 || figures.median < target;
}

class CChartWindow
{
public:
    CChartWindow()
    {
        theApp.SetMessageService(&m_messages);
        CProgram program;
        program.SetNumber(1);
        program.SetName("Full");
        program.SetScaleFactor(4096);
        for (uint32_t i = 0; i < MAX_SETPOINTS; ++i)
        {
            const uint32_t on = (i * 509) % 4096;
            program.AddSetPoint(CSetPoint(1 + i % MAX_CHANNELS, on, (on + 700) % 4096));
        }
        theApp.m_programs.AddProgram(program);

        auto* layout = new QHBoxLayout(&m_window);
        programs = new CViewProgram(&m_window);
        setPoints = new CViewSetPoint(&m_window);
        setPoints->SetProgramView(programs);
        chart = new CViewSetPointImage(&m_window);
        chart->SetSetPointView(setPoints);
        layout->addWidget(programs);
        layout->addWidget(setPoints);
        layout->addWidget(chart);
        m_window.show();
        programs->List()->SelectOnly(0);
        const int frame = 2 * chart->frameWidth();
        chart->setFixedSize(1600 + chart->verticalScrollBar()->sizeHint().width() + frame,
                            1000 + frame);
        m_window.adjustSize();
        QApplication::processEvents();
        std::printf("chart viewport %d x %d, %d setpoints\n", chart->viewport()->width(),
                    chart->viewport()->height(),
                    theApp.m_programs.GetAt(0)->GetSetPoints().GetCount());
    }
    ~CChartWindow() { theApp.SetMessageService(nullptr); }
    CChartWindow(const CChartWindow&) = delete;
    CChartWindow& operator=(const CChartWindow&) = delete;

    CViewProgram* programs = nullptr;
    CViewSetPoint* setPoints = nullptr;
    CViewSetPointImage* chart = nullptr;

private:
    CQuietMessages m_messages;
    QWidget m_window;
};
} // namespace ChartBench
