// Times the CSV export and import of projects of 1000 to 5000 programs without setpoints (5000
// nearly fill the device) and prints the time per program. Not a test: run it by hand
// (build/bin/zorve-bench-exchange). The time per program must stay about the same as the count
// grows (the work is linear in it), and 5000 programs import in well under 200 ms.
#include "ProgressObserver.h"
#include "ZORVEApp.h"
#include "csv/CsvCommands.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
class CQuietMessages : public IMessageService
{
public:
    int MessageBox(const std::string& text, unsigned flags) override
    {
        m_last = text;
        return DefaultAnswer(flags);
    }
    std::string m_last;
};

CQuietMessages g_messages;
CNullProgressObserver g_progress;

bool FillProject(int count)
{
    theApp.ResetProject();
    for (int number = 1; number <= count; ++number)
    {
        CProgram program;
        program.SetNumber(static_cast<uint32_t>(number));
        program.SetName("P" + std::to_string(number));
        if (!theApp.m_programs.AddProgram(program))
            return false;
    }
    return true;
}

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
} // namespace

int main()
{
    theApp.SetMessageService(&g_messages);
    theApp.SetProgressObserver(&g_progress);
    std::string folder = (std::filesystem::temp_directory_path() / "zorve-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string csv = folder + "/many.csv";
    bool ok = true;
    std::printf("%9s %12s %12s %16s\n", "programs", "export ms", "import ms", "import us/prog");
    for (int count : {1000, 2000, 3000, 4000, 5000})
    {
        if (!FillProject(count))
        {
            std::fprintf(stderr, "%d programs do not fit: %s\n", count, g_messages.m_last.c_str());
            ok = false;
            break;
        }
        auto start = std::chrono::steady_clock::now();
        ok = ExportProjectToCsv(csv);
        const double exported = Milliseconds(start);
        start = std::chrono::steady_clock::now();
        ok = ok && ImportProjectFromCsv(csv) && theApp.m_programs.GetCount() == count;
        const double imported = Milliseconds(start);
        if (!ok)
        {
            std::fprintf(stderr, "%d programs failed: %s\n", count, g_messages.m_last.c_str());
            break;
        }
        std::printf("%9d %12.1f %12.1f %16.1f\n", count, exported, imported,
                    imported * 1000.0 / count);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return ok ? 0 : 1;
}
