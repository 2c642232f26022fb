// Saving on Windows never destroys the previous file either: the new one is written beside it and
// replaces it (ReplaceFileW, or a write-through move) only when it is complete; names are UTF-16.

#include "FileTestSupport.h"
#include "MessageService.h"
#include "ProjectBuilders.h"
#include "TextUtil.h"
#include "file/AtomicFile.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

#include <gmock/gmock.h>

#include <windows.h>

using filetest::AppFixture;
using ::testing::ElementsAre;

namespace
{
// Saves a one-program project on Windows and checks the file, the folder listing and the reported
// message. SetUp starts from a modified project with an older path, as a successful save must
// clear the modified flag and a refused one must leave it. The tests go through replacing a file,
// refused targets, leftovers of other writers and names beyond the ANSI code page.
class AtomicSaveWin32 : public AppFixture
{
protected:
    void SetUp() override
    {
        // Must come first, because the base clears the project and path filled in below.
        AppFixture::SetUp();
        filetest::AddProgram(filetest::MakeProgram(1, "abc"));
        theApp.m_bModified = 1;
        theApp.m_strProjectPath = "C:\\previous.zrv";
    }
};

std::filesystem::path Utf8Path(const std::string& utf8)
{
    // A std::string given to path would be read in the ANSI code page; char8_t text is taken as
    // UTF-8 and converted to UTF-16.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}
} // namespace

TEST_F(AtomicSaveWin32, ReplacesTheOldFileWholeAndLeavesNothingElse)
{
    const std::string path = m_folder.File("p.zrv");
    filetest::WriteText(path, "an older, longer file than the project that replaces it ...");
    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    EXPECT_EQ(filetest::ReadBytes(path), CProjectFile::Encode());
    EXPECT_THAT(m_folder.Names(), ElementsAre("p.zrv"));
    EXPECT_EQ(theApp.m_bModified, 0);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(AtomicSaveWin32, TargetsThatCannotBeWrittenAreReportedAndKept)
{
    struct Case
    {
        const char* what;
        std::string target;
        // The expected wording is that of the C error texts, not of Windows' own system messages.
        const char* reason;
    };
    std::filesystem::create_directory(m_folder.File("folder.zrv"));
    const std::string readOnly = m_folder.File("ro.zrv");
    filetest::WriteText(readOnly, "OLD");
    ASSERT_TRUE(::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    const Case cases[] = {
        {"folder missing", m_folder.File("none\\p.zrv"), "No such file or directory"},
        {"target is a folder", m_folder.File("folder.zrv"), "Is a directory"},
        {"write-protected file", readOnly, "Permission denied"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case expects exactly one message, so the earlier one is dropped.
        m_messages.Clear();
        CProjectFile file;
        EXPECT_FALSE(file.Save(c.target));
        EXPECT_EQ(theApp.m_bModified, 1);
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, StrFormat(FileText::UnableToSave, c.target.c_str(), c.reason));
    }
    ::SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(filetest::ReadText(readOnly), "OLD");
    std::vector<std::string> names = m_folder.Names();
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre("folder.zrv", "ro.zrv"));
}

TEST_F(AtomicSaveWin32, LeftoverOfAWriterThatIsGoneIsRemovedOthersStay)
{
    const std::string path = m_folder.File("p.zrv");
    // Process numbers are multiples of four: this one is no process.
    const std::string gone = m_folder.File(".p.zrv.999999997.0000abcd.tmp");
    // This process is certainly alive, so its number stands for a save still in progress.
    const std::string ownLive = m_folder.File(".p.zrv." + std::to_string(::GetCurrentProcessId()) + ".12345678.tmp");
    const std::string other = m_folder.File(".q.zrv.999999997.0000abcd.tmp");
    // All three exist before the save and differ in one respect each: gone has a dead writer,
    // ownLive a live one, and other belongs to a different target.
    for (const std::string& name : {gone, ownLive, other})
        filetest::WriteText(name, "left behind");
    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    EXPECT_FALSE(std::filesystem::exists(gone));
    EXPECT_TRUE(std::filesystem::exists(ownLive)) << "a save of this process may be under way";
    EXPECT_TRUE(std::filesystem::exists(other)) << "another file's leftover is not ours to remove";
}

TEST_F(AtomicSaveWin32, NamesOutsideTheAnsiCodePageSave)
{
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the "e" would become part of it.
    const std::string name = "Gr\xC3\xBC\xC3\x9F" "e-\xCE\xA9-\xE6\x97\xA5.zrv"; // "Grüße-Ω-日.zrv"
    // Joined as text: the program's names are UTF-8, never the ANSI code page's.
    const std::string path = m_folder.Path() + "\\" + name;
    // ReplaceFileW needs an existing target, so creating and replacing are both tried.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round == 0 ? "a new file" : "over the existing one");
        CProjectFile file;
        ASSERT_TRUE(file.Save(path)) << file.Error();
    }
    // Looks the file up by its UTF-16 name; a name garbled by the code page would not be found
    // here.
    const std::filesystem::path wide = std::filesystem::path(m_folder.Path()) / Utf8Path(name);
    ASSERT_TRUE(std::filesystem::exists(wide));
    EXPECT_EQ(std::filesystem::file_size(wide), CProjectFile::Encode().size());
    // Counts entries instead of calling Names(), whose string() converts to the ANSI code page and
    // can fail on these characters.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.Path()),
                            std::filesystem::directory_iterator()),
              1);
}
