// Section 1 of the project file: the project information head.

#include "ProjectInfo.h"
#include "TextField.h"

uint32_t CProjectInfo::Write(CByteWriter& out) const
{
    const size_t start = out.Size();
    out.PutCString(FileTextField(m_strTag));
    out.PutBytes(m_byVersion, sizeof m_byVersion);
    out.PutCString(FileTextField(m_strPlant));
    out.PutCString(FileTextField(m_strMachine));
    out.PutCString(FileTextField(m_strJob));
    out.PutCString(FileTextField(m_strComments));
    return static_cast<uint32_t>(out.Size() - start);
}

bool CProjectInfo::Read(CByteReader& in)
{
    if (!in.Seek(0))
        return false;
    std::string tag;
    if (!in.ReadCString(tag) || tag != PROJECT_FILE_TAG)
        return false;
    // The version is carried by the file but not compared; ours stays 1.0.0.
    if (!in.Skip(sizeof m_byVersion))
        return false;
    std::string plant, machine, job, comments;
    if (!in.ReadCString(plant) || !in.ReadCString(machine) || !in.ReadCString(job) ||
        !in.ReadCString(comments))
    {
        return false;
    }
    // Taken as stored: the setters' truncation is for what a user types.
    m_strPlant = std::move(plant);
    m_strMachine = std::move(machine);
    m_strJob = std::move(job);
    m_strComments = std::move(comments);
    return true;
}
