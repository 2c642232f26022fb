// Saving never destroys the previous file, and a failed save is reported as one.

#include "FileTestSupport.h"
#include "MessageService.h"
#include "ProjectBuilders.h"
#include "TextUtil.h"
#include "file/AtomicFile.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <csignal>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using filetest::AppFixture;
using ::testing::ElementsAre;

namespace
{
// Saves a one-program project through CProjectFile and checks what is then on disk and in theApp,
// both when the save works and when it is refused. SetUp marks the project modified and gives it
// an older path, so a test can tell whether a save touched them; ExpectFailedSave holds the checks
// shared by refused saves. Listings of the private folder show that no temporary file stayed
// behind. The AtomicSaveModes tests run once with unnamed and once with named temporaries, using a
// static switch in CAtomicFile that TearDown puts back.
class AtomicSave : public AppFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it resets the project and clears the path, which would undo the
        // lines below.
        AppFixture::SetUp();
        filetest::AddProgram(filetest::MakeProgram(1, "abc"));
        // A successful save leaves 0 and the target path here, so these two values show whether a
        // failed one changed them.
        theApp.m_bModified = 1;
        theApp.m_strProjectPath = "/previous.zrv";
    }

    // A failed save: false, the target as it was, no temporary file, one stop message.
    void ExpectFailedSave(const std::string& target, const std::string& reason)
    {
        CProjectFile file;
        EXPECT_FALSE(file.Save(target));
        EXPECT_EQ(theApp.m_bModified, 1);
        EXPECT_EQ(theApp.m_strProjectPath, "/previous.zrv");
        // Messages add up until m_messages.Clear(), so a test that calls this twice must clear in
        // between. The assertion stops here on a wrong count because the next lines read the last
        // message.
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(m_messages.Last().text,
                  StrFormat(FileText::UnableToSave, target.c_str(), reason.c_str()));
        // The same text has to reach the message box, theApp and the CProjectFile object.
        EXPECT_EQ(theApp.m_strLastError, m_messages.Last().text);
        EXPECT_EQ(file.Error(), m_messages.Last().text);
        EXPECT_EQ(m_progress.Events().back(), "close");
    }
};
} // namespace

TEST_F(AtomicSave, ReplacesTheOldFileWholeAndKeepsItsPermissions)
{
    const std::string path = m_folder.File("p.zrv");
    filetest::WriteText(path, "an older, longer file than the project that replaces it ...");
    // 0640 differs from the 0644 a new file gets under the common umask 022, so a replacement with
    // default permissions would be noticed.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    // Encode runs again after the save, so the comparison also needs the encoding not to depend on
    // the modified flag or the path, which the save has just changed.
    EXPECT_EQ(filetest::ReadBytes(path), CProjectFile::Encode());
    EXPECT_THAT(m_folder.Names(), ElementsAre("p.zrv"));
    struct stat st
    {
    };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(theApp.m_bModified, 0);
    EXPECT_EQ(theApp.m_strProjectPath, path);
    EXPECT_EQ(m_messages.Count(), 0u);
}

TEST_F(AtomicSave, FailedWriteLeavesTheOldFileUntouched)
{
    const std::string path = m_folder.File("p.zrv");
    filetest::WriteText(path, "OLD");
    {
        // The project is 123 + 29 bytes; the disk takes only 64.
        filetest::CFileSizeLimit limit(64);
        // The file head and attribute image alone take 121 bytes, so writing crosses the 64-byte
        // limit and fails with EFBIG, whose text is the reason. The limit holds for the whole
        // process, hence the narrow block around it.
        ExpectFailedSave(path, "File too large");
    }
    EXPECT_EQ(filetest::ReadText(path), "OLD");
    EXPECT_THAT(m_folder.Names(), ElementsAre("p.zrv"));
}

