// The backups folder: where it is (the desktop program's data folder), what the files are called,
// the listing, and the newest 50 of each unit.
#include "BackupFolder.h"
#include "DeviceFixture.h"
#include "TextUtil.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QStandardPaths>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using zorve::test::CTempDir;

namespace
{
// Sets or removes an environment variable for the length of a scope.
class CEnvVar
{
public:
    // No value removes the variable, while an empty string sets it to empty; the folder test needs
    // both. The name is kept as a pointer, so it must outlive the object, as a literal does.
    CEnvVar(const char* name, std::optional<std::string> value) : m_name(name)
    {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~CEnvVar()
    {
        // A variable that was not set before is removed again rather than left empty.
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }
    // A copy would restore the old value a second time, possibly after a later change.
    CEnvVar(const CEnvVar&) = delete;
    CEnvVar& operator=(const CEnvVar&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

void Touch(const std::string& path, const std::string& bytes = "x")
{
    // The temporary stream closes at the end of the statement, so the bytes are on file when Touch
    // returns. An existing file is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file written `age` before now.
void TouchAged(const std::string& path, std::chrono::seconds age)
{
    // Written first and aged after, since writing would set the time back to now.
    Touch(path);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - age);
}
} // namespace

TEST(BackupFolder, IsTheDesktopProgramsDataFolder)
{
    // Qt builds AppDataLocation from these two names, so they must be set before it is asked.
    QCoreApplication::setOrganizationName("DRAXO");
    QCoreApplication::setApplicationName("1.0");
    CTempDir home;
    // With XDG_DATA_HOME unset the data folder is derived from HOME, so HOME points to a temporary
    // folder and not to the real user's.
    const CEnvVar homeVar("HOME", home.Path());
    struct SCase
    {
        const char* name;
        std::optional<std::string> xdg;
    };
    const SCase cases[] = {
        {"unset", std::nullopt},
        {"absolute", home.Path() + "/data"},
        {"trailing slash", home.Path() + "/data/"},
        {"relative", std::string("rel/data")},
        {"empty", std::string()},
    };
    for (const SCase& c : cases)
    {
        // Lives for one round of the loop, so each case starts from the variable as it was before
        // the test.
        const CEnvVar xdg("XDG_DATA_HOME", c.xdg);
        std::string error;
        const std::string ours = BackupFolder::DefaultFolder(error);
        // The expected path is asked of Qt under the same environment rather than written out, so
        // odd values such as a relative path must be treated the way Qt treats them.
        const std::string qt =
            QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() +
            "/backups";
        EXPECT_EQ(ours, qt) << c.name << ": " << error;
    }
}

TEST(BackupFolder, NamesCarryUnitAndTime)
{
    // Noon on 18 December 2026 in the machine's own time zone.
    std::tm local{};
    // Years count from 1900 and months from zero: 126 is 2026 and 11 is December.
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 18;
    local.tm_hour = 12;
    local.tm_min = 4;
    local.tm_sec = 5;
    // Lets mktime find out whether daylight saving applies, so the hour in the name is 12 in
    // whatever zone the test runs.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    EXPECT_EQ(BackupFolder::FileName(2, 305, when), "draxo-2-305-20261218-120405.zrv");
    // The last argument becomes a suffix that tells apart backups of one unit made in the same
    // second.
    EXPECT_EQ(BackupFolder::FileName(2, 305, when, 3), "draxo-2-305-20261218-120405-3.zrv");

    struct SCase
    {
        const char* name;
        bool ok;
        int group;
        int unit;
        const char* date;
    };
    // Group 15 and unit 4095 still pass, 16 and 4096 do not. A suffix of 1 is refused, since
    // numbering starts at 2, and so are leading zeros, anything after the extension, a short date,
    // a missing number, month 13, day 0 and hour 25. A name is accepted only in the exact form
    // FileName would write.
    const SCase cases[] = {
        {"draxo-2-305-20261218-120405.zrv", true, 2, 305, "2026-12-18 12:04:05"},
        {"draxo-15-4095-20261218-120405-12.zrv", true, 15, 4095, "2026-12-18 12:04:05"},
        {"draxo-16-1-20261218-120405.zrv", false, 0, 0, ""},
        {"draxo-1-4096-20261218-120405.zrv", false, 0, 0, ""},
        {"draxo-1-1-20261218-120405-1.zrv", false, 0, 0, ""},
        {"draxo-1-1-20261218-120405.zrv.tmp", false, 0, 0, ""},
        {"draxo-1-1-2026121-120405.zrv", false, 0, 0, ""},
        {"draxo--1-20261218-120405.zrv", false, 0, 0, ""},
        {"draxo-01-1-20261218-120405.zrv", false, 0, 0, ""},
        {"draxo-1-001-20261218-120405.zrv", false, 0, 0, ""},
        {"draxo-1-1-20261218-120405-02.zrv", false, 0, 0, ""},
        {"draxo-1-1-20261318-120405.zrv", false, 0, 0, ""},
        {"draxo-1-1-20261200-120405.zrv", false, 0, 0, ""},
        {"draxo-1-1-20261218-250405.zrv", false, 0, 0, ""},
        {"project.zrv", false, 0, 0, ""},
    };
    for (const SCase& c : cases)
    {
        SBackupEntry entry;
        EXPECT_EQ(BackupFolder::ParseFileName(c.name, entry), c.ok) << c.name;
        // For a refused name the contents of the entry are not checked.
        if (c.ok)
        {
            EXPECT_EQ(entry.nGroup, c.group) << c.name;
            EXPECT_EQ(entry.nUnit, c.unit) << c.name;
            EXPECT_EQ(entry.strDate, c.date) << c.name;
        }
    }
}

TEST(BackupFolder, KeepsTheNewestFiftyOfEachUnit)
{
    CTempDir folder;
    // 53 of unit 1,1 over three days (one twice in one second), 2 of unit 2,5, and a file of the
    // user's own.
    // Written in the order of their names, an hour apart.
    std::vector<std::string> ours;
    for (int i = 0; i < 52; ++i)
    {
        // Twenty names a day from the 15th: i = 0 gives 20261215-000000 and i = 51 gives
        // 20261217-110200. The minutes only add variety; the hour alone keeps the names in order.
        const std::string name =
            StrFormat("draxo-1-1-2026121%d-%02d%02d00.zrv", 5 + i / 20, i % 20, i % 7);
        ours.push_back(name);
        // Ages run from 100 hours down to 49, so ours[0] is the oldest by write time as well as by
        // name.
        TouchAged(folder.File(name), std::chrono::hours(100 - i));
    }
    TouchAged(folder.File("draxo-1-1-20261217-190600-2.zrv"), std::chrono::hours(1)); // the newest
    TouchAged(folder.File("draxo-2-5-20261201-000000.zrv"), std::chrono::hours(3));
    TouchAged(folder.File("draxo-2-5-20261202-000000.zrv"), std::chrono::hours(2));
    Touch(folder.File("my project.zrv"));

    // 52 + 1 files of unit 1,1 less the 50 kept by default makes 3 removed, and those are ours[0]
    // to ours[2].
    EXPECT_EQ(BackupFolder::Prune(folder.Path(), 1, 1), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(std::filesystem::exists(folder.File(ours[i]))) << ours[i];
    for (std::size_t i = 3; i < ours.size(); ++i)
        EXPECT_TRUE(std::filesystem::exists(folder.File(ours[i]))) << ours[i];
    EXPECT_TRUE(std::filesystem::exists(folder.File("draxo-1-1-20261217-190600-2.zrv")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("draxo-2-5-20261201-000000.zrv")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("my project.zrv")));
    // Exactly 50 are left, so a second run finds nothing to do.
    EXPECT_EQ(BackupFolder::Prune(folder.Path(), 1, 1), 0);
    // An explicit keep of one leaves the newer of the two files of unit 2,5.
    EXPECT_EQ(BackupFolder::Prune(folder.Path(), 2, 5, 1), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.File("draxo-2-5-20261201-000000.zrv")));
}

// A clock that once ran ahead leaves names dated in the future; what was written last still stays,
// and only our own regular files are ever counted or removed.
TEST(BackupFolder, PruningGoesByWriteTimeAndTouchesOnlyItsOwnFiles)
{
    CTempDir folder;
    CTempDir elsewhere;
    std::vector<std::string> future;
    for (int i = 0; i < 5; ++i)
    {
        future.push_back(folder.File(StrFormat("draxo-1-1-2031010%d-120000.zrv", i + 1)));
        // The later the date in the name, the older the file: 20310101 was written 10 hours ago,
        // 20310105 14 hours ago. Pruning by name would keep the wrong ones.
        TouchAged(future.back(), std::chrono::hours(10 + i));
    }
    const std::string older = folder.File("draxo-1-1-20261218-080000.zrv");
    TouchAged(older, std::chrono::hours(50));
    const std::string justWritten = folder.File("draxo-1-1-20261218-120000.zrv");
    TouchAged(justWritten, std::chrono::seconds(0));
    // Look-alikes and links: never counted, never removed.
    const std::vector<std::string> foreign = {
        folder.File("draxo-01-001-20200101-000000.zrv"),
        folder.File("draxo-1-1-20201301-000000.zrv"),
        folder.File("draxo-1-1-20200101-000000-02.zrv"),
        folder.File("Draxo-1-1-20200101-000000.zrv"),
    };
    // Older than every real backup here, so they would be the first to go if they were counted.
    for (const std::string& path : foreign)
        TouchAged(path, std::chrono::hours(1000));
    const std::string target = elsewhere.File("precious.zrv");
    TouchAged(target, std::chrono::hours(2000));
    // The link and the directory below have valid names, so it is their type that must keep them
    // out, not the spelling.
    const std::string link = folder.File("draxo-1-1-20200101-000000.zrv");
    std::filesystem::create_symlink(target, link);
    std::filesystem::create_directory(folder.File("draxo-1-1-20200102-000000.zrv"));

    // Seven files count: five future ones, older and justWritten. Keeping three leaves
    // justWritten, future[0] and future[1], and removes the other four.
    EXPECT_EQ(BackupFolder::Prune(folder.Path(), 1, 1, 3, justWritten), 4);
    EXPECT_TRUE(std::filesystem::exists(justWritten));
    EXPECT_TRUE(std::filesystem::exists(future[0]));
    EXPECT_TRUE(std::filesystem::exists(future[1]));
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(std::filesystem::exists(future[i])) << future[i];
    EXPECT_FALSE(std::filesystem::exists(older));
    for (const std::string& path : foreign)
        EXPECT_TRUE(std::filesystem::exists(path)) << path;
    // is_symlink looks at the link itself; its target is checked separately, as removing through
    // the link would harm a file outside the folder.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(std::filesystem::exists(target));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("draxo-1-1-20200102-000000.zrv")));

    // Even a keep of one never takes the file just written, whatever the dates in the names say.
    EXPECT_EQ(BackupFolder::Prune(folder.Path(), 1, 1, 1, justWritten), 2);
    EXPECT_TRUE(std::filesystem::exists(justWritten));
    // Listing passes over the same look-alikes, link and directory, so one entry remains.
    const std::vector<SBackupEntry> left = BackupFolder::List(folder.Path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].strPath, justWritten);
}

TEST(BackupFolder, ListsNewestFirstWithProgramsAndSize)
{
    CTempDir folder;
    theApp.ResetProject();
    BuildProject();
    // Taken before the reset below, which empties the project that the listing is compared with.
    const std::vector<std::uint8_t> project = ProjectBytes();
    const int programs = theApp.m_programs.GetCount();
    theApp.ResetProject();
    Touch(folder.File("draxo-3-7-20261218-090000.zrv"),
          std::string(project.begin(), project.end()));
    // A valid name with unreadable contents is still listed, with -1 in place of the program
    // count.
    Touch(folder.File("draxo-1-1-20261218-090000-2.zrv"), "not a project");
    Touch(folder.File("draxo-1-1-20261101-235959.zrv"), "");
    Touch(folder.File("notes.txt"));

    const std::vector<SBackupEntry> list = BackupFolder::List(folder.Path());
    ASSERT_EQ(list.size(), 3u);
    // The list goes by the time in the name, unlike pruning: the November file was written last
    // and still comes last. Within the same second the one with suffix 2 comes first.
    EXPECT_EQ(list[0].strFileName, "draxo-1-1-20261218-090000-2.zrv");
    EXPECT_EQ(list[0].nPrograms, -1);
    EXPECT_EQ(list[1].strFileName, "draxo-3-7-20261218-090000.zrv");
    EXPECT_EQ(list[1].nGroup, 3);
    EXPECT_EQ(list[1].nUnit, 7);
    EXPECT_EQ(list[1].strDate, "2026-12-18 09:00:00");
    EXPECT_EQ(list[1].nPrograms, programs);
    EXPECT_EQ(list[1].nFileSize, project.size());
    EXPECT_EQ(list[2].strFileName, "draxo-1-1-20261101-235959.zrv");
    EXPECT_EQ(list[2].nFileSize, 0u);
    // A folder that does not exist gives an empty list.
    EXPECT_TRUE(BackupFolder::List(folder.File("missing")).empty());
}

TEST(BackupFolder, NewPathsNeverReplaceABackup)
{
    CTempDir folder;
    const std::time_t when = std::time(nullptr);
    const std::string first = BackupFolder::NewBackupPath(folder.Path(), 1, 1, when);
    // The file has to exist for the next call to see the name as taken; with the same time it then
    // gets suffix 2.
    Touch(first);
    const std::string second = BackupFolder::NewBackupPath(folder.Path(), 1, 1, when);
    EXPECT_NE(first, second);
    EXPECT_EQ(std::filesystem::path(second).filename().string(),
              BackupFolder::FileName(1, 1, when, 2));

    std::string error;
    // Neither a nor b exists yet, so both levels have to be created.
    EXPECT_TRUE(BackupFolder::EnsureFolder(folder.File("a/b"), error)) << error;
    Touch(folder.File("plain"));
    // A regular file stands where the folder should be; the error must name its path.
    EXPECT_FALSE(BackupFolder::EnsureFolder(folder.File("plain"), error));
    EXPECT_NE(error.find(folder.File("plain")), std::string::npos) << error;
}
