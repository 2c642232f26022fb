// Times undo in a project at the size limit: taking the step after a change (the project's
// bytes compared and kept) and undoing it (the project read back from them, the list panes told).
// Prints the median and the slowest of each; target: undo under 20 ms.
// zorve-bench-ui-undo [repetitions]
#include "Limits.h"
#include "ListCtrlProgram.h"
#include "MessageService.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"
#include "undo/UndoManager.h"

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
class CQuietMessages : public IMessageService
{
public:
    int MessageBox(const std::string&, unsigned flags) override { return DefaultAnswer(flags); }
};

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes runs by value, so the sort leaves the caller's vector in its own order. runs must not be
// empty, and a target of 0 prints no target.
void Report(const char* what, std::vector<double> runs, double target)
{
    std::sort(runs.begin(), runs.end());
    std::printf("%-34s median %7.3f ms   slowest %7.3f ms", what, runs[runs.size() / 2],
                runs.back());
    if (target > 0)
    {
        std::printf("   (target %.0f ms)", target);
    }
    std::printf("\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    CQuietMessages messages;
    theApp.SetMessageService(&messages);

    // Full programs of 256 setpoints until the project holds no further one.
    for (uint32_t number = 1;; ++number)
    {
        CProgram program;
        program.SetNumber(number);
        program.SetName("Program " + std::to_string(number));
        program.SetScaleFactor(4096);
        for (uint32_t i = 0; i < MAX_SETPOINTS; ++i)
        {
            // With i up to 255 the product i * 13 reaches 3315, so the modulo never wraps here and
            // the on values keep rising. i = 1 gives channel 2 from 13 to 63.
            program.AddSetPoint(CSetPoint(1 + i % MAX_CHANNELS, (i * 13) % 4000, (i * 13) % 4000 + 50));
        }
        // The refusal is the only way out of this loop, whose header has no condition.
        if (!theApp.m_programs.AddProgram(program))
        {
            break;
        }
    }
    // Then small ones up to the last bytes.
    for (uint32_t number = 60000; theApp.CanAdd(40); ++number)
    {
        // Numbers from 60000 up keep clear of those the first loop counted from 1.
        CProgram program;
        program.SetNumber(number);
        program.SetName("P" + std::to_string(number));
        // Without this break, a refusal while CanAdd(40) still holds would keep the loop running.
        if (!theApp.m_programs.AddProgram(program))
        {
            break;
        }
    }
    theApp.SetModified(false);

    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* programs = new CViewProgram(&window);
    auto* setPoints = new CViewSetPoint(&window);
    setPoints->SetProgramView(programs);
    layout->addWidget(programs);
    layout->addWidget(setPoints);
    window.resize(1200, 800);
    window.show();
    // Selects the program at index 0, the one changed in every pass below, so that the setpoint
    // pane has the changed list to show.
    programs->List()->SelectOnly(0);
    QApplication::processEvents();

    CUndoManager undo;
    std::printf("project %u bytes of %u, %d programs, file %zu bytes\n", theApp.GetProjectSize(),
                MAX_PROJECT_SIZE, theApp.m_programs.GetCount(), CProjectFile::Encode().size());
    std::vector<double> steps;
    std::vector<double> undos;
    std::vector<double> redos;
    for (int i = 0; i < repetitions; ++i)
    {
        // Fetched anew in each pass: undo and redo read the project back from bytes, so a
        // reference held across them cannot be relied on.
        CSetPointList& list = theApp.m_programs.GetAt(0)->GetSetPoints();
        CSetPoint setPoint = list.GetAt(0);
        // Moves both ends by 1 and so keeps the width: the first pass turns 0 to 50 into 1 to 51.
        // The redo leaves the change in place, so the next pass again gives Checkpoint a
        // difference to find.
        list.ModifySetPoint(CSetPoint(setPoint.GetChannel(), setPoint.GetOn() + 1, setPoint.GetOff() + 1), 0);
        theApp.SetModified(true);
        // The order is fixed: Undo needs the step that Checkpoint took, and Redo needs a step just
        // undone. Events are processed after all three, outside the clock, so queued repaints are
        // not part of the figures.
        steps.push_back(Milliseconds([&undo] { undo.Checkpoint(); }));
        undos.push_back(Milliseconds([&undo] { undo.Undo(); }));
        redos.push_back(Milliseconds([&undo] { undo.Redo(); }));
        QApplication::processEvents();
    }
    Report("step taken after a change", steps, 0);
    Report("undo", undos, 20);
    Report("redo", redos, 20);
    theApp.SetMessageService(nullptr);
    // Sorted again because Report sorted only its own copy. The undo median alone decides the exit
    // status; redo is printed with the same target but not checked.
    std::sort(undos.begin(), undos.end());
    return undos[undos.size() / 2] < 20 ? 0 : 1;
}
