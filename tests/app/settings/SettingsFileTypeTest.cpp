// A settings file that is there but is no regular file (a pipe, a folder, a link to a pipe) is
// never opened: opening a pipe without a writer would block the program for good. The defaults
// are read, and nothing is written over it.

#include "QSettingsProfileStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
class CFolder
{
public:
    CFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "zorve-settings-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~CFolder()
    {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

struct SOddFile
{
    const char* name;
    const char* kind; // as the warning names it
    std::function<void(const fs::path& file)> make;
};

void MakeFifo(const fs::path& path)
{
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
}

const SOddFile kOddFiles[] = {
    {"Pipe", "a pipe", MakeFifo},
    {"Folder", "a folder", [](const fs::path& file) { fs::create_directory(file); }},
    {"LinkToAPipe", "a pipe",
     [](const fs::path& file)
     {
         MakeFifo(file.string() + ".target");
         fs::create_symlink(file.string() + ".target", file);
     }},
    // QSettings opens the lock file beside the settings when it writes them.
    {"PipeAsItsLockFile", "a pipe",
     [](const fs::path& file)
     {
         std::ofstream(file) << "[COM%20Settings]\nGroupNumber=7\n";
         MakeFifo(file.string() + ".lock");
     }},
};

class SettingsFileTypeTest : public testing::TestWithParam<SOddFile>
{
};

TEST_P(SettingsFileTypeTest, IsIgnoredWithAWarningAndLeftAsItWas)
{
    CFolder folder;
    const fs::path file = folder / "1.0.conf";
    GetParam().make(file);
    const fs::file_type before = fs::symlink_status(file).type();

    CQSettingsProfileStore store(file.string());
    EXPECT_TRUE(store.Ignored());
    EXPECT_NE(store.Warning().find(file.string()), std::string::npos) << store.Warning();
    EXPECT_NE(store.Warning().find(GetParam().kind), std::string::npos) << store.Warning();
    EXPECT_EQ(store.GetProfileInt("COM Settings", "GroupNumber", 1), 1);
    EXPECT_EQ(store.GetProfileString("COM Settings", "DevicePath", "none"), "none");

    // Not saved, but what the program set this run it reads back.
    EXPECT_FALSE(store.WriteProfileInt("COM Settings", "GroupNumber", 3));
    EXPECT_FALSE(store.WriteProfileString("PathToProjectFolder", "Path", "/tmp"));
    EXPECT_EQ(store.GetProfileInt("COM Settings", "GroupNumber", 1), 3);
    EXPECT_EQ(store.GetProfileString("PathToProjectFolder", "Path"), "/tmp");
    EXPECT_EQ(fs::symlink_status(file).type(), before);
}

INSTANTIATE_TEST_SUITE_P(OddFiles, SettingsFileTypeTest, testing::ValuesIn(kOddFiles),
                         [](const testing::TestParamInfo<SOddFile>& param)
                         { return std::string(param.param.name); });

TEST(SettingsFile, ARegularOrMissingFileIsReadAndWritten)
{
    CFolder folder;
    const fs::path missing = folder / "new/1.0.conf";
    {
        CQSettingsProfileStore store(missing.string());
        EXPECT_FALSE(store.Ignored());
        EXPECT_TRUE(store.Warning().empty());
        EXPECT_TRUE(store.WriteProfileInt("COM Settings", "GroupNumber", 4));
    }
    EXPECT_TRUE(fs::is_regular_file(missing));
    CQSettingsProfileStore again(missing.string());
    EXPECT_FALSE(again.Ignored());
    EXPECT_EQ(again.GetProfileInt("COM Settings", "GroupNumber", 1), 4);
}

// The user's own file, found below $XDG_CONFIG_HOME as QSettings finds it.
TEST(SettingsFile, TheUsersOwnFileIsCheckedToo)
{
    CFolder folder;
    fs::create_directories(folder / "DRAXO");
    MakeFifo(folder / "DRAXO/1.0.conf");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", (folder / "").c_str(), 1);
    {
        CQSettingsProfileStore store;
        EXPECT_TRUE(store.Ignored());
        EXPECT_EQ(fs::path(store.FilePath()).lexically_normal(),
                  (folder / "DRAXO/1.0.conf").lexically_normal());
        EXPECT_EQ(store.GetProfileInt("COM Settings", "CIPort", 1), 1);
    }
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_TRUE(fs::is_fifo(folder / "DRAXO/1.0.conf"));
}
} // namespace
