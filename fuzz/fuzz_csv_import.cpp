// The CSV import on arbitrary text, then an export of whatever it imported. The same text read
// from a file in small chunks must give the same result and the same project: a line cut by a
// chunk boundary reads like any other.
#include "FuzzSupport.h"
#include "ZORVEApp.h"
#include "csv/CsvLineReader.h"
#include "csv/ProjectExchange.h"
#include "file/InputFile.h"
#include "file/ProjectFile.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <sys/mman.h>
#include <unistd.h>

namespace
{
// The text as a file only this process sees; -1 when the system has no memory files.
int TextFile(const uint8_t* data, size_t size)
{
    const int fd = memfd_create("fuzz.csv", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size))
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResetProject();
    bool fromText = false;
    {
        CProjectExchange exchange;
        fromText = exchange.ImportCsvText(
            std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.csv");
    }
    const ByteString project = CProjectFile::Encode();
    if (!theApp.m_programs.IsEmpty())
    {
        CProjectExchange exchange;
        (void)exchange.ExportCsvText();
    }
    FuzzBuildImages();

    const int fd = TextFile(data, size);
    if (fd < 0)
        return 0;
    FuzzResetProject();
    bool fromFile = false;
    {
        CInputFile file;
        if (file.Open("/proc/self/fd/" + std::to_string(fd), CCsvLineReader::MaxTextSize))
        {
            // A chunk size that also cuts CR LF pairs and the byte-order mark apart.
            CCsvLineReader lines(file, 1 + size % 7);
            CProjectExchange exchange;
            fromFile = exchange.ImportCsvLines(lines, "fuzz.csv");
        }
    }
    close(fd);
    if (fromFile != fromText || CProjectFile::Encode() != project)
        std::abort();
    return 0;
}
