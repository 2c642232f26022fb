// An .xls workbook from arbitrary bytes: the check of what its sheets claim, FreeXL behind it
// and, when a sheet comes out, the import.
#include "FuzzSupport.h"
#include "FuzzWorkbook.h"
#include "workbook/WorkbookReader.h"
#include "workbook/XlsSheetSize.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResetProject();
    CFuzzFile file(data, size, "fuzz.xls");
    if (!file.Ok())
        return 0;
    XlsSheetSize::SClaim claim;
    std::string why;
    (void)XlsSheetSize::Read(file.Path(), claim, why);
    CWorkbookSheet sheet;
    std::string error;
    const bool read = WorkbookReader::ReadXls(file.Path(), sheet, error);
    if (!read && error.empty())
        std::abort();
    if (read)
        FuzzImportSheet(sheet);
    return 0;
}
