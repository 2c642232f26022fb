#pragma once
// Profile store held in memory (tests, and the command line, which keeps no settings).

#include "ProfileStore.h"

#include <map>
#include <string>
#include <utility>

class CMemoryProfileStore : public IProfileStore
{
public:
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = std::string()) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

    bool Contains(const std::string& section, const std::string& entry) const;
    void Clear() { m_values.clear(); }

private:
    // Integers are kept as their "%d" text, as the registry functions read them back.
    std::map<std::pair<std::string, std::string>, std::string> m_values;
};
