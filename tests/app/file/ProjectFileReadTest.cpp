// Reading damaged, short and unusual project files: what is loaded and what the user is told.

#include "AppStrings.h"
#include "FileTestSupport.h"
#include "MessageService.h"
#include "PathUtil.h"
#include "ProjectBuilders.h"
#include "TextUtil.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

#include <cstdio>
#include <filesystem>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using filetest::AppFixture;
using Result = CProjectFile::Result;

namespace
{
// The tag with its closing zero takes 6 bytes, the version 3 and each empty text 1, so 6 + 3 + 4 =
// 13. It holds only while the four texts are empty: a plant of "kept" moves everything after it by
// 4 bytes.
constexpr size_t kHead = 13;           // "ZORVE", 0, version, four empty texts
// The system attributes take 108 bytes, their own four length bytes included, which puts the count
// at 121 and the first program record at 123.
constexpr size_t kCount = kHead + 108; // offset of the program count
constexpr size_t kFirstRecord = kCount + 2;

// Section 3 put together by hand from program records.
ByteString FileWith(const std::vector<ByteString>& records, uint32_t count)
{
    // The head and the system attributes come from theApp as it stands, so a test sets the values
    // it wants in the file before calling this, and resets theApp afterwards if it has to see them
    // come back.
    CByteWriter out;
    theApp.m_projectInfo.Write(out);
    theApp.m_sysAttr.WriteFile(out);
    // The count is given apart from the records so that a file can announce more programs than it
    // holds, as the size limit test does with 83 for 82.
    out.PutU16(count);
    for (const ByteString& record : records)
        out.PutBytes(record);
    return out.Take();
}

// The ordinary case, where the count agrees with the records.
ByteString FileWith(const std::vector<ByteString>& records)
{
    return FileWith(records, static_cast<uint32_t>(records.size()));
}

// Builds one program record whose setpoints bypass the program's own list. That is how 257 of them
// can be put into a record.
ByteString Record(uint32_t number, const std::string& name, int setPoints = 0)
{
    CProgram program;
    EXPECT_TRUE(program.SetNumber(number));
    program.SetStoredName(name);
    ByteString record = program.EncodeFile();
    // A program without setpoints ends in a two-byte count of zero. It is cut off here and written
    // again below with the wanted number, followed by the setpoints.
    record.resize(record.size() - 2); // the empty setpoint count
    CByteWriter out;
    out.PutBytes(record);
    out.PutU16(static_cast<uint32_t>(setPoints));
    // Channels run 1 to 32 and start over, while the on value counts up from 0. With the 257
    // setpoints used here it reaches 256, still below the off value of 359.
    for (int i = 0; i < setPoints; ++i)
        CSetPoint(static_cast<uint32_t>(i % 32 + 1), static_cast<uint32_t>(i), 359)
            .EncodeFile(out, false);
    return out.Take();
}

class ProjectFileRead : public AppFixture
{
protected:
    // Gives the text the user is expected to see for a damaged file: the file's name and what is
    // wrong with it.
    std::string Damaged(const std::string& name, const std::string& damage)
    {
        return StrFormat(FileText::Damaged, name.c_str(), damage.c_str());
    }
};
} // namespace

