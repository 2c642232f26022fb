// An .xlsx workbook from arbitrary bytes (a zip, or what claims to be one): the reader and, when
// it hands a sheet over, the import. Nothing may crash or leak, and a sheet the reader refused
// leaves nothing behind.
#include "FuzzSupport.h"
#include "FuzzWorkbook.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookReader.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzResetProject();
    CFuzzFile file(data, size, "fuzz.xlsx");
    if (!file.Ok())
        return 0;
    CWorkbookSheet sheet;
    std::string error;
    const bool read = WorkbookReader::ReadXlsx(file.Path(), sheet, error);
    if (!read && (sheet.RowCount() != 0 || error.empty()))
        std::abort();
    if (read)
        FuzzImportSheet(sheet);
    return 0;
}
