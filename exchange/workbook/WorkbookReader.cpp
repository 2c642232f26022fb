/*
 * Picks the reader for a workbook by its leading bytes, after ruling out a path that cannot be
 * opened and read as a plain file. The sheet is emptied before any check, so a refused file leaves
 * no cells of an earlier one behind. A refusal made here sets the error text; otherwise the chosen
 * reader gets the path and its result is passed on.
 */
#include "WorkbookReader.h"

#include "TextUtil.h"
#include "WorkbookTexts.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace WorkbookReader
{
bool Read(const std::string& path, CWorkbookSheet& sheet, std::string& error)
{
    sheet.Clear();
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
    {
        error = std::strerror(EISDIR);
        return false;
    }
    // A pipe or device could keep the reader waiting for ever, and a zip needs seeking anyway.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
    {
        error = WorkbookText::NotAFile;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = std::strerror(errno != 0 ? errno : ENOENT);
        return false;
    }
    char head[8] = {};
    in.read(head, sizeof head);
    // A short file leaves the rest of head zero, and got keeps it from being compared beyond what
    // was read.
    const auto got = static_cast<size_t>(in.gcount());
    in.close();
    static const char zip[] = {'P', 'K', 3, 4};
    static const unsigned char compound[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (got >= sizeof zip && std::memcmp(head, zip, sizeof zip) == 0)
        return ReadXlsx(path, sheet, error);
    if (got >= sizeof compound && std::memcmp(head, compound, sizeof compound) == 0)
        return ReadXls(path, sheet, error);
    error = WorkbookText::NotAWorkbook;
    return false;
}
} // namespace WorkbookReader