TEST_F(AtomicSave, TargetsThatCannotBeWrittenAreReported)
{
    struct Case
    {
        const char* what;
        std::string target;
        const char* reason;
    };
    ASSERT_EQ(mkdir(m_folder.File("folder.zrv").c_str(), 0755), 0);
    const Case cases[] = {
        {"folder missing", m_folder.File("none/p.zrv"), "No such file or directory"},
        {"target is a folder", m_folder.File("folder.zrv"), "Is a directory"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // ExpectFailedSave wants exactly one message, so the one from the previous case has to go.
        m_messages.Clear();
        ExpectFailedSave(c.target, c.reason);
    }
    EXPECT_THAT(m_folder.Names(), ElementsAre("folder.zrv"));
    // The listing above sees only the top level; this catches a file put inside the target folder.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.File("folder.zrv")));
}

TEST_F(AtomicSave, WriteProtectionIsRespected)
{
    // Root passes the permission checks, so both saves below would succeed.
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes whatever the permissions say";
    const std::string path = m_folder.File("p.zrv");
    filetest::WriteText(path, "OLD");
    // A write-protected file in a writable folder, then a writable file in a read-only folder.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Renaming needs write permission on the folder only, so a plain rename would replace this
    // 0444 file. The save has to look at the target's own permissions to refuse.
    ExpectFailedSave(path, "Permission denied");
    ASSERT_EQ(chmod(path.c_str(), 0644), 0);
    ASSERT_EQ(chmod(m_folder.Path().c_str(), 0555), 0);
    m_messages.Clear();
    // Now the file could be written but nothing can be created beside it. The save must fail
    // rather than fall back to overwriting the old file in place.
    ExpectFailedSave(path, "Permission denied");
    ASSERT_EQ(chmod(m_folder.Path().c_str(), 0755), 0);
    EXPECT_EQ(filetest::ReadText(path), "OLD");
    EXPECT_EQ(m_folder.Names().size(), 1u);
}

TEST_F(AtomicSave, SymbolicLinkStaysALinkToTheNewContent)
{
    struct Case
    {
        const char* what;
        bool existing;
    };
    for (const Case& c :
         {Case{"to an existing file", true}, Case{"to a file not there yet", false}})
    {
        SCOPED_TRACE(c.what);
        // The case text is part of both file names, so the second case cannot meet files of the
        // first.
        const std::string real = m_folder.File(std::string("real-") + c.what);
        const std::string link = m_folder.File(std::string("link-") + c.what);
        if (c.existing)
            filetest::WriteText(real, "OLD");
        // symlink does not need its target to exist; in the second case the link dangles until the
        // save creates the file.
        ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
        CProjectFile file;
        ASSERT_TRUE(file.Save(link)) << file.Error();
        // A rename onto the link's own name would have put a plain file here and left the real one
        // old.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(filetest::ReadBytes(real), CProjectFile::Encode());
        // The project keeps the path it was given, not the one the link leads to.
        EXPECT_EQ(theApp.m_strProjectPath, link);
    }
}

TEST_F(AtomicSave, PipesAndDevicesAreWrittenInPlace)
{
    // Renaming over such a target would leave a plain file where the pipe or device was (saving
    // to /dev/stdout once replaced that link in /dev).
    const std::string fifo = m_folder.File("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Held open for reading and writing, the pipe takes the save without blocking.
    const int fifoEnd = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(fifoEnd, 0);
    int ends[2];
    // Non-blocking ends make a read from an empty pipe return -1, so a save that wrote nothing
    // fails the test instead of hanging it.
    ASSERT_EQ(pipe2(ends, O_NONBLOCK), 0);
    const std::string linkToFifo = m_folder.File("link-to-pipe");
    ASSERT_EQ(symlink(fifo.c_str(), linkToFifo.c_str()), 0);
    const std::string likeStdout = m_folder.File("stdout");
    // Opening this path opens the pipe's write end again, the way /dev/stdout leads to descriptor
    // 1.
    const std::string procLink = "/proc/self/fd/" + std::to_string(ends[1]);
    ASSERT_EQ(symlink(procLink.c_str(), likeStdout.c_str()), 0);

    struct Case
    {
        const char* what;
        std::string target;
        int readEnd;
    };
    const Case cases[] = {
        {"pipe", fifo, fifoEnd},
        {"link to a pipe", linkToFifo, fifoEnd},
        {"link to a descriptor, as /dev/stdout", likeStdout, ends[0]},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProjectFile file;
        ASSERT_TRUE(file.Save(c.target)) << file.Error();
        std::string received(4096, '\0');
        // One read is enough, since the small project fits the 4096-byte buffer. It also drains
        // the pipe, which matters because the first two cases share fifoEnd: leftover bytes would
        // spoil the second comparison.
        const ssize_t n = read(c.readEnd, received.data(), received.size());
        // A failed read gives -1, which must not be cast to a huge size; it becomes an empty
        // string and fails the comparison.
        received.resize(n > 0 ? static_cast<size_t>(n) : 0);
        const ByteString bytes = CProjectFile::Encode();
        EXPECT_EQ(received, std::string(bytes.begin(), bytes.end()));
    }
    struct stat st
    {
    };
    ASSERT_EQ(stat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_TRUE(std::filesystem::is_symlink(linkToFifo));
    EXPECT_TRUE(std::filesystem::is_symlink(likeStdout));
    EXPECT_EQ(m_folder.Names().size(), 3u); // nothing left beside them
    close(fifoEnd);
    close(ends[0]);
    close(ends[1]);
}

TEST_F(AtomicSave, APipeNobodyReadsIsRefusedInsteadOfWaitedFor)
{
    const std::string fifo = m_folder.File("pipe.zrv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for writing without blocking fails with ENXIO when no reader has it open, and
    // this is that error's text. A blocking open would wait for a reader forever.
    ExpectFailedSave(fifo, "No such device or address");
}

// Both ways of making the temporary file: unnamed where the file system has them, else named.
class AtomicSaveModes : public AtomicSave, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        AtomicSave::SetUp();
        CAtomicFile::UseUnnamedTemporaries(GetParam());
    }
    void TearDown() override
    {
        // The switch is static and outlives the test, so it must not stay at false for tests that
        // do not choose a mode.
        CAtomicFile::UseUnnamedTemporaries(true);
        AtomicSave::TearDown();
    }
};

// The generator turns the parameter into the end of the test name, such as
// DiscardedFileLeavesNothingBehind/Named.
INSTANTIATE_TEST_SUITE_P(Temporaries, AtomicSaveModes, ::testing::Values(true, false),
                         [](const auto& param) { return param.param ? "Unnamed" : "Named"; });

TEST_P(AtomicSaveModes, DiscardedFileLeavesNothingBehind)
{
    const std::string path = m_folder.File("x.csv");
    {
        // Nothing completes the save before the block ends, so leaving it must discard the partial
        // file.
        CAtomicFile file(path);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("partial"));
        // An unnamed temporary file is never seen in the folder.
        EXPECT_EQ(m_folder.Names().size(), GetParam() ? 0u : 1u);
    }
    EXPECT_TRUE(m_folder.Names().empty());
}

TEST_P(AtomicSaveModes, WriterKilledDuringTheSaveLeavesNothingForLong)
{
    const std::string path = m_folder.File("p.zrv");
    filetest::WriteText(path, "OLD");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        CAtomicFile file(path);
        // SIGKILL cannot be caught and runs no destructor, so a named temporary stays in the
        // folder as after a real crash.
        if (file.Open() && file.Write(std::string(200000, 'x')))
            raise(SIGKILL);
        // Reached only if opening or writing failed. _exit keeps the child from returning into the
        // test runner and from removing the folder the parent still uses.
        _exit(1);
    }
    int status = 0;
    // Waiting also reaps the child. Until then its process number would still exist and its
    // leftover could pass for a live writer's.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Ending by signal proves that Open and Write both worked, as the other way out is _exit(1).
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(filetest::ReadText(path), "OLD");
    // A named leftover is removed by the next save of that file, also one named as earlier
    // versions named them; another file's is not touched.
    const std::string dead = std::to_string(child);
    const std::string other = m_folder.File(".q.zrv." + dead + ".0000abcd.tmp");
    filetest::WriteText(other, "of another target");
    filetest::WriteText(m_folder.File(".p.zrv.tmp" + dead + "-0-123456"), "earlier version's");
    // Unnamed: p.zrv and the two files written above, so 3. Named: the killed child's temporary as
    // well, so 4.
    EXPECT_EQ(m_folder.Names().size(), GetParam() ? 3u : 4u);
    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    EXPECT_EQ(filetest::ReadBytes(path), CProjectFile::Encode());
    std::vector<std::string> names = m_folder.Names();
    // Directory order is unspecified; after sorting, the name that starts with a dot comes before
    // "p.zrv".
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre(".q.zrv." + std::to_string(child) + ".0000abcd.tmp", "p.zrv"));
}

