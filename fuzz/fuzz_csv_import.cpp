// The CSV import on arbitrary text, then an export of whatever it imported.
#include "FuzzSupport.h"
#include "ZORVEApp.h"
#include "csv/ProjectExchange.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResetProject();
    {
        CProjectExchange exchange;
        exchange.ImportCsvText(std::string_view(reinterpret_cast<const char*>(data), size),
                               "fuzz.csv");
    }
    if (!theApp.m_programs.IsEmpty())
    {
        CProjectExchange exchange;
        (void)exchange.ExportCsvText();
    }
    FuzzBuildImages();
    return 0;
}
