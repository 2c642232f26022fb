#include "ProjectIo.h"

#include "ZORVEApp.h"
#include "csv/CsvCommands.h"
#include "MessageService.h"
#include "file/DwellTypesKept.h"
#include "file/InputFile.h"
#include "file/ProjectFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace ProjectIo
{
bool Load(const std::string& path, std::string& error, std::vector<std::string>& warnings)
{
    CProjectFile file;
    switch (file.Open(path))
    {
    case CProjectFile::Result::Loaded:
        return true;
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
bool SameFile(const std::string& input, const std::string& output)
{
    struct stat in
    {
    };
    struct stat out
    {
    };
    const bool haveIn =
        input == "-" ? ::fstat(STDIN_FILENO, &in) == 0 : ::stat(input.c_str(), &in) == 0;
    // A pipe or terminal holds nothing that writing to the same one again would replace.
    return haveIn && S_ISREG(in.st_mode) && ::stat(output.c_str(), &out) == 0 &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}

bool ReadText(const std::string& path, uint64_t limit, std::string& text, std::string& error)
{
    CInputFile in;
    if (in.Open(path, limit, true) && in.ReadAll(text))
        return true;
    error = in.Error();
    return false;
}
} // namespace ProjectIo