TEST_P(AtomicSaveModes, TemporaryOfALiveWriterIsLeftAlone)
{
    const std::string path = m_folder.File("p.zrv");
    // This process's parent is alive for sure.
    const std::string live = m_folder.File(".p.zrv." + std::to_string(getppid()) + ".12345678.tmp");
    filetest::WriteText(live, "another save in progress");
    // The one file named like a temporary of this target carries a live process number, so nothing
    // is removed.
    EXPECT_EQ(CAtomicFile::RemoveStaleTemporaries(path), 0);
    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    EXPECT_EQ(filetest::ReadText(live), "another save in progress");
}

TEST_P(AtomicSaveModes, NamesUpToTheLongestTheFolderTakesSave)
{
    // 2-byte characters so that a cut inside one would show as an invalid name.
    std::string umlauts;
    // Stops at 250 bytes, which is 125 characters; with ".zrv" the name has 254 bytes, just under
    // the usual limit of 255.
    while (umlauts.size() + 2 <= 250)
        umlauts += "\xC3\xA4";
    // A temporary name made of a 255-byte target name plus anything else would be too long, so it
    // has to be shortened for such targets.
    for (const std::string& name :
         {std::string(238, 'n'), std::string(255, 'm'), umlauts + ".zrv", std::string("a")})
    {
        SCOPED_TRACE(name.size());
        const std::string path = m_folder.File(name);
        for (int round = 0; round < 2; ++round) // a new file, then replacing it
        {
            CProjectFile file;
            ASSERT_TRUE(file.Save(path)) << file.Error();
            EXPECT_EQ(filetest::ReadBytes(path), CProjectFile::Encode());
        }
        EXPECT_THAT(m_folder.Names(), ElementsAre(name));
        // Removed so that the listing for the next name again holds a single entry.
        std::filesystem::remove(path);
    }
}

TEST_P(AtomicSaveModes, OwnerGroupAndModeOfTheReplacedFileAreKept)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const std::string path = m_folder.File("p.zrv");
    filetest::WriteText(path, "OLD");
    // chown takes bare numbers, so no such account needs to exist. Both differ from root's 0,
    // which a new file not handed over would normally show.
    ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    struct stat st
    {
    };
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 4322u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}
