#pragma once
// The settings file the desktop program and zorve-cli share: QSettings for organisation "DRAXO",
// application "1.0" (on Linux ~/.config/DRAXO/1.0.conf), sections and values by their own names.

#include "ProfileStore.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

class QSettings;

class CQSettingsProfileStore : public IProfileStore
{
public:
    // The user's settings file.
    CQSettingsProfileStore();
    // A file of the caller's choice (tests, a demo run that must not touch the user's settings).
    explicit CQSettingsProfileStore(const std::string& iniPath);
    ~CQSettingsProfileStore() override;
    CQSettingsProfileStore(const CQSettingsProfileStore&) = delete;
    CQSettingsProfileStore& operator=(const CQSettingsProfileStore&) = delete;

    // An entry missing, or not a whole number, reads as the default.
    int GetProfileInt(const std::string& section, const std::string& entry,
                      int defaultValue) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = std::string()) override;
    // False when the settings file cannot be written (or is ignored, see Ignored()).
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

    std::string FilePath() const;
    // True when the file named is there but is no regular file (a pipe, a folder, a device): it
    // is never opened, the defaults are read, values written live only until the program ends.
    bool Ignored() const { return !m_settings; }
    // The warning printed for an ignored file, naming it; empty otherwise.
    const std::string& Warning() const { return m_strWarning; }

private:
    void Open(const std::string& path, bool native);
    bool Flush();

    std::unique_ptr<QSettings> m_settings;
    std::string m_strPath;
    std::string m_strWarning;
    // What was written this run while the file is ignored.
    std::map<std::pair<std::string, std::string>, std::string> m_session;
};