// The same two-program file is read again and again, cut at a different place each time. As long
// as the head is not whole the file is refused; from the first byte after it on, whatever was
// complete is loaded and the message names the spot.
TEST_F(ProjectFileRead, ShortFileLoadsWhatItHoldsAndSaysWhere)
{
    // The setpoints at the end of the second record let the last cut fall inside a setpoint, where
    // the first program is already complete.
    const ByteString full = FileWith({Record(1, "abc", 2), Record(2, "xyz", 1)});
    struct Case
    {
        const char* what;
        size_t size;
        Result result;
        int programs;
        std::string message; // empty: no message
    };
    // The sizes sit on the borders of the layout. Size 11 is past the tag and the version (9
    // bytes) and holds two of the four texts, so it is still refused; size 13 ends exactly with
    // the head and counts as incomplete. Size 121 lacks only the count, and 123 has the count but
    // no record, hence "1 of 2".
    const Case cases[] = {
        {"empty file", 0, Result::Refused, 0, FileText::UnableToRead},
        {"inside the tag", 3, Result::Refused, 0, FileText::UnableToRead},
        {"inside the texts", 11, Result::Refused, 0, FileText::UnableToRead},
        {"after the head", kHead, Result::Incomplete, 0,
         Damaged("cut.zrv", FileText::DamageSysAttrShort)},
        {"inside the system attributes", kHead + 60, Result::Incomplete, 0,
         Damaged("cut.zrv", FileText::DamageSysAttrShort)},
        {"before the count", kCount, Result::Incomplete, 0,
         Damaged("cut.zrv", FileText::DamageNoProgramCount)},
        {"after the count", kFirstRecord, Result::Incomplete, 0,
         Damaged("cut.zrv", StrFormat(FileText::DamageProgramShort, 1, 2))},
        {"inside the last setpoint", full.size() - 2, Result::Incomplete, 1,
         Damaged("cut.zrv", StrFormat(FileText::DamageProgramShort, 2, 2))},
        {"whole", full.size(), Result::Loaded, 2, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Reading loads into the one shared theApp, and the messages gather in the fixture, so
        // both are emptied before each case. Otherwise the counts below would include the case
        // before.
        theApp.ResetProject();
        m_messages.Clear();
        CProjectFile file;
        // The size is passed beside the pointer, so a cut needs no copy of the bytes.
        EXPECT_EQ(file.Read(full.data(), c.size, "cut.zrv"), c.result);
        EXPECT_EQ(theApp.m_programs.GetCount(), c.programs);
        if (c.message.empty())
        {
            EXPECT_EQ(m_messages.Count(), 0u);
            continue;
        }
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, c.message);
        // Only the icon bits are compared. A refusal shows a plain box, an incomplete file a
        // warning.
        EXPECT_EQ(m_messages.Last().flags & MB_ICONMASK,
                  c.result == Result::Refused ? 0u : MB_ICONWARNING);
        // The text shown is also kept in the object, but in two places: a refusal in Error(), the
        // damage of a file that was loaded in part in Problems().
        EXPECT_EQ(c.result == Result::Refused ? file.Error() : file.Problems(), c.message);
    }
}

// Values that lie completely before the cut are taken over even though the section as a whole is
// short.
TEST_F(ProjectFileRead, WhatASystemAttributesSectionCutShortStillGives)
{
    theApp.m_sysAttr.SetModZInput(2u, 4);
    const ByteString full = FileWith({});
    // Without this reset the 2 set above would still be in theApp when the reading starts, and
    // finding it afterwards would prove nothing.
    theApp.ResetProject();
    CProjectFile file;
    // The ModZ bytes (image offsets 21 .. 52) are inside, the machine offset is not.
    EXPECT_EQ(file.Read(full.data(), kHead + 53, "cut.zrv"), Result::Incomplete);
    EXPECT_EQ(theApp.m_sysAttr.GetModZInput(4), 2u);
}

TEST_F(ProjectFileRead, ForeignTagIsRefusedAndTheNextFileStillOpens)
{
    // This program belongs to the open project as well as to the file. After the refusal it is
    // gone, which the count of 0 below shows.
    filetest::AddProgram(filetest::MakeProgram(1, "abc"));
    ByteString bytes = CProjectFile::Encode();
    const std::string good = m_folder.File("good.zrv");
    filetest::WriteBytes(good, bytes);
    // One byte of the tag is changed after the good file was written, so the two files differ in
    // nothing else and the refusal can only come from the tag.
    bytes[0] = 'Q';
    const std::string foreign = m_folder.File("foreign.zrv");
    filetest::WriteBytes(foreign, bytes);
    theApp.m_strProjectPath = "/before";

    // One object opens both files, so nothing left from the refusal may get in the way of the
    // second opening.
    CProjectFile file;
    EXPECT_EQ(file.Open(foreign), Result::Refused);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, FileText::UnableToRead);
    EXPECT_EQ(m_messages.Last().flags, MB_OK);
    // The file could be opened and its content was looked at, so the old programs are dropped
    // although nothing replaces them. A file that cannot be opened at all leaves them in place, as
    // the next test shows.
    EXPECT_EQ(theApp.m_programs.GetCount(), 0);
    // The project path changes only when a file has been loaded, here with the second one.
    EXPECT_EQ(theApp.m_strProjectPath, "/before");
    // The busy window has to close on a refusal too, or it would stay on the screen.
    EXPECT_EQ(m_progress.Events().back(), "close");

    EXPECT_EQ(file.Open(good), Result::Loaded);
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(theApp.m_strProjectPath, good);
}

// Opening fails before anything is read, so the program of the current project is still there. The
// reason in the message is the system's own text for a file that does not exist.
TEST_F(ProjectFileRead, MissingFileLeavesTheProjectAlone)
{
    filetest::AddProgram(filetest::MakeProgram(1, "abc"));
    const std::string path = m_folder.File("missing.zrv");
    CProjectFile file;
    EXPECT_EQ(file.Open(path), Result::Refused);
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text,
              StrFormat(FileText::UnableToOpen, path.c_str(), "No such file or directory"));
}

