/*
 * Separates the code that reads and writes settings from the place where they are kept.
 */
#pragma once
// Persisted settings by section and entry (the registry of the desktop framework).

#include <string>

class IProfileStore
{
public:
    // Lets an implementation be deleted through this interface.
    virtual ~IProfileStore() = default;
    virtual int GetProfileInt(const std::string& section, const std::string& entry,
                              int defaultValue) = 0;
    // The default argument comes from the static type of the call, so overrides should repeat the
    // same one.
    virtual std::string GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue = std::string()) = 0;
    virtual bool WriteProfileInt(const std::string& section, const std::string& entry,
                                 int value) = 0;
    virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) = 0;
};
