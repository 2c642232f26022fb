/*
 * Moves the project in theApp to and from files for the command line and turns each outcome of the
 * layers below into a bool and a text. Load and Save work through a CProjectFile, while the CSV
 * pair takes its reason for a failure from theApp.m_strLastError. SameFile and ReadText do not
 * touch the project: one compares the identity of two files, the other reads a text of bounded
 * size.
 */
#include "ProjectIo.h"

#include "ZORVEApp.h"
#include "csv/CsvCommands.h"
#include "MessageService.h"
#include "file/DwellTypesKept.h"
#include "file/InputFile.h"
#include "file/ProjectFile.h"

#include <sys/stat.h>
#include <unistd.h>
#if defined(_WIN32)
#include <windows.h>
#endif

namespace ProjectIo
{
bool Load(const std::string& path, std::string& error, std::vector<std::string>& warnings)
{
    CProjectFile file;
    switch (file.Open(path))
    {
    case CProjectFile::Result::Loaded:
        return true;
    // A partly read file counts as success, so a caller that means to write the project back has
    // to look at `warnings` first.
    case CProjectFile::Result::Incomplete:
        warnings.push_back(file.Problems());
        return true;
    case CProjectFile::Result::Refused:
        break;
    }
    error = file.Error();
    return false;
}

bool Save(const std::string& path, std::string& error)
{
    // The command line cannot ask; it says what the file will not keep, then writes it.
    const std::string lost = DwellTypesNotKept(theApp.m_programs);
    if (!lost.empty())
        AfxMessageBox(lost, MB_OK | MB_ICONWARNING);
    CProjectFile file;
    if (file.Save(path))
        return true;
    error = file.Error();
    return false;
}

bool ExportCsv(const std::string& path, std::string& error)
{
    if (ExportProjectToCsv(path))
        return true;
    error = theApp.m_strLastError;
    return false;
}

bool ImportCsv(const std::string& path, std::string& error)
{
    if (ImportProjectFromCsv(path))
        return true;
    error = theApp.m_strLastError;
    return false;
}
#if defined(_WIN32)
// The C run time gives every file the inode 0 on Windows; the volume and file index tell instead.
bool SameFile(const std::string& input, const std::string& output)
{
    if (input == "-")
        return false;
    auto identify = [](const std::string& path, BY_HANDLE_FILE_INFORMATION& info)
    {
        // With length -1 the count includes the closing null, so "a.zrv" gives 6. A count of 0
        // means the conversion failed; the buffer then holds a single null and the open below
        // fails.
        const int n = ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 1), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
        // Access 0 is enough to query the identity, and full sharing keeps the open from clashing
        // with other users of the file. Backup semantics let a directory open too, which the
        // attribute test below rules out.
        const HANDLE h = ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
        ::CloseHandle(h);
        return ok;
    };
    BY_HANDLE_FILE_INFORMATION in{};
    BY_HANDLE_FILE_INFORMATION out{};
    // An output that does not exist yet cannot be opened, which makes the answer false.
    return identify(input, in) && identify(output, out) &&
           (in.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           in.dwVolumeSerialNumber == out.dwVolumeSerialNumber && in.nFileIndexHigh == out.nFileIndexHigh &&
           in.nFileIndexLow == out.nFileIndexLow;
}
#else
bool SameFile(const std::string& input, const std::string& output)
{
    struct stat in
    {
    };
    struct stat out
    {
    };
    // For "-" the descriptor itself is asked, so a file redirected into standard input is still
    // recognised as the output.
    const bool haveIn =
        input == "-" ? ::fstat(STDIN_FILENO, &in) == 0 : ::stat(input.c_str(), &in) == 0;
    // A pipe or terminal holds nothing that writing to the same one again would replace.
    return haveIn && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
#endif

bool ReadText(const std::string& path, uint64_t limit, std::string& text, std::string& error)
{
    CInputFile in;
    if (in.Open(path, limit, true) && in.ReadAll(text))
        return true;
    error = in.Error();
    return false;
}
} // namespace ProjectIo