TEST_F(ProjectFileRead, InputsNoProjectFileCanBeAreRefusedWithoutReadingThemWhole)
{
    const std::string tooLarge = StrFormat(
        FileText::InputTooLarge, static_cast<unsigned long long>(CProjectFile::MaxFileSize));
    const std::string sparse = m_folder.File("sparse.zrv");
    filetest::WriteText(sparse, "ZORVE");
    // The file grows to one byte over the ceiling without that much data being written. The
    // ceiling itself is still allowed, which a later test checks, so the two together fix the
    // border.
    std::filesystem::resize_file(sparse, CProjectFile::MaxFileSize + 1);
    const std::string socketPath = m_folder.File("socket.zrv");
    // Binding is enough to make the socket appear as an entry in the folder; nobody has to listen
    // on it. The path must fit into sun_path, closing zero included.
    const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
    ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    struct Case
    {
        const char* what;
        std::string path;
        std::string reason;
    };
    // The device has no length that could be asked for beforehand, so the refusal as too large has
    // to come from counting while reading. The socket is turned down for its kind.
    const Case cases[] = {
        {"file beyond the ceiling", sparse, tooLarge},
        {"endless device", "/dev/zero", tooLarge},
        {"socket", socketPath, FileText::InputNotAFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The program added next has number 1 each time, and a list still holding the one from the
        // last case would not take it a second time.
        theApp.ResetProject();
        filetest::AddProgram(filetest::MakeProgram(1, "abc"));
        m_messages.Clear();
        CProjectFile file;
        EXPECT_EQ(file.Open(c.path), Result::Refused);
        // A refusal at this stage comes before the project is touched.
        EXPECT_EQ(theApp.m_programs.GetCount(), 1);
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text,
                  StrFormat(FileText::UnableToOpen, FullPath(c.path).c_str(), c.reason.c_str()));
    }
    // Closing does not remove the socket's entry; it stays in the folder with the other files.
    close(sock);

    // A pipe nobody writes to reads as an empty file instead of waiting for a writer.
    const std::string fifo = m_folder.File("pipe.zrv");
    // The pipe is accepted as an input, so the message is the one for content that cannot be read,
    // the same as for a file of 0 bytes, and not the one for a file that cannot be opened.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    m_messages.Clear();
    CProjectFile file;
    EXPECT_EQ(file.Open(fifo), Result::Refused);
    EXPECT_EQ(m_messages.Last().text, FileText::UnableToRead);
}

TEST_F(ProjectFileRead, AFileRightAtTheCeilingIsStillRead)
{
    filetest::AddProgram(filetest::MakeProgram(1, "abc"));
    const std::string path = m_folder.File("padded.zrv");
    filetest::WriteBytes(path, CProjectFile::Encode());
    // The file is filled up with zero bytes behind the stored project.
    std::filesystem::resize_file(path, CProjectFile::MaxFileSize);
    theApp.ResetProject();
    CProjectFile file;
    // The test asks only that the file is not refused; it leaves open whether the bytes behind the
    // last program count as damage. The program must be there in either case.
    EXPECT_NE(file.Open(path), Result::Refused) << file.Error();
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
}

// The stored length of the system attributes is overwritten with wrong values. The head has been
// taken over by then, while the attributes and all programs are left out.
TEST_F(ProjectFileRead, SystemAttributesOfAnotherLengthStopTheReadingAfterTheHead)
{
    theApp.m_projectInfo.SetPlant("kept");
    ASSERT_TRUE(theApp.m_sysAttr.SetScaleFactor(720u));
    ByteString bytes = FileWith({Record(1, "abc")});
    const size_t at = kHead + 4; // the head holds "kept"
    // 112 and 104 lie four bytes to either side of the 108 the section takes. The last value is
    // the largest 32 bits can hold, for which a sum of offset and length would overflow in 32
    // bits.
    for (uint32_t length : {112u, 104u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(length);
        // The length is stored with its highest byte first: 112 becomes 0, 0, 0, 0x70. All four
        // bytes are written each time, so nothing of the previous value remains.
        bytes[at + 0] = static_cast<uint8_t>(length >> 24);
        bytes[at + 1] = static_cast<uint8_t>(length >> 16);
        bytes[at + 2] = static_cast<uint8_t>(length >> 8);
        bytes[at + 3] = static_cast<uint8_t>(length);
        theApp.ResetProject();
        // A plant other than the stored one shows that the head was really read. The scale factor
        // works the other way round: the file holds 720, and it must stay at 360.
        theApp.m_projectInfo.SetPlant("before");
        m_messages.Clear();
        CProjectFile file;
        EXPECT_EQ(file.Read(bytes, "len.zrv"), Result::Incomplete);
        EXPECT_EQ(theApp.m_projectInfo.GetPlant(), "kept");
        EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 360u);
        EXPECT_EQ(theApp.m_programs.GetCount(), 0);
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text,
                  Damaged("len.zrv", StrFormat(FileText::DamageSysAttrLength, length)));
    }
}

