// Times what a user waits for in the list panes: pasting 256 setpoints into a program (model
// notifications and the setpoint pane's refill, then also its repaint; the channel prompts answered
// at once) and selecting another program (the refill, then also the repaint). Prints the median and
// the slowest of each; targets: paste under 50 ms, selection under 10 ms. zorve-bench-ui-lists
// [repetitions]
#include "Limits.h"
#include "ListCtrlSetPoint.h"
#include "ListEdits.h"
#include "MessageService.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ZORVEApp.h"

#include <QApplication>
#include <QHBoxLayout>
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
// Answers every message box with its default button, so a box raised by the model cannot stop a
// timed run to wait for a click.
class CQuietMessages : public IMessageService
{
public:
    int MessageBox(const std::string&, unsigned flags) override { return DefaultAnswer(flags); }
};

struct Figures
{
    // Read at index size / 2 of the sorted runs: with 30 runs that is index 15, the upper of the
    // two middle values.
    double median;
    double slowest;
};

// Calls prepare before each run outside the clock, then times work alone. repetitions must be at
// least 1, because the figures are read from the sorted runs and an empty vector has no last
// element; main sees to that.
Figures Time(int repetitions, const std::function<void()>& prepare,
             const std::function<void()>& work)
{
    std::vector<double> runs;
    for (int i = 0; i < repetitions; ++i)
    {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        runs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.back()};
}

// Setpoint i lies from i * 3 to i * 3 + 2, so no two overlap: i = 5 gives 15 to 17 and i = 6
// starts at 18. With filled false the loop ends at once and the program stays empty.
CProgram MakeProgram(uint32_t number, bool filled)
{
    CProgram program;
    program.SetNumber(number);
    program.SetName("Program " + std::to_string(number));
    program.SetScaleFactor(4096);
    for (uint32_t i = 0; filled && i < MAX_SETPOINTS; ++i)
    {
        program.AddSetPoint(CSetPoint(1 + i % MAX_CHANNELS, i * 3, i * 3 + 2));
    }
    return program;
}
} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin on construction. A value set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, and max turns that into one run.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    CQuietMessages messages;
    theApp.SetMessageService(&messages);
    theApp.ResetProject();
    theApp.m_programs.AddProgram(MakeProgram(1, true));
    theApp.m_programs.AddProgram(MakeProgram(2, true));
    theApp.m_programs.AddProgram(MakeProgram(3, false));

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* programs = new CViewProgram(&window);
    auto* setPoints = new CViewSetPoint(&window);
    setPoints->SetProgramView(programs);
    layout->addWidget(programs);
    layout->addWidget(setPoints);
    window.resize(1280, 800);
    window.show();
    programs->Refresh();
    window.repaint();

    // Paste the 256 setpoints of program 1 into the empty program 3, and switch between the two
    // full programs; each without and with a repaint of the setpoint pane (a grab renders it).
    theApp.m_clipSetPoints = theApp.m_programs.GetAt(0)->GetSetPoints();
    int pasted = 0;
    const auto timePaste = [&](bool paint)
    {
        return Time(
            repetitions,
            [&]
            {
                // Each run has to start from an empty program 3, or later runs would paste onto
                // the setpoints of the run before. The grab draws the emptied pane here, so that
                // this work is not charged to the paste.
                programs->SelectProgramNumber(3);
                theApp.m_programs.GetAt(2)->GetSetPoints().RemoveAll();
                (void)setPoints->grab();
            },
            [&]
            {
                // The 2 is the position of program 3, as in GetAt(2), while SelectProgramNumber
                // above takes the number itself.
                ListEdits::PasteSetPoints(2,
                                          [](uint32_t source, uint32_t& dest)
                                          {
                                              dest = source;
                                              return true;
                                          });
                if (paint)
                {
                    (void)setPoints->grab();
                }
                pasted = theApp.m_programs.GetAt(2)->GetSetPoints().GetCount();
            });
    };
    // Lives outside the lambda so that the alternation carries on from one timeSelect call to the
    // next. The first run selects 2, the second 1, and no run selects the program that is already
    // shown.
    int next = 1;
    const auto timeSelect = [&](bool paint)
    {
        return Time(
            repetitions, [&] { next = next == 1 ? 2 : 1; },
            [&]
            {
                programs->SelectProgramNumber(static_cast<uint32_t>(next));
                if (paint)
                {
                    (void)setPoints->grab();
                }
            });
    };
    const Figures paste = timePaste(false);
    const Figures pastePaint = timePaste(true);
    const Figures select = timeSelect(false);
    const Figures selectPaint = timeSelect(true);

    std::printf(
        "paste %d setpoints:            median %7.2f ms, slowest %7.2f ms (target < 50 ms)\n",
        pasted, paste.median, paste.slowest);
    std::printf("  ... and repaint the pane:     median %7.2f ms, slowest %7.2f ms\n",
                pastePaint.median, pastePaint.slowest);
    std::printf(
        "select another program:        median %7.2f ms, slowest %7.2f ms (target < 10 ms)\n",
        select.median, select.slowest);
    std::printf("  ... and repaint the pane:     median %7.2f ms, slowest %7.2f ms\n",
                selectPaint.median, selectPaint.slowest);
    // Takes the service out before messages is destroyed, so that theApp keeps no dangling
    // pointer.
    theApp.SetMessageService(nullptr);
    // The number of setpoints after the last paste alone decides the exit status; a missed time
    // target does not change it.
    return pasted == static_cast<int>(MAX_SETPOINTS) ? 0 : 1;
}
