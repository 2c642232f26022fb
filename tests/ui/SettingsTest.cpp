// Settings in a private settings file: the project folder, the window placement behind the
// "DateTime" gate, the recent files, and where the window comes up from what was stored.

#include "AppSettings.h"
#include "MemoryProfileStore.h"
#include "PathUtil.h"
#include "RecentFileList.h"
#include "ShellFixture.h"
#include "WindowPlacement.h"

#if __has_include("PanelLink.h")
// Defined only if the header is found. An undefined name counts as 0 in #if, so the check at the
// end of the file drops out without it.
#define ZORVE_TEST_HAVE_PANEL_LINK 1
#endif

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <filesystem>
#include <fstream>

using namespace zorve::test;

namespace
{
// Builds a filled-in placement. maxY differs from the other three corner values, so a round trip
// that loses it or mixes it up with them shows. A default SWindowPlacement() stands for one that
// was never stored.
SWindowPlacement Placement(int showCmd, SRect normal)
{
    SWindowPlacement p;
    p.length = WINDOWPLACEMENT_LENGTH;
    p.showCmd = showCmd;
    p.minX = p.minY = p.maxX = -1;
    p.maxY = -7;
    p.normal = normal;
    return p;
}

// One row of the table below. The name becomes part of the test's name, so it has to be unique and
// made of letters and digits.
struct UsableCase
{
    const char* name;
    SWindowPlacement placement;
    bool usable;
};

class PlacementUsableTest : public ::testing::TestWithParam<UsableCase>
{
};

TEST_P(PlacementUsableTest, OnlyAWindowTheUserCanReachIsRestored)
{
    // Rectangles are left, top, right, bottom in desktop coordinates: the second screen joins the
    // first at x = 1280 and is taller, 1024 against 800.
    const std::vector<SRect> screens = {{0, 0, 1280, 800}, {1280, 0, 2560, 1024}};
    EXPECT_EQ(IsPlacementUsable(GetParam().placement, screens), GetParam().usable);
}

// Overlapping a screen is not enough; the title bar must be within reach. {1100, 700, 2000, 1600}
// hangs off the bottom, but its top edge at 700 lies on both screens, so it passes. {100, -600,
// 900, 10} shows only its lowest 10 pixels, and {-790, 100, 10, 700} only a strip 10 wide, so both
// are refused. A minimized or hidden state is refused even with a good rectangle.
INSTANTIATE_TEST_SUITE_P(
    Placements, PlacementUsableTest,
    ::testing::Values(
        UsableCase{"Normal", Placement(SW_SHOWNORMAL, {100, 100, 900, 700}), true},
        UsableCase{"Maximized", Placement(SW_SHOWMAXIMIZED, {100, 100, 900, 700}), true},
        UsableCase{"OnTheSecondScreen", Placement(SW_SHOWNORMAL, {1500, 50, 2200, 600}), true},
        UsableCase{"MostlyOffButTitleReachable", Placement(SW_SHOWNORMAL, {1100, 700, 2000, 1600}),
                   true},
        UsableCase{"NeverStored", SWindowPlacement(), false},
        UsableCase{"Empty", Placement(SW_SHOWNORMAL, {0, 0, 0, 0}), false},
        UsableCase{"Tiny", Placement(SW_SHOWNORMAL, {10, 10, 40, 30}), false},
        UsableCase{"Minimized", Placement(SW_SHOWMINIMIZED, {100, 100, 900, 700}), false},
        UsableCase{"Hidden", Placement(SW_HIDE, {100, 100, 900, 700}), false},
        UsableCase{"FarOffScreen", Placement(SW_SHOWNORMAL, {20000, 20000, 20800, 20600}), false},
        UsableCase{"TitleAboveTheScreens", Placement(SW_SHOWNORMAL, {100, -600, 900, 10}), false},
        UsableCase{"OnlyASliverAtTheLeft", Placement(SW_SHOWNORMAL, {-790, 100, 10, 700}), false}),
    [](const auto& info) { return std::string(info.param.name); });

class SettingsFileTest : public ::testing::Test
{
protected:
    // Passes the test's own documents folder to Load(), so the result does not depend on the
    // machine's user folders.
    CAppSettings::SFolders Folders() const { return {m_dir.File("Documents")}; }

    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.File("cwd"));
        std::filesystem::create_directories(m_dir.File("Documents"));
        // theApp outlives the single test, so the folder is cleared before and after each one.
        theApp.m_strProjectFolder.clear();
    }
    void TearDown() override { theApp.m_strProjectFolder.clear(); }

    // Every file and folder below the test's folder.
    std::vector<std::string> Tree() const
    {
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.Path()))
            all.push_back(entry.path().string());
        // Directory iteration has no fixed order; sorting lets two snapshots be compared with ==.
        std::sort(all.begin(), all.end());
        return all;
    }

    // Has to stay ahead of m_store: members are initialized in declaration order, and the store's
    // path is built from this folder.
    CTempDir m_dir;
    CQSettingsProfileStore m_store{m_dir.File("DRAXO/1.0.conf")};
};

