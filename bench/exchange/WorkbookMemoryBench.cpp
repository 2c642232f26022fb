// Peak memory of reading a workbook from outside, for files the caps refuse and for the largest
// files they accept. Not a test: run it by hand (build/bin/zorve-bench-workbook-memory). Each
// file is made by a small generator and read in a child process of its own, whose growth in
// maximum resident size (with that of the process FreeXL reads an .xls in) is the figure. Targets: under 100 MB for every refused file, under three
// times the unpacked parts (sheet and shared texts) for every accepted one; the full import of an
// accepted file is shown beside it.
#include "../FullProject.h"
#include "HandMadeXls.h"
#include "HandMadeXlsx.h"
#include "ProgressObserver.h"
#include "ZORVEApp.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookReader.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
BenchProject::CQuietMessages g_messages;
CNullProgressObserver g_progress;

// The kernel keeps ru_maxrss, in kilobytes on Linux, as a high-water mark that does not fall when
// memory is freed. Two readings in one process therefore show only growth past the earlier peak,
// which is why each measurement gets a fresh process. With RUSAGE_CHILDREN it is the peak of the
// largest child already waited for, not a sum.
long MaxRssKb(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

std::string Repeat(const std::string& piece, size_t times)
{
    std::string out;
    // Reserving the full length keeps a text of tens of megabytes from being reallocated and
    // copied as it grows.
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Crosses the pipe as raw bytes, so it must stay trivially copyable: the message is a fixed array
// because a std::string would send a pointer that means nothing in the parent.
struct SRun
{
    bool ok = false;
    long growthKb = 0;
    char message[160] = {};
};

// Runs `work` in a child; the parent's memory is never part of the figure.
SRun InChild(const std::function<bool(std::string&)>& work)
{
    int fds[2];
    SRun run;
    if (pipe(fds) != 0)
        return run;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        // Set after the fork, in the child's own copy of theApp. Whatever `work` loads into the
        // project also stays in that copy and is gone when the child exits.
        theApp.SetMessageService(&g_messages);
        theApp.SetProgressObserver(&g_progress);
        const long before = MaxRssKb();
        std::string message;
        SRun result;
        result.ok = work(message);
        // The .xls reader runs FreeXL in a process of its own, which holds memory at the same
        // time as this one: both growths count.
        const long helper = MaxRssKb(RUSAGE_CHILDREN);
        // The helper counts only by what it exceeds the starting size of this process. With before
        // = 40000, a peak of 52000 now and a helper peak of 45000, the growth is 12000 + 5000 =
        // 17000 KB; a helper peak of 30000 would add nothing.
        result.growthKb = MaxRssKb() - before + (helper > before ? helper - before : 0);
        // The import leaves `message` empty, so the text last kept by the message service stands
        // in for it.
        if (message.empty())
            message = g_messages.m_last;
        // Line breaks become spaces so that the message prints as one line under its table row.
        for (char& ch : message)
            ch = ch == '\n' ? ' ' : ch;
        // Cuts the text to 159 characters and always ends it with a null.
        std::snprintf(result.message, sizeof result.message, "%s", message.c_str());
        const ssize_t written = write(fds[1], &result, sizeof result);
        // _exit skips the static destructors and leaves stdio buffers unflushed; with exit, table
        // lines still buffered at the fork would be printed a second time by the child.
        _exit(written == static_cast<ssize_t>(sizeof result) ? 0 : 1);
    }
    // The parent must drop its own write end before reading: otherwise a child that dies without
    // writing would leave the read waiting for ever instead of giving end of file.
    close(fds[1]);
    // A short read may have filled part of `run`, so it is put back to its defaults as a whole.
    if (read(fds[0], &run, sizeof run) != static_cast<ssize_t>(sizeof run))
        run = SRun();
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return run;
}

struct SCase
{
    const char* name;
    // Decides both the outcome that is expected and the memory target: fixed for a refused file,
    // three times the unpacked size for an accepted one.
    bool accepted;
    // Writes the file; returns the unpacked size of its sheet and text parts.
    std::function<uint64_t(const std::string& path)> make;
};

uint64_t Xlsx(const std::string& path, const std::string& sheet, const std::string& strings)
{
    // A failed write gives 0, which makes the target of an accepted case 0 MB, and no peak is
    // below that.
    return xlsxtest::WriteXlsxParts(path, sheet, strings) ? sheet.size() + strings.size() : 0;
}

const std::string kHead = "<worksheet><sheetData>";
const std::string kTail = "</sheetData></worksheet>";

std::vector<SCase> Cases()
{
    // The lambdas build their texts only when called, so holding this list costs the parent next
    // to nothing. The first two cases have sheets of nearly the same size, 24 million nodes of
    // four bytes, yet only the one made of cells is to be refused.
    return {
        {"24 M cells", false,
         [](const std::string& path)
         { return Xlsx(path, kHead + "<row>" + Repeat("<c/>", 24000000) + "</row>" + kTail, "<sst/>"); }},
        {"24 M other nodes", true,
         [](const std::string& path)
         { return Xlsx(path, kHead + Repeat("<x/>", 24000000) + kTail, "<sst/>"); }},
        {"19 M shared texts", false,
         [](const std::string& path)
         { return Xlsx(path, kHead + kTail, "<sst>" + Repeat("<si/>", 19000000) + "</sst>"); }},
        {"1 M rows", false,
         [](const std::string& path)
         {
             return Xlsx(path, kHead + Repeat("<row><c><v>1</v></c></row>", 1000000) + kTail,
                         "<sst/>");
         }},
        {"nested tags", false,
         [](const std::string& path)
         { return Xlsx(path, kHead + Repeat("<x>", 20000000) + kTail, "<sst/>"); }},
        {"one text, 40 cells", false,
         [](const std::string& path)
         {
             // All 40 cells point at shared text 0, which is 1 MiB long. The file stays small, but
             // a copy of the text for each cell would come to 40 MiB.
             return Xlsx(path, kHead + Repeat("<row><c t=\"s\"><v>0</v></c></row>", 40) + kTail,
                         "<sst><si><t>" + std::string(1u << 20, 'x') + "</t></si></sst>");
         }},
        {"97 MB of blanks", false,
         [](const std::string& path)
         {
             return Xlsx(path, kHead + std::string(WorkbookReader::kMaxPartBytes + 10, ' ') + kTail,
                         "<sst/>");
         }},
        {".xls 65536 x 256", false,
         [](const std::string& path)
         {
             xlstest::Sheet sheet;
             // One stored cell in a sheet that declares 65536 x 256 = 16777216 of them, so the
             // declared size is what is tried here and not the content.
             sheet.cells = {{0, 0, xlstest::Cell::Number, 1, 0, ""}};
             sheet.rowsEnd = 65536;
             sheet.columnsEnd = 256;
             // A nominal size: the target of a refused file does not depend on it, and it is only
             // printed.
             return xlstest::WriteXls(path, sheet) ? uint64_t(4096) : 0;
         }},
        {"250000 x 5 numbers", true,
         [](const std::string& path)
         {
             std::string sheet = kHead;
             for (int r = 1; r <= 250000; ++r)
             {
                 sheet += "<row r=\"" + std::to_string(r) + "\">";
                 for (const char* col : {"A", "B", "C", "D", "E"})
                     sheet += std::string("<c r=\"") + col + std::to_string(r) + "\"><v>" +
                              std::to_string(r % 1000) + "</v></c>";
                 sheet += "</row>";
             }
             return Xlsx(path, sheet + kTail, "<sst/>");
         }},
        {"250000 x 5 texts", true,
         [](const std::string& path)
         {
             std::string sheet = kHead;
             std::string strings = "<sst>";
             for (int r = 1; r <= 250000; ++r)
             {
                 sheet += "<row>";
                 // Shared texts are numbered from 0, so the five cells of row 1 hold index 0,
                 // "Setpoint text number 1". That makes 1250000 cells on 250000 texts.
                 for (int c = 0; c < 5; ++c)
                     sheet += "<c t=\"s\"><v>" + std::to_string(r - 1) + "</v></c>";
                 sheet += "</row>";
                 strings += "<si><t>Setpoint text number " + std::to_string(r) + "</t></si>";
             }
             return Xlsx(path, sheet + kTail, strings + "</sst>");
         }},
        {".xls 65536 x 5", true,
         [](const std::string& path)
         {
             xlstest::Sheet sheet;
             // Rows 0 to 65534, 327675 cells in all. The bound cannot be raised to 65536 with this
             // type: a uint16_t wraps to 0 before reaching it and the loop would not end.
             for (uint16_t r = 0; r < 65535; ++r)
                 for (uint16_t c = 0; c < 5; ++c)
                     sheet.cells.push_back({r, c, xlstest::Cell::Number, double(r % 977), 0, ""});
             xlstest::FitDimension(sheet);
             const std::string bytes = xlstest::XlsBytes(sheet);
             return xlstest::WriteXls(path, sheet) ? uint64_t(bytes.size()) : 0;
         }},
        {"full project", true,
         [](const std::string& path)
         {
             BenchProject::FillProject("filled to the device limit, with a description of some length");
             if (!ExportProjectToExcel(path, false))
                 return uint64_t(0);
             // The parts as our own writer leaves them.
             std::string sheet;
             std::string strings;
             int error = 0;
             zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
             uint64_t total = 0;
             for (const char* part : {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml"})
             {
                 // zip_stat gives the uncompressed size from the archive's directory without
                 // unpacking the part. A part that is not there adds nothing, and neither does an
                 // archive that did not open.
                 zip_stat_t stat;
                 if (zip != nullptr && zip_stat(zip, part, 0, &stat) == 0)
                     total += stat.size;
             }
             if (zip != nullptr)
                 zip_discard(zip);
             return total;
         }},
    };
}
} // namespace

int main()
{
    // mkdtemp writes the unique name over the six X in place, hence a string of its own and not a
    // constant.
    std::string folder = (std::filesystem::temp_directory_path() / "zorve-bench-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr)
    {
        std::perror("mkdtemp");
        return 1;
    }
    std::printf("%-20s %10s %10s  %-8s %10s %10s %10s  %s\n", "file", "zip KB", "parts KB", "read",
                "peak MB", "target MB", "import MB", "");
    bool allMet = true;
    const std::vector<SCase> cases = Cases();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        // The extension follows from the case's name, so a new .xls case needs ".xls" in its name.
        const std::string path =
            folder + "/" + std::to_string(i) + (std::strstr(c.name, ".xls") ? ".xls" : ".xlsx");
        uint64_t unpacked = 0;
        // Made in a child too, so the generator's strings never swell the parent.
        int fds[2];
        if (pipe(fds) != 0)
            return 1;
        const pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            theApp.SetMessageService(&g_messages);
            theApp.SetProgressObserver(&g_progress);
            const uint64_t size = c.make(path);
            const bool sent = write(fds[1], &size, sizeof size) == static_cast<ssize_t>(sizeof size);
            _exit(sent ? 0 : 1);
        }
        close(fds[1]);
        if (read(fds[0], &unpacked, sizeof unpacked) != static_cast<ssize_t>(sizeof unpacked))
            unpacked = 0;
        close(fds[0]);
        waitpid(pid, nullptr, 0);

        const SRun read = InChild(
            [&](std::string& message)
            {
                CWorkbookSheet sheet;
                return WorkbookReader::Read(path, sheet, message);
            });
        SRun import;
        // Only a file the reader accepted is imported, in another fresh child so that the memory
        // of the reading is not counted again. The figure is shown but has no part in the verdict.
        if (read.ok)
            import = InChild([&](std::string&) { return ImportProjectFromExcel(path); });
        const double peakMb = read.growthKb / 1024.0;
        // For an accepted file with 30 MB of unpacked parts the target is 90 MB.
        const double targetMb = c.accepted ? 3.0 * static_cast<double>(unpacked) / (1 << 20) : 100.0;
        const bool asExpected = read.ok == c.accepted;
        // A wrong outcome fails the case however little memory it took; it prints UNEXPECTED,
        // while MISSED means the right outcome above the target.
        const bool met = asExpected && peakMb < targetMb;
        allMet = allMet && met;
        std::printf("%-20s %10.0f %10.0f  %-8s %10.1f %10.1f %10s  %s\n", c.name,
                    std::filesystem::file_size(path) / 1024.0, unpacked / 1024.0,
                    read.ok ? "accepted" : "refused", peakMb, targetMb,
                    read.ok ? std::to_string(import.growthKb / 1024).c_str() : "-",
                    met ? "ok" : (asExpected ? "MISSED" : "UNEXPECTED"));
        if (!read.ok)
            std::printf("%22s%s\n", "", read.message);
        // Removed at once, so that the large files do not pile up on the disk.
        std::filesystem::remove(path);
    }
    std::filesystem::remove_all(folder);
    return allMet ? 0 : 1;
}
