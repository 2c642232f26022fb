// Times the report to PDF of one program against the length of its description, up to the 15 MB a
// project file may hold, and prints seconds and seconds per megabyte for each length: the time
// must grow in step with the length. Not a test: run it by hand
// (build/bin/zorve-bench-report-length [largest MB]). Target: 15 MB in under 60 s.
#include "../FullProject.h"
#include "ProgressObserver.h"
#include "ZORVEApp.h"
#include "report/ReportPrinter.h"

#include <QGuiApplication>
#include <QPdfWriter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
BenchProject::CQuietMessages g_messages;
CNullProgressObserver g_progress;

// Words of plain text, so that the lines break as they do for a real description.
std::string Description(size_t length)
{
    std::string text;
    text.reserve(length + 64);
    for (size_t n = 0; text.size() < length; ++n)
        text += "Retimed after cam change " + std::to_string(n) + " on the north line. ";
    text.resize(length);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const double largestMb = argc > 1 ? std::atof(argv[1]) : 15.0;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    theApp.SetMessageService(&g_messages);
    theApp.SetProgressObserver(&g_progress);
    const std::string pdf = (std::filesystem::temp_directory_path() /
                             ("zorve-bench-report-" + std::to_string(getpid()) + ".pdf"))
                                .string();

    std::printf("%10s %10s %8s %12s %12s\n", "MB", "seconds", "pages", "s per MB", "PDF MB");
    double last = 0;
    bool ok = true;
    for (const double mb : {0.25, 0.5, 1.0, 2.0, 4.0, 8.0, 15.0})
    {
        if (mb > largestMb)
            break;
        theApp.ResetProject();
        CProgram program;
        program.SetNumber(1);
        program.SetName("Described");
        program.SetDescription(Description(static_cast<size_t>(mb * 1024 * 1024)));
        program.AddSetPoint(CSetPoint(1, 10, 20));
        theApp.m_programs.AddProgram(program);

        const auto start = std::chrono::steady_clock::now();
        CReportPrinter report;
        bool printed = false;
        {
            QPdfWriter writer(QString::fromStdString(pdf));
            printed = report.Print(writer, SReportOptions());
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!printed)
        {
            std::fprintf(stderr, "report failed: %s\n", report.Error().c_str());
            ok = false;
            break;
        }
        std::printf("%10.2f %10.2f %8d %12.2f %12.1f\n", mb, seconds, report.PageCount(), seconds / mb,
                    static_cast<double>(std::filesystem::file_size(pdf)) / (1024 * 1024));
        std::fflush(stdout);
        last = seconds;
    }
    std::filesystem::remove(pdf);
    if (ok && largestMb >= 15)
        std::printf("15 MB: %.1f s, target < 60 s %s\n", last, last < 60 ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