TEST_F(SettingsFileTest, TheProjectFolderIsTheStoredOneElseTheDocumentsFolderAndNothingIsMade)
{
    struct SCase
    {
        const char* what;
        std::string stored;    // "PathToProjectFolder"/"Path", empty: none
        std::string documents; // the user's documents folder
        std::string expected;
    };
    const std::string cwd = m_dir.File("cwd");
    // The documents folder gains a trailing slash, while a stored folder is expected back exactly
    // as stored. "Dokumente" is not created by SetUp(), so the second case proves that a folder
    // not there yet is still accepted.
    const std::vector<SCase> cases = {
        {"first start", "", m_dir.File("Documents"), m_dir.File("Documents") + "/"},
        {"documents folder not made yet", "", m_dir.File("Dokumente"), m_dir.File("Dokumente") + "/"},
        {"a stored folder", m_dir.File("plant/"), m_dir.File("Documents"), m_dir.File("plant/")},
        {"a stored folder under a file", m_dir.File("a-file/Project/"), m_dir.File("Documents"),
         m_dir.File("a-file/Project/")},
    };
    // A plain file where the last case wants a parent folder, so "a-file/Project/" cannot exist.
    // It is made before the first snapshot and so is not taken for something Load() created.
    std::ofstream(m_dir.File("a-file")) << "x";
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this the result of the case before could pass for the result of this one.
        theApp.m_strProjectFolder.clear();
        CMemoryProfileStore store;
        if (!c.stored.empty())
            store.WriteProfileString("PathToProjectFolder", "Path", c.stored);
        const std::vector<std::string> before = Tree();
        // Started from "cwd": no Project folder may appear there (or anywhere).
        const std::filesystem::path started = std::filesystem::current_path();
        // The working directory belongs to the whole process, so it is switched just around Load()
        // and put back before the checks.
        std::filesystem::current_path(cwd);
        CAppSettings settings;
        settings.Load(store, {c.documents});
        std::filesystem::current_path(started);
        EXPECT_EQ(theApp.m_strProjectFolder, c.expected);
        EXPECT_FALSE(settings.HasPlacement());
        // Equal snapshots mean that loading created no file or folder, not even the missing
        // documents folder.
        EXPECT_EQ(Tree(), before);
    }
}

TEST(NearestExistingFolderTest, AFolderNotMadeYetStartsTheDialogsInItsNearestParent)
{
    CTempDir dir;
    std::filesystem::create_directories(dir.File("a/b"));
    std::ofstream(dir.File("a/file")) << "x";
    EXPECT_EQ(NearestExistingFolder(dir.File("a/b")), dir.File("a/b"));
    // A trailing slash is dropped from the result, even when the folder itself exists.
    EXPECT_EQ(NearestExistingFolder(dir.File("a/b/")), dir.File("a/b"));
    EXPECT_EQ(NearestExistingFolder(dir.File("a/b/c/d/")), dir.File("a/b"));
    // "a/file" exists but is no folder, so the search goes on up to "a".
    EXPECT_EQ(NearestExistingFolder(dir.File("a/file/x")), dir.File("a"));
    EXPECT_EQ(NearestExistingFolder(""), "");
    // Looking for the folder must not create the missing levels on the way.
    EXPECT_FALSE(std::filesystem::exists(dir.File("a/b/c")));
}

