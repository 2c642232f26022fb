// The settings file from arbitrary bytes, read the way both programs read it at start: the
// project folder, the window placement, the recent files and the communication settings. The
// file lives in a private folder, a fresh name each time so that no cached copy stands in for
// it; the project folder it names is never created.
#include "AppSettings.h"
#include "FuzzSupport.h"
#include "QSettingsProfileStore.h"
#include "RecentFileList.h"
#include "WindowPlacement.h"
#include "ZORVEApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
// Hands every read on, but keeps the project folder the file names away from the loader, which
// would create it.
class CNoFolderStore : public IProfileStore
{
public:
    explicit CNoFolderStore(IProfileStore& store) : m_store(store) {}
    int GetProfileInt(const std::string& section, const std::string& entry, int value) override
    {
        return m_store.GetProfileInt(section, entry, value);
    }
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& value) override
    {
        const std::string text = m_store.GetProfileString(section, entry, value);
        return section == SettingsKey::FolderSection ? std::string() : text;
    }
    bool WriteProfileInt(const std::string&, const std::string&, int) override { return false; }
    bool WriteProfileString(const std::string&, const std::string&, const std::string&) override
    {
        return false;
    }

private:
    IProfileStore& m_store;
};

const std::string& Folder()
{
    static const std::string folder = []
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "zorve-fuzz-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static unsigned long long counter = 0;
    FuzzResetProject();
    const std::string path = Folder() + "/" + std::to_string(++counter) + ".conf";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        CQSettingsProfileStore file(path);
        CNoFolderStore store(file);
        theApp.m_strProjectFolder = Folder();
        CAppSettings settings;
        settings.Load(store, {Folder()});
        (void)IsPlacementUsable(settings.Placement(), {{0, 0, 1920, 1080}});
        CRecentFileList recent;
        recent.ReadList(store);
        const char* section = "COM Settings";
        for (const char* entry : {"GroupNumber", "UnitNumber", "CIPort", "IsComModeEthernet",
                                  "IPAddressByte0", "IPAddressByte1", "IPAddressByte2",
                                  "IPAddressByte3", "IPAddressPort"})
            (void)store.GetProfileInt(section, entry, 0);
        (void)store.GetProfileString(section, "DevicePath", "");
    }
    std::remove(path.c_str());
    return 0;
}
