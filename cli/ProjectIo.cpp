#include "ProjectIo.h"

#include "ZORVEApp.h"
#include "csv/CsvCommands.h"
#include "file/ProjectFile.h"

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
} // namespace ProjectIo