TEST_F(SettingsFileTest, WhatASaveStoresComesBackAtTheNextStart)
{
    theApp.m_strProjectFolder = m_dir.File("projects/");
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so tm_mon = 2 is March and the stored text
    // starts with "03-05-2004".
    when.tm_year = 2004 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    SWindowPlacement stored = Placement(SW_SHOWNORMAL, {120, 80, 1020, 780});
    // The test treats the geometry as opaque text that must come back unchanged.
    stored.geometry = "AdnQywADAAA=";
    ASSERT_TRUE(CAppSettings().Save(m_store, when, stored));
    EXPECT_EQ(m_store.GetProfileString("LastUsedDateTime", "DateTime"), "03-05-2004,09:07");
    EXPECT_EQ(m_store.GetProfileInt("WindowPlacement", "NormalRight", 0), 1020);

    // Emptied so that the folder checked at the end can only have come from Load().
    theApp.m_strProjectFolder.clear();
    // A second store object on the same file plays the part of the next start.
    CQSettingsProfileStore reopened(m_dir.File("DRAXO/1.0.conf"));
    CAppSettings settings;
    settings.Load(reopened, Folders());
    ASSERT_TRUE(settings.HasPlacement());
    const SWindowPlacement& back = settings.Placement();
    EXPECT_EQ(back.length, stored.length);
    EXPECT_EQ(back.showCmd, stored.showCmd);
    EXPECT_EQ(back.maxY, -7); // the eleventh value has an entry of its own
    EXPECT_EQ(back.normal.left, 120);
    EXPECT_EQ(back.normal.top, 80);
    EXPECT_EQ(back.normal.right, 1020);
    EXPECT_EQ(back.normal.bottom, 780);
    EXPECT_EQ(back.geometry, stored.geometry);
    EXPECT_EQ(theApp.m_strProjectFolder, m_dir.File("projects/"));
}

TEST_F(SettingsFileTest, APlacementWithoutTheDateOfASaveIsNotRead)
{
    // Writes a plausible placement by hand but leaves out "LastUsedDateTime", which a real save
    // writes along with it. That entry decides whether the placement is read.
    m_store.WriteProfileInt("WindowPlacement", "Length", WINDOWPLACEMENT_LENGTH);
    m_store.WriteProfileInt("WindowPlacement", "ShowState", SW_SHOWNORMAL);
    m_store.WriteProfileInt("WindowPlacement", "NormalRight", 800);
    m_store.WriteProfileInt("WindowPlacement", "NormalBottom", 600);
    CAppSettings settings;
    settings.Load(m_store, Folders());
    EXPECT_FALSE(settings.HasPlacement());
    // Still the default 0 and not the stored 800: the values are skipped altogether, not read and
    // then rejected.
    EXPECT_EQ(settings.Placement().normal.right, 0);
}

TEST(RecentFileListTest, KeepsTheFourNewestOnceEachAndSurvivesARestart)
{
    CTempDir dir;
    CQSettingsProfileStore store(dir.File("recent.conf"));
    CRecentFileList list;
    for (const char* path :
         {"/p/a.zrv", "/p/b.zrv", "/p/c.zrv", "/p/d.zrv", "/p/e.zrv", "/p/c.zrv"})
        list.Add(path);
    // Newest first. Adding e to d, c, b, a pushes a out and gives e, d, c, b; adding c again moves
    // it to the front without a second entry.
    const std::vector<std::string> expected = {"/p/c.zrv", "/p/e.zrv", "/p/d.zrv", "/p/b.zrv"};
    EXPECT_EQ(list.Files(), expected);
    list.WriteList(store);

    list.Remove("/p/e.zrv");
    // Writes three files over a stored list of four. The old fourth entry has to go, or b would be
    // read back twice.
    list.WriteList(store);
    CRecentFileList again;
    again.ReadList(store);
    const std::vector<std::string> afterRemove = {"/p/c.zrv", "/p/d.zrv", "/p/b.zrv"};
    EXPECT_EQ(again.Files(), afterRemove);
}

// --- where the window comes up ---

