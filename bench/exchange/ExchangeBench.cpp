// Times the workbook export and import and the full report to PDF of the largest project the
// device takes, and prints the figures. Not a test: run it by hand
// (build/bin/zorve-bench-exchange [repetitions]). Targets: export and import each under 1 s, the
// report under 10 s.
#include "../FullProject.h"
#include "Limits.h"
#include "ProgressObserver.h"
#include "ZORVEApp.h"
#include "report/ReportPrinter.h"
#include "workbook/WorkbookCommands.h"

#include <QGuiApplication>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
using BenchProject::CQuietMessages;
// Global because theApp keeps using it through the whole run; Measure prints its last text as the
// reason for a failure.
CQuietMessages g_messages;
CNullProgressObserver g_progress;

// Times `work` alone and stops at the first run that fails, without printing figures. A missed
// target is only printed: the result stays true, so it does not change the exit code.
// `repetitions` must be at least 1, or there would be no median to read.
bool Measure(const char* label, int repetitions, double limitMs, const std::function<bool()>& work)
{
    std::vector<double> times;
    for (int i = 0; i < repetitions; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        const bool ok = work();
        const auto end = std::chrono::steady_clock::now();
        if (!ok)
        {
            std::fprintf(stderr, "%s failed: %s\n", label, g_messages.m_last.c_str());
            return false;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    std::sort(times.begin(), times.end());
    // With 5 runs this is the third fastest; with an even count it is the upper of the two middle
    // ones.
    const double median = times[times.size() / 2];
    std::printf("%-14s median %9.1f ms   (min %9.1f, max %9.1f, %d runs)   target < %.0f ms %s\n",
                label, median, times.front(), times.back(), repetitions, limitMs,
                median < limitMs ? "ok" : "MISSED");
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number is read as 0 and raised to 1 run.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // Must come before QGuiApplication, which picks its platform when constructed. The last 0
    // keeps a value the user has already set.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    theApp.SetMessageService(&g_messages);
    theApp.SetProgressObserver(&g_progress);

    // mkdtemp writes the final name into this string, so the paths are built from it only
    // afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "zorve-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string xlsx = folder + "/full.xlsx";
    const std::string pdf = folder + "/full.pdf";
    BenchProject::FillProject("filled to the device limit, with a description of some length");
    int setPoints = 0;
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        setPoints += theApp.m_programs.GetAt(i)->GetSetPoints().GetCount();
    std::printf("project: %u bytes (limit %u), %d programs, %d setpoints\n", theApp.GetProjectSize(),
                MAX_PROJECT_SIZE, theApp.m_programs.GetCount(), setPoints);

    bool ok = Measure("xlsx export", repetitions, 1000, [&] { return ExportProjectToExcel(xlsx); });
    std::printf("               workbook: %ju bytes\n",
                static_cast<uintmax_t>(std::filesystem::file_size(xlsx)));
    // Reads the workbook the last export left, so it runs only after a good export.
    ok = ok && Measure("xlsx import", repetitions, 1000, [&] { return ImportProjectFromExcel(xlsx); });
    int pages = 0;
    // At most 3 runs, as one may take up to 10 s. `pages` is captured by reference and keeps the
    // count of the last run.
    ok = ok && Measure("report to PDF", std::min(repetitions, 3), 10000, [&] {
        QPdfWriter writer(QString::fromStdString(pdf));
        CReportPrinter report;
        const bool printed = report.Print(writer, SReportOptions());
        pages = report.PageCount();
        return printed;
    });
    std::printf("               report: %d pages, %ju bytes\n", pages,
                static_cast<uintmax_t>(std::filesystem::file_size(pdf)));
    // Comes after the file sizes are printed, since it deletes both files.
    std::filesystem::remove_all(folder);
    return ok ? 0 : 1;
}
