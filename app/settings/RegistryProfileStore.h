#pragma once
// The settings the desktop program and zorve-cli share, on Windows without Qt: the registry key
// HKEY_CURRENT_USER\Software\DRAXO\1.0 with one subkey per section, where QSettings' native format
// for organisation "DRAXO", application "1.0" keeps them (numbers as REG_DWORD, texts as REG_SZ).
// With a file named, the same sections and entries in an INI file, its section names escaped as
// QSettings escapes them ("COM Settings" is [COM%20Settings]).

#include "ProfileStore.h"

#include <string>

class CRegistryProfileStore : public IProfileStore
{
public:
    // The user's settings in the registry.
    CRegistryProfileStore();
    // An INI file of the caller's choice (tests, a run that must not touch the user's settings).
    explicit CRegistryProfileStore(const std::string& iniPath);

    // An entry missing, or not a whole number, reads as the default.
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = std::string()) override;
    // False when the value cannot be written.
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

    std::string FilePath() const { return m_strIniPath; }

private:
    bool Read(const std::string& section, const std::string& entry, std::string& value) const;

    std::string m_strIniPath;
};
