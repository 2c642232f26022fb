/*
 * Keeps recent paths newest first and without repeats, and copies them to and from numbered store
 * entries. Paths are compared as exact text, so two spellings of one file count as two.
 */
#include "RecentFileList.h"

#include "ProfileStore.h"
#include "TextUtil.h"

#include <algorithm>

namespace
{
std::string Entry(size_t index)
{
    return "File" + IntText(static_cast<long long>(index + 1));
}
} // namespace

void CRecentFileList::ReadList(IProfileStore& store)
{
    m_files.clear();
    for (size_t i = 0; i < MAX_FILES; ++i)
    {
        const std::string path = store.GetProfileString(SECTION, Entry(i));
        if (!path.empty() && std::find(m_files.begin(), m_files.end(), path) == m_files.end())
            m_files.push_back(path);
    }
}

void CRecentFileList::WriteList(IProfileStore& store) const
{
    // Unused slots are written as empty text, or entries of an earlier, longer list would return
    // with ReadList.
    for (size_t i = 0; i < MAX_FILES; ++i)
        store.WriteProfileString(SECTION, Entry(i), i < m_files.size() ? m_files[i] : "");
}

void CRecentFileList::Add(const std::string& fullPath)
{
    if (fullPath.empty())
        return;
    // Adding C to A, B, C gives C, A, B.
    Remove(fullPath);
    m_files.insert(m_files.begin(), fullPath);
    if (m_files.size() > MAX_FILES)
        m_files.resize(MAX_FILES);
}

void CRecentFileList::Remove(const std::string& fullPath)
{
    m_files.erase(std::remove(m_files.begin(), m_files.end(), fullPath), m_files.end());
}
