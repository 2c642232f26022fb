#pragma once
// The two workbook commands of the application, headless: the caller names the file where a
// desktop user picks it in a dialog. Failures leave their text in theApp.m_strLastError as well.

#include "WorkbookSheet.h"

#include <string>

// Exports theApp's project to an .xlsx workbook; an empty project is refused with a message.
bool ExportProjectToExcel(const std::string& path, bool announce = true);

// Reads and checks the workbook (.xlsx or .xls) without touching the project. False after a
// message ("Unable to Open Excel File" with the reason, or the row that no import could store).
bool ReadWorkbookForImport(const std::string& path, CWorkbookSheet& sheet);
// Resets the project and imports the sheet read from `path` into it.
bool ImportWorkbookSheet(const CWorkbookSheet& sheet, const std::string& path);
// Both: a file that cannot be read or is refused leaves the project as it was.
bool ImportProjectFromExcel(const std::string& path);