// A refused program does not stop the reading. The second record repeats number 1, the third the
// name "abc", and the fourth is loaded all the same, so it ends up at index 1.
TEST_F(ProjectFileRead, ProgramsTheAddRefusesAreLeftOutAndNamed)
{
    const ByteString bytes =
        FileWith({Record(1, "abc"), Record(1, "def"), Record(2, "abc"), Record(3, "ghi", 1)});
    CProjectFile file;
    EXPECT_EQ(file.Read(bytes, "dup.zrv"), Result::Incomplete);
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetName(), "abc");
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetNumber(), 3u);
    // One message covers all refusals: first how many, then a line for each in file order, with
    // number, name and reason.
    const std::string expected =
        StrFormat(FileText::ProgramsLeftOut, 2) + "\n" +
        StrFormat(FileText::ProgramLeftOut, 1u, "def", AppText::NumberDefined) + "\n" +
        StrFormat(FileText::ProgramLeftOut, 2u, "abc", AppText::NameDefined);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, expected);
}

// All 30 duplicates are counted, but the list of names is cut off so that the message box stays
// readable.
TEST_F(ProjectFileRead, AFileOfManyRefusedProgramsNamesOnlyTheFirstOnes)
{
    std::vector<ByteString> records{Record(1, "abc")};
    for (int i = 0; i < 30; ++i)
        records.push_back(Record(1, "dup" + std::to_string(i)));
    CProjectFile file;
    EXPECT_EQ(file.Read(FileWith(records), "many.zrv"), Result::Incomplete);
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    std::string expected = StrFormat(FileText::ProgramsLeftOut, 30);
    for (size_t i = 0; i < FileText::MaxProgramsNamed; ++i)
        expected += "\n" + StrFormat(FileText::ProgramLeftOut, 1u,
                                     ("dup" + std::to_string(i)).c_str(), AppText::NumberDefined);
    // The rest is 30 less MaxProgramsNamed. The 10 written here fits a limit of 20 and has to
    // change along with that constant.
    expected += "\n" + StrFormat(FileText::MoreProgramsLeftOut, 10);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, expected);
}

// Unlike a duplicate, a record over the limit of 256 setpoints ends the reading: the third program
// is sound but is not loaded. The message gives the position, 2 of 3, then the program's number
// and the reason.
TEST_F(ProjectFileRead, ARecordWithTooManySetPointsEndsTheReading)
{
    const ByteString bytes =
        FileWith({Record(1, "abc", 3), Record(2, "big", 257), Record(3, "ghi")});
    CProjectFile file;
    EXPECT_EQ(file.Read(bytes, "big.zrv"), Result::Incomplete);
    ASSERT_EQ(theApp.m_programs.GetCount(), 1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text,
              Damaged("big.zrv",
                      StrFormat(FileText::DamageProgramRefused, 2, 3, 2u, AppText::MaxSetPoints)));
}

TEST_F(ProjectFileRead, ProgramsBeyondTheSizeLimitAreNamedAndDamageComesFirst)
{
    // 256 setpoints of 6 bytes make an image of 1558 bytes: 80 of them fit the device.
    std::vector<ByteString> records;
    // The names run from p101 to p182, all four characters long, so every image has the same size.
    // 80 x 1558 = 124640 stays below 125952, while 81 x 1558 = 126198 does not.
    for (uint32_t n = 1; n <= 82; ++n)
        records.push_back(Record(n, "p" + std::to_string(n + 100), 256));
    // The reading goes on past the two programs that no longer fit and then finds no bytes for the
    // 83rd, so both kinds of trouble meet in one message.
    ByteString bytes = FileWith(records, 83); // one more announced than the file holds
    CProjectFile file;
    EXPECT_EQ(file.Read(bytes, "full.zrv"), Result::Incomplete);
    EXPECT_EQ(theApp.m_programs.GetCount(), 80);
    EXPECT_LT(theApp.GetProjectSize(), 125952u);
    // The damage and the list of programs are separated by an empty line.
    const std::string expected =
        Damaged("full.zrv", StrFormat(FileText::DamageProgramShort, 83, 83)) + "\n\n" +
        StrFormat(FileText::ProgramsLeftOut, 2) + "\n" +
        StrFormat(FileText::ProgramLeftOut, 81u, "p181", AppText::ProjectSizeLimit) + "\n" +
        StrFormat(FileText::ProgramLeftOut, 82u, "p182", AppText::ProjectSizeLimit);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, expected);
}