class WindowPlacementTest : public ShellFixture
{
protected:
    // Saves the placement together with a date, so that the next LoadSettings() gets past the date
    // gate. The ASSERT leaves only this helper, not the test that called it.
    void StorePlacement(const SWindowPlacement& placement)
    {
        std::tm now{};
        now.tm_year = 126;
        ASSERT_TRUE(CAppSettings().Save(*m_store, now, placement));
    }
    QRect Screen() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(WindowPlacementTest, FirstStartComesUpMaximizedOnTheScreen)
{
    m_frame->LoadSettings();
    m_frame->ShowWithPlacement();
    EXPECT_TRUE(m_frame->isVisible());
    EXPECT_TRUE(m_frame->isMaximized());
    // The normal geometry is what the window returns to when it is no longer maximized, so that
    // has to be on the screen as well.
    EXPECT_TRUE(Screen().intersects(m_frame->normalGeometry()));
}

TEST_F(WindowPlacementTest, UnusablePlacementsComeUpMaximizedOnTheScreen)
{
    for (const SWindowPlacement& bad :
         {Placement(SW_SHOWNORMAL, {20000, 20000, 20800, 20600}),
          Placement(SW_SHOWMINIMIZED, {10, 10, 600, 400}), SWindowPlacement()})
    {
        // Each round overwrites the placement of the one before. As a date is stored too, it is
        // the check of the placement itself that turns these down.
        StorePlacement(bad);
        // A new frame per case, so that no window state carries over from the last one.
        auto frame = std::make_unique<CMainFrame>();
        frame->LoadSettings();
        frame->ShowWithPlacement();
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->isMinimized());
        EXPECT_TRUE(frame->isMaximized()) << bad.normal.left << " show " << bad.showCmd;
        EXPECT_TRUE(Screen().intersects(frame->normalGeometry()));
    }
}

TEST_F(WindowPlacementTest, ARestoredWindowComesBackWhereItWasSaved)
{
    const QRect screen = Screen();
    // Half the screen's size and set in from its corner, so it can be confused neither with a
    // maximized window nor with one at the screen's origin.
    const QRect where(screen.left() + 40, screen.top() + 30, screen.width() / 2,
                      screen.height() / 2);
    m_frame->setGeometry(where);
    m_frame->show();
    // The window may not go below its minimum size; what it took is what must come back.
    const QRect shown = m_frame->geometry();
    // The project has no file name yet, so the save asks the chooser, which returns this path.
    // Saving the project is also what writes the window's placement.
    m_saveAnswer = QString::fromStdString(m_dir.File("placed.zrv"));
    m_frame->OnCommand(ID_FILE_SAVE);
    ASSERT_FALSE(m_store->GetProfileString("LastUsedDateTime", "DateTime").empty());
    EXPECT_EQ(m_store->GetProfileInt("WindowPlacement", "ShowState", 0), SW_SHOWNORMAL);

    // Built while the first frame still exists; the two share the settings store, through which
    // the placement travels.
    CMainFrame next;
    next.LoadSettings();
    next.ShowWithPlacement();
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.geometry(), shown);
}

TEST_F(WindowPlacementTest, SettingsAreWrittenOnlyWhenAProjectIsSaved)
{
    m_frame->LoadSettings();
    m_frame->ShowWithPlacement();
    m_openAnswer = QString::fromStdString(ExampleProject());
    m_frame->OnCommand(ID_FILE_OPEN);
    ASSERT_EQ(m_frame->Document().GetTitle(), "example.zrv");
    // Loading the settings, showing the window and opening a project must all leave the store
    // without a date.
    EXPECT_TRUE(m_store->GetProfileString("LastUsedDateTime", "DateTime").empty());

    m_saveAnswer = QString::fromStdString(m_dir.File("copy.zrv"));
    m_frame->OnCommand(ID_FILE_SAVE_AS);
    EXPECT_FALSE(m_store->GetProfileString("LastUsedDateTime", "DateTime").empty());
    // Nothing was stored at the start, so the window came up maximized, and that is the state
    // saved.
    EXPECT_EQ(m_store->GetProfileInt("WindowPlacement", "ShowState", 0), SW_SHOWMAXIMIZED);
    // The folder of the file just saved, with a trailing slash, becomes the stored project folder.
    EXPECT_EQ(m_store->GetProfileString("PathToProjectFolder", "Path"), m_dir.Path() + "/");
#if ZORVE_TEST_HAVE_PANEL_LINK
    // The link's communication settings go with them.
    EXPECT_NE(m_store->GetProfileInt("COM Settings", "CIPort", 0), 0);
#endif
}
} // namespace
