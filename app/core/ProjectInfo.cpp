#include "ProjectInfo.h"

namespace
{
// A text longer than `limit` keeps its first limit - 1 characters; one of exactly `limit` stays.
std::string Cut(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit - 1) : text;
}
} // namespace

void CProjectInfo::Reset()
{
    m_strTag = PROJECT_FILE_TAG;
    m_byVersion[0] = 1;
    m_byVersion[1] = 0;
    m_byVersion[2] = 0;
    m_strPlant.clear();
    m_strMachine.clear();
    m_strJob.clear();
    m_strComments.clear();
}

void CProjectInfo::SetPlant(const std::string& text)
{
    m_strPlant = Cut(text, 32);
}

void CProjectInfo::SetMachine(const std::string& text)
{
    m_strMachine = Cut(text, 32);
}

void CProjectInfo::SetJob(const std::string& text)
{
    m_strJob = Cut(text, 32);
}

void CProjectInfo::SetComments(const std::string& text)
{
    m_strComments = Cut(text, 128);
}
