// Times the file work a user waits for on the largest project the device takes: load, save, CSV
// export and CSV import, each repeated, and prints the median of each. Not a test: run it by hand
// (build/bin/zorve-bench-project [repetitions]); every median should stay well below 50 ms.
#include "../FullProject.h"
#include "Limits.h"
#include "ProgressObserver.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"
#ifdef ZORVE_BENCH_CSV
#include "csv/CsvCommands.h"
#endif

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
CQuietMessages g_messages;
CNullProgressObserver g_progress;

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. With an
// even count the upper of the two middle values is returned: for four runs, the third smallest.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Stops at the first failed run and prints no figures for it, since a median over failed work
// would mean nothing. `repetitions` must be at least 1, which main sees to.
bool Measure(const char* label, int repetitions, const std::function<bool()>& work)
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
    std::printf("%-12s median %8.3f ms   (min %8.3f, max %8.3f, %d runs)\n", label, Median(times),
                *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), repetitions);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, which becomes one run. The default of 15 is odd, so
    // the median is a true middle value.
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    theApp.SetMessageService(&g_messages);
    theApp.SetProgressObserver(&g_progress);

    std::string folder = (std::filesystem::temp_directory_path() / "zorve-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string zrv = folder + "/full.zrv";
    const std::string csv = folder + "/full.csv";

    BenchProject::FillProject("filled to the device limit");
    theApp.m_projectInfo.Reset();
    theApp.m_projectInfo.SetPlant("Benchmark plant");
    std::printf("project: %d programs, %u bytes (limit %u)\n", theApp.m_programs.GetCount(),
                theApp.GetProjectSize(), MAX_PROJECT_SIZE);
    // Saved once outside the timing, so that the file exists for its size to be printed.
    bool ok = CProjectFile().Save(zrv);
    std::printf("file: %ju bytes\n", static_cast<uintmax_t>(std::filesystem::file_size(zrv)));

    // The order matters: load reads the file that save wrote, and the CSV import reads what the
    // export wrote. After a failure, `ok &&` skips the remaining steps.
    ok = ok && Measure("save", repetitions, [&] { return CProjectFile().Save(zrv); });
    ok = ok && Measure("load", repetitions,
                       [&] { return CProjectFile().Open(zrv) == CProjectFile::Result::Loaded; });
#ifdef ZORVE_BENCH_CSV
    ok = ok && Measure("export-csv", repetitions, [&] { return ExportProjectToCsv(csv); });
    ok = ok && Measure("import-csv", repetitions, [&] { return ImportProjectFromCsv(csv); });
    // Printed for comparison with the project line above: the import has by now replaced or
    // refilled the project in theApp.
    if (ok)
        std::printf("imported: %d programs, %u bytes\n", theApp.m_programs.GetCount(),
                    theApp.GetProjectSize());
#endif
    // With an error code, remove_all reports failure without throwing, so a failed clean-up does
    // not change the result.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    // Tells only whether the steps succeeded; the medians are left for the reader to judge.
    return ok ? 0 : 1;
}
