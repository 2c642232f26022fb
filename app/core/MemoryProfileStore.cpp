/*
 * Keeps settings in a map keyed by the pair of section and entry. Both kinds of value share that
 * map as text, so the entry written last wins whichever function wrote it, and an integer can be
 * read back as a string.
 */
#include "MemoryProfileStore.h"

#include "TextUtil.h"

int CMemoryProfileStore::GetProfileInt(const std::string& section, const std::string& entry,
                                       int defaultValue)
{
    const auto it = m_values.find({section, entry});
    // The default stands in for a missing entry only; a stored text that is no number still goes
    // through AtoiLike.
    return it == m_values.end() ? defaultValue : AtoiLike(it->second);
}

std::string CMemoryProfileStore::GetProfileString(const std::string& section,
                                                  const std::string& entry,
                                                  const std::string& defaultValue)
{
    const auto it = m_values.find({section, entry});
    return it == m_values.end() ? defaultValue : it->second;
}

bool CMemoryProfileStore::WriteProfileInt(const std::string& section, const std::string& entry,
                                          int value)
{
    m_values[{section, entry}] = IntText(value);
    return true;
}

bool CMemoryProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                             const std::string& value)
{
    m_values[{section, entry}] = value;
    return true;
}

bool CMemoryProfileStore::Contains(const std::string& section, const std::string& entry) const
{
    // Tells a missing entry from one that holds an empty text.
    return m_values.count({section, entry}) != 0;
}
