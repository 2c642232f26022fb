// Times what the user waits for when a project just under the device's size limit is opened in
// the main window: reading the file, both lists filled, and the window painted once. Not a test:
// run it by hand (build/bin/zorve-bench-ui-openproject [repetitions]); the goal is a median
// below 150 ms.
#include "../FullProject.h"
#include "Limits.h"
#include "MainFrame.h"
#include "MessageService.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using BenchProject::CQuietMessages;
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    CQuietMessages messages;
    theApp.SetMessageService(&messages);

    QTemporaryDir dir;
    const std::string path = QDir(dir.path()).filePath("largest.zrv").toStdString();
    BenchProject::FillProject("filled to the device limit");
    const uint32_t size = theApp.GetProjectSize();
    const int programs = theApp.m_programs.GetCount();
    if (!CProjectFile().Save(path))
    {
        std::fprintf(stderr, "could not write the project: %s\n", messages.m_last.c_str());
        return 1;
    }

    CMainFrame frame;
    frame.resize(1280, 800);
    frame.show();
    QApplication::processEvents();

    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
    {
        theApp.ResetProject();
        const auto start = std::chrono::steady_clock::now();
        const bool opened = frame.OpenFile(QString::fromStdString(path));
        // The first paint of the window with both lists filled.
        frame.grab();
        const auto end = std::chrono::steady_clock::now();
        if (!opened || theApp.m_programs.GetCount() != programs)
        {
            std::fprintf(stderr, "opening failed: %s\n", messages.m_last.c_str());
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    std::printf("open project of %u bytes (%d programs) into the window: median %.3f ms "
                "(min %.3f, max %.3f, %d runs; goal below 150 ms)\n",
                size, programs, times[times.size() / 2], times.front(), times.back(), repetitions);
    theApp.SetMessageService(nullptr);
    return 0;
}
