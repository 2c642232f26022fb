/*
 * Builds an .xlsx in a temporary file beside the target and renames it over the target once the
 * library has closed it without error. A non-empty cell goes out as a number or as UTF-8 text,
 * depending on its textOnly flag and on IsWholeNumber(). A failure after the temporary file was
 * made removes that file again and leaves a reason in error, so an earlier workbook stays as it
 * was.
 */
#include "WorkbookWriter.h"

#include "WorkbookSheet.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// "-12" and "360" are numbers; "007", "+5", "1.0" and "" are texts (they would not read back as
// written).
bool IsWholeNumber(const std::string& text, double& value)
{
    // The longest text that can pass, -2147483648, has 11 characters.
    if (text.empty() || text.size() > 11)
        return false;
    size_t i = text[0] == '-' ? 1 : 0;
    // Refuses a lone minus and leading zeros; 0 itself passes, as nothing follows it.
    if (i == text.size() || (text[i] == '0' && text.size() > i + 1))
        return false;
    for (size_t k = i; k < text.size(); ++k)
    {
        if (text[k] < '0' || text[k] > '9')
            return false;
    }
    if (text == "-0")
        return false;
    value = std::strtod(text.c_str(), nullptr);
    // 4294967296 passes the digit tests but not this range, so it is written as text.
    return value >= -2147483648.0 && value <= 4294967295.0;
}

std::string LibraryError(lxw_error code)
{
    return lxw_strerror(code);
}
} // namespace

namespace WorkbookWriter
{
bool Write(const std::string& path, const std::vector<WorkbookRow>& rows, std::string& error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link is followed, so the file it names is the one replaced.
    fs::path target = path;
    if (fs::is_symlink(target, ec))
        target = fs::weakly_canonical(target, ec);
    if (fs::is_directory(target, ec))
    {
        error = std::strerror(EISDIR);
        return false;
    }
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    // In the target's own folder, so that the rename stays within one file system. mkstemp
    // replaces the six X in place, and temp then holds the real name.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
    {
        error = std::strerror(errno);
        return false;
    }
#if !defined(_WIN32)
    // The workbook gets the permissions any new file of the user gets.
    const mode_t mask = umask(0);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // file goes from mkstemp's 0600 to 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
#endif
    close(fd);

    lxw_workbook_options options = {};
    options.constant_memory = LXW_FALSE;
    lxw_workbook* workbook = workbook_new_opt(temp.c_str(), &options);
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook, nullptr) : nullptr;
    if (sheet == nullptr)
    {
        if (workbook)
            workbook_close(workbook);
        fs::remove(temp, ec);
        error = std::strerror(ENOMEM);
        return false;
    }
    lxw_error failed = LXW_NO_ERROR;
    for (size_t r = 0; r < rows.size() && failed == LXW_NO_ERROR; ++r)
    {
        const WorkbookRow& row = rows[r];
        for (size_t c = 0; c < row.cells.size() && failed == LXW_NO_ERROR; ++c)
        {
            const std::string& text = row.cells[c];
            if (text.empty())
                continue;
            // textOnly may be shorter than cells; cells beyond its end count as not marked.
            const bool textOnly = c < row.textOnly.size() && row.textOnly[c];
            double number = 0;
            const auto rowIndex = static_cast<lxw_row_t>(r);
            const auto columnIndex = static_cast<lxw_col_t>(c);
            if (!textOnly && IsWholeNumber(text, number))
                failed = worksheet_write_number(sheet, rowIndex, columnIndex, number, nullptr);
            else
                failed = worksheet_write_string(sheet, rowIndex, columnIndex,
                                                WorkbookCell::Utf8FromLatin1(text).c_str(), nullptr);
        }
    }
    // Called even after a failed cell, since it also frees the workbook; the first error is the
    // one kept.
    const lxw_error closed = workbook_close(workbook);
    if (failed == LXW_NO_ERROR)
        failed = closed;
    if (failed != LXW_NO_ERROR)
    {
        fs::remove(temp, ec);
        error = LibraryError(failed);
        return false;
    }
    // Over an existing workbook too: rename(2) on POSIX, MoveFileExW on Windows.
    fs::rename(temp, target, ec);
    if (ec)
    {
        // The message is taken before fs::remove, which overwrites ec.
        error = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    return true;
}
} // namespace WorkbookWriter
