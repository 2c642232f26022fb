// The document: New, Open, Save and the save-changes question on theApp's project, and the
// message batch that shows the boxes of one operation once.

#include "DocTexts.h"
#include "MessageBatch.h"
#include "ModifiedFlag.h"
#include "ScriptedMessageService.h"
#include "TempDir.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "ZORVEDoc.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using zorve::test::CTempDir;

namespace
{
// Drives a CZORVEDoc and a CMessageBatch against the global theApp, with message boxes recorded by
// a scripted service and the document's window replaced by a host that counts its calls. A test
// queues the answers, runs the call that shows the boxes, then checks the result, the recorded
// boxes, the project and the files in a temporary folder. Because theApp outlives each test, the
// fixture resets the project and installs and removes the service around it. The batch tests have
// no fixture and handle the service themselves.
class FakeHost : public IDocumentHost
{
public:
    std::string AskSavePath(const std::string&) override
    {
        ++asked;
        return answer;
    }
    void SaveSettings() override { ++settingsSaved; }
    void DocumentChanged() override { ++changed; }

    // Path handed back in place of the Save As dialog; an empty string means the dialog was
    // cancelled.
    std::string answer;
    int asked = 0;
    int settingsSaved = 0;
    int changed = 0;
};

class DocumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // theApp is shared by the whole test program, so programs left over from an earlier test
        // would upset the counts and the GetAt(0) lookups.
        theApp.ResetProject();
        theApp.SetMessageService(&messages);
    }
    void TearDown() override
    {
        // theApp holds a pointer to a member of this fixture, so it has to let go before the
        // members are destroyed, which happens after TearDown.
        theApp.SetMessageService(nullptr);
        theApp.ResetProject();
    }

    static void AddProgram(uint32_t number, const char* name)
    {
        CProgram program;
        program.SetNumber(number);
        program.SetName(name);
        // A failed ASSERT here returns from this helper, not from the calling test, so the test
        // body goes on after a refused program.
        ASSERT_TRUE(theApp.m_programs.AddProgram(program));
    }

    static void WriteBytes(const std::string& path, const std::string& bytes)
    {
        // The temporary stream is closed at the end of the statement, so the bytes are in the file
        // before the caller opens it.
        std::ofstream(path, std::ios::binary) << bytes;
    }

    CTempDir dir;
    CScriptedMessageService messages;
    FakeHost host;
    // Declared after host, so that the host exists when its address is passed and is destroyed
    // later than the document.
    CZORVEDoc doc{&host};
};

struct SaveModifiedCase
{
    // Becomes the suffix of the generated test name, so it must be unique and made of characters
    // googletest accepts there.
    const char* name;
    int answer;          // to the question
    bool giveSavePath;   // the Save As dialog picks a file (else it is cancelled)
    bool savePathWorks;  // ... in a folder that exists
    bool expectResult;   // false: the asking command stops
    bool expectModified; // afterwards
    bool expectFile;
};

class SaveModifiedTest : public DocumentTest, public ::testing::WithParamInterface<SaveModifiedCase>
{
};

TEST_P(SaveModifiedTest, AnswersDecideWhetherTheCommandGoesOn)
{
    const SaveModifiedCase& c = GetParam();
    AddProgram(3, "Kept");
    SetProjectModified(true);
    // Nobody creates the folder no/such, so the dialog gives a path but the write fails; this sets
    // a failed save apart from a cancelled one.
    const std::string target =
        c.savePathWorks ? dir.File("saved.zrv") : dir.File("no/such/saved.zrv");
    host.answer = c.giveSavePath ? target : std::string();
    messages.QueueAnswer(c.answer);

    EXPECT_EQ(doc.SaveModified(), c.expectResult);

    // A failed save may add a box of its own after the question, hence "at least one" and index 0
    // instead of Last().
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_EQ(messages.All()[0].text, StrFormat(DocText::SaveChanges, DocText::Untitled));
    EXPECT_EQ(messages.All()[0].flags & MB_TYPEMASK, MB_YESNOCANCEL);
    EXPECT_EQ(doc.IsModified(), c.expectModified);
    EXPECT_EQ(std::filesystem::exists(target), c.expectFile);
    // Whatever the answer, the project itself is only ever saved, never dropped, by the question.
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(host.settingsSaved, c.expectFile ? 1 : 0);
}

