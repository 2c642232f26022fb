#include "ProjectIo.h"

#include "ZORVEApp.h"
#include "file/AtomicFile.h"

#include <fstream>
#include <sstream>

// Provisional: replaced by the file layer's entry points once they exist.
namespace ProjectIo
{
bool Load(const std::string& path, std::string& error, std::vector<std::string>& warnings)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = "cannot open " + path;
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    ByteString bytes(text.begin(), text.end());
    theApp.ResetProject();
    CByteReader reader(bytes);
    if (!theApp.m_projectInfo.Read(reader))
    {
        error = "Unable to read the project file";
        return false;
    }
    if (!theApp.m_sysAttr.ReadFile(reader))
    {
        warnings.push_back("damaged system attributes");
        return true;
    }
    std::vector<std::string> skipped;
    if (!theApp.m_programs.ReadFile(reader, &skipped))
        warnings.push_back("damaged programs");
    for (const auto& s : skipped)
        warnings.push_back(s);
    return true;
}

bool Save(const std::string& path, std::string& error)
{
    CByteWriter out;
    theApp.m_projectInfo.Write(out);
    theApp.m_sysAttr.WriteFile(out);
    theApp.m_programs.WriteFile(out);
    CAtomicFile file(path);
    if (!file.Open() || !file.Write(out.Bytes().data(), out.Size()) || !file.Commit())
    {
        error = "cannot write " + path + ": " + file.Error();
        return false;
    }
    return true;
}

bool ExportCsv(const std::string& path, std::string& error)
{
    error = "CSV export not wired yet: " + path;
    return false;
}

bool ImportCsv(const std::string& path, std::string& error)
{
    error = "CSV import not wired yet: " + path;
    return false;
}
} // namespace ProjectIo
