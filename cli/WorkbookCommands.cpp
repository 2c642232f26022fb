// The workbook and report commands: export-xlsx, import-xlsx, print.
#include "Commands.h"

CliCommandTable WorkbookCommands()
{
    return {nullptr, 0};
}