// The command goes on in two cases: Yes with a save that works, and No, which clears the modified
// flag without writing. The other three return false and leave the flag set, so Yes followed by a
// failed save stops the command just as Cancel does.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveModifiedTest,
    ::testing::Values(SaveModifiedCase{"YesSaves", IDYES, true, true, true, false, true},
                      SaveModifiedCase{"YesButSaveAsCancelled", IDYES, false, true, false, true,
                                       false},
                      SaveModifiedCase{"YesButSaveFails", IDYES, true, false, false, true, false},
                      SaveModifiedCase{"NoDropsTheChanges", IDNO, true, true, true, false, false},
                      SaveModifiedCase{"CancelStops", IDCANCEL, true, true, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentTest, AnUnmodifiedProjectIsNotAskedAbout)
{
    // Adding straight to the program list leaves the modified flag alone, which is why tests that
    // need a changed project call SetProjectModified themselves.
    AddProgram(3, "Clean");
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(DocumentTest, SaveOfATitledProjectGoesToItsFileWithoutAsking)
{
    AddProgram(3, "First");
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("job.zrv")));
    AddProgram(4, "Second");
    SetProjectModified(true);
    messages.QueueAnswer(IDYES);

    ASSERT_TRUE(doc.SaveModified());
    EXPECT_EQ(messages.Last().text, StrFormat(DocText::SaveChanges, "job.zrv"));
    // The path given to OnSaveDocument above was remembered, so the host is not asked for one.
    EXPECT_EQ(host.asked, 0);
    EXPECT_EQ(doc.GetTitle(), "job.zrv");

    // With memory emptied first, the two programs counted below can only come from the file, the
    // second of them written by the Yes answer.
    theApp.ResetProject();
    ASSERT_TRUE(doc.OnOpenDocument(dir.File("job.zrv")));
    EXPECT_EQ(theApp.m_programs.GetCount(), 2);
}

// Dwell types of channels 17 to 32 other than "Angle On Angle Off" cannot go into the file: the
// save names them first, No keeps the old file as it was, Yes writes the rest.
TEST_F(DocumentTest, SavingSaysWhichDwellTypesTheFileCannotKeep)
{
    AddProgram(3, "Cam");
    AddProgram(5, "Press");
    CProgram* cam = theApp.m_programs.GetAt(0);
    // Dwell types are indexed from 0, so index 19 is channel 20. Index 15 is the last the file
    // keeps and index 16 the first it loses.
    ASSERT_TRUE(cam->SetDwellType(DwellAngleOnTimeOff, 19));  // channel 20
    ASSERT_TRUE(cam->SetDwellType(DwellNotUsed, 31));         // channel 32
    ASSERT_TRUE(cam->SetDwellType(DwellAngleOnTimeOff, 15));  // channel 16: the file keeps it
    ASSERT_TRUE(theApp.m_programs.GetAt(1)->SetDwellType(DwellSpeedSwitch, 16)); // channel 17
    const std::string expected = std::string(FileText::DwellTypesLost) + "\n" +
                                 StrFormat(FileText::DwellTypesLostLine, 3u, "Cam", "20, 32") +
                                 "\n" + StrFormat(FileText::DwellTypesLostLine, 5u, "Press", "17");
    const std::string path = dir.File("job.zrv");
    // Recognisable old content: a save that opened the file for writing before asking would
    // already have emptied it.
    WriteBytes(path, "old bytes");

    messages.QueueAnswer(IDNO);
    EXPECT_FALSE(doc.OnSaveDocument(path));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text,
              expected + "\n\n" + FileText::DwellTypesSaveAnyway);
    std::ifstream old(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old bytes");

    messages.QueueAnswer(IDYES);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    theApp.ResetProject();
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetDwellType(15), DwellAngleOnTimeOff);
    // The type that was lost reads back as DwellAngleOnAngleOff, while index 15 just above comes
    // back as it was set.
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetDwellType(19), DwellAngleOnAngleOff);

    // Nothing lost, nothing asked.
    messages.Clear();
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(messages.Count(), 0u);
}

TEST_F(DocumentTest, NewEmptiesTheProjectAndForgetsTheFile)
{
    AddProgram(3, "Old");
    // Gives the document a path and a title, so that the checks below can show New clearing both.
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("old.zrv")));
    SetProjectModified(true);

    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_TRUE(theApp.m_programs.IsEmpty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), DocText::Untitled);
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(DocumentTest, AFileThatIsNotAProjectLeavesAnEmptyUntitledProject)
{
    AddProgram(3, "Before");
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("before.zrv")));
    // The length is passed because the string would otherwise end at the first null, after five
    // characters. Ten counts five letters, four escapes and the literal's own terminator.
    WriteBytes(dir.File("other.zrv"), std::string("OTHER\0\1\0\0", 10));

    EXPECT_FALSE(doc.OnOpenDocument(dir.File("other.zrv")));
    EXPECT_EQ(messages.Last().text, FileText::UnableToRead);
    EXPECT_TRUE(theApp.m_programs.IsEmpty());
    // The window must not go on showing the previous file's name over an empty project.
    EXPECT_EQ(doc.GetTitle(), DocText::Untitled);
}

