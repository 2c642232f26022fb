#pragma once
// Reads the first worksheet of a workbook file into a CWorkbookSheet. Only reads: the file's
// bytes and time stamp stay as they were. Bounded: a workbook is a zip (or a compound file) that
// could unpack to far more than any project, so sizes, rows and cells are capped.

#include "WorkbookSheet.h"

#include <string>

namespace WorkbookReader
{
// Largest file, and largest unpacked part of an .xlsx, that is read at all.
constexpr size_t kMaxFileBytes = 64u << 20;
constexpr size_t kMaxPartBytes = 96u << 20;
constexpr size_t kMaxCells = 2000000;
constexpr size_t kMaxZipEntries = 10000;

// Tells .xlsx and .xls apart by their first bytes, whatever the name's extension.
bool Read(const std::string& path, CWorkbookSheet& sheet, std::string& error);
bool ReadXlsx(const std::string& path, CWorkbookSheet& sheet, std::string& error);
bool ReadXls(const std::string& path, CWorkbookSheet& sheet, std::string& error);
} // namespace WorkbookReader
