#pragma once
// The four most recently used project files, newest first, kept in the settings file.

#include <string>
#include <vector>

class IProfileStore;

class CRecentFileList
{
public:
    static constexpr size_t MAX_FILES = 4;
    static constexpr char SECTION[] = "Recent File List";

    CRecentFileList() = default;
    virtual ~CRecentFileList() = default;

    // Entries "File1" .. "File4"; empty entries and repeats are dropped.
    void ReadList(IProfileStore& store);
    void WriteList(IProfileStore& store) const;

    // Puts the path first (moving it up when it is already listed); the oldest falls off.
    void Add(const std::string& fullPath);
    // A file that could not be opened leaves the list.
    void Remove(const std::string& fullPath);

    const std::vector<std::string>& Files() const { return m_files; }

private:
    std::vector<std::string> m_files;
};