TEST_F(DocumentTest, AFileThatCannotBeOpenedLeavesEverythingAsItWas)
{
    AddProgram(3, "Before");
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("before.zrv")));

    // The failure comes before the project is touched, so program and title survive, unlike a file
    // that opens but turns out not to be a project.
    EXPECT_FALSE(doc.OnOpenDocument(dir.File("missing.zrv")));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(doc.GetTitle(), "before.zrv");
    EXPECT_EQ(messages.Last().flags & MB_ICONMASK, MB_ICONSTOP);
}

TEST_F(DocumentTest, ADamagedFileOpensWithOneMessageAboutWhatIsMissing)
{
    AddProgram(3, "One");
    AddProgram(4, "Two");
    // Encode takes the project from theApp, so it has to run before the reset below.
    const ByteString bytes = CProjectFile::Encode();
    // Cut inside the second program.
    WriteBytes(dir.File("cut.zrv"), std::string(bytes.begin(), bytes.end() - 3));
    theApp.ResetProject();

    EXPECT_TRUE(doc.OnOpenDocument(dir.File("cut.zrv")));
    // A partly read file still counts as opened: the call returned true, the first program is kept
    // and the document takes the file's name.
    EXPECT_EQ(doc.LastOpenResult(), CProjectFile::Result::Incomplete);
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_NE(messages.Last().text.find("cut.zrv"), std::string::npos);
    EXPECT_EQ(doc.GetTitle(), "cut.zrv");
    EXPECT_FALSE(doc.IsModified());
}

// --- message batch ---

TEST(MessageBatchTest, PlainBoxesOfOneBatchAreShownOnceWithTheGravestIcon)
{
    CScriptedMessageService messages;
    theApp.SetMessageService(&messages);
    {
        // Boxes are collected while this object lives; leaving the inner block shows them.
        CMessageBatch batch;
        // A plain box has one possible answer, so the caller gets IDOK at once although nothing
        // has been shown yet.
        EXPECT_EQ(AfxMessageBox("Program 3 left out.", MB_OK | MB_ICONINFORMATION), IDOK);
        EXPECT_EQ(AfxMessageBox("Project Size limit has been reached.", MB_OK | MB_ICONSTOP), IDOK);
        EXPECT_EQ(AfxMessageBox("Program 3 left out.", MB_OK | MB_ICONINFORMATION), IDOK);
        EXPECT_EQ(messages.Count(), 0u);
    }
    ASSERT_EQ(messages.Count(), 1u);
    // Three calls give two texts: the repeat is dropped and the rest keep their order of arrival,
    // parted by a blank line. Of information, stop and information, the stop icon wins.
    EXPECT_EQ(messages.Last().text, "Program 3 left out.\n\nProject Size limit has been reached.");
    EXPECT_EQ(messages.Last().flags, MB_OK | MB_ICONSTOP);
    // The batch gave the service back.
    AfxMessageBox("after");
    EXPECT_EQ(messages.Count(), 2u);
    theApp.SetMessageService(nullptr);
}

TEST(MessageBatchTest, AQuestionIsAskedAtOnceAfterWhatCameBeforeIt)
{
    CScriptedMessageService messages;
    theApp.SetMessageService(&messages);
    // Answers are used up in the order the boxes appear, so without this one the box "first" would
    // take the IDNO meant for the question.
    messages.QueueAnswer(IDOK); // the box of what was collected before the question
    messages.QueueAnswer(IDNO);
    {
        CMessageBatch batch;
        AfxMessageBox("first", MB_OK);
        // The caller needs the real answer to continue, so a question cannot wait for the end of
        // the batch; what was collected is shown before it to keep the order.
        EXPECT_EQ(AfxMessageBox("Go on?", MB_YESNO | MB_ICONQUESTION), IDNO);
        AfxMessageBox("second", MB_OK);
        ASSERT_EQ(messages.Count(), 2u);
        EXPECT_EQ(messages.All()[0].text, "first");
        EXPECT_EQ(messages.All()[1].text, "Go on?");
    }
    ASSERT_EQ(messages.Count(), 3u);
    EXPECT_EQ(messages.Last().text, "second");
    theApp.SetMessageService(nullptr);
}

TEST(MessageBatchTest, ABatchWithoutMessagesShowsNothing)
{
    CScriptedMessageService messages;
    theApp.SetMessageService(&messages);
    {
        // Destroyed with nothing collected, which must not produce an empty box.
        CMessageBatch batch;
    }
    EXPECT_EQ(messages.Count(), 0u);
    theApp.SetMessageService(nullptr);
}
} // namespace
