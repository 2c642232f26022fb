// The application object: reset, selection, services.

#include "AppFixture.h"

#include "AppShell.h"
#include "AppStrings.h"
#include "ConsoleMessageService.h"
#include "DwellType.h"
#include "MemoryProfileStore.h"
#include "ProjectInfo.h"

#include <sstream>

namespace
{
// Each value is first moved away from its default, because a reset that forgot a field would
// otherwise pass unnoticed. The plant name is the counter-example: it has to survive.
TEST_F(AppFixture, ResetProjectClearsTheProjectButKeepsItsInformation)
{
    ASSERT_TRUE(theApp.m_programs.AddProgram(MakeProgram(1, "abc")));
    ASSERT_TRUE(theApp.m_clipPrograms.AddProgram(MakeProgram(2, "def")));
    ASSERT_TRUE(theApp.m_clipSetPoints.AddSetPoint(CSetPoint(1, 2, 3)));
    ASSERT_TRUE(theApp.m_sysAttr.SetScaleFactor(720));
    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9u));
    ASSERT_TRUE(theApp.m_sysAttr.SetModZInput(ModZ2, 0));
    theApp.m_sysAttr.SetDirection(0u);
    theApp.m_projectInfo.SetPlant("plant");
    theApp.m_strLastError = "x";
    theApp.m_bModified = 1;

    theApp.ResetProject();
    EXPECT_EQ(theApp.m_programs.GetCount(), 0);
    EXPECT_EQ(theApp.m_clipPrograms.GetCount(), 0);
    EXPECT_EQ(theApp.m_clipSetPoints.GetCount(), 0);
    EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 360u);
    EXPECT_EQ(theApp.m_sysAttr.GetMinimumRPM(), 3u);
    EXPECT_EQ(theApp.m_sysAttr.GetDirection(), 1u);
    // Only index 0 was changed, but all 32 are checked.
    for (int ch = 0; ch < 32; ++ch)
    {
        EXPECT_EQ(theApp.m_sysAttr.GetModZInput(ch), ModZNone);
    }
    EXPECT_EQ(theApp.m_strLastError, "");
    EXPECT_EQ(theApp.m_bModified, 0);
    EXPECT_EQ(theApp.m_projectInfo.GetPlant(), "plant");
}

// The limits are uneven at the edge. A plant, machine or job text of 32 characters is kept whole,
// yet one of 33 is cut to 31, not 32. Comments behave alike around 128: 128 characters stay, 129
// become 127. The cases sit on both sides of each edge so that neither can shift by one.
TEST_F(AppFixture, ProjectInformationTruncation)
{
    CProjectInfo info;
    EXPECT_EQ(info.GetTag(), "ZORVE");
    EXPECT_EQ(info.GetVersion()[0], 1);
    const struct
    {
        size_t length;
        size_t kept;
        size_t commentsKept;
    } cases[] = {{31, 31, 31}, {32, 32, 32}, {33, 31, 33}, {128, 31, 128}, {129, 31, 127}};
    for (const auto& c : cases)
    {
        const std::string text(c.length, 't');
        info.SetPlant(text);
        info.SetMachine(text);
        info.SetJob(text);
        info.SetComments(text);
        EXPECT_EQ(info.GetPlant().size(), c.kept) << c.length;
        EXPECT_EQ(info.GetMachine().size(), c.kept) << c.length;
        EXPECT_EQ(info.GetJob().size(), c.kept) << c.length;
        EXPECT_EQ(info.GetComments().size(), c.commentsKept) << c.length;
    }
    info.Reset();
    EXPECT_EQ(info.GetComments(), "");
}

TEST_F(AppFixture, HeadlessSelection)
{
    CProgram slow = MakeProgram(1, "abc");
    ASSERT_TRUE(slow.SetScaleFactor(1000u));
    ASSERT_TRUE(theApp.m_programs.AddProgram(slow));

    // Asking for the index with nothing selected returns -1 and also sets the last error. Asking
    // for the scale factor falls back to 360 and leaves the error text untouched, which the marker
    // "kept" proves.
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), -1);
    EXPECT_EQ(theApp.m_strLastError, AppText::ProgramNotSelected);
    theApp.m_strLastError = "kept";
    EXPECT_EQ(theApp.GetSelectedProgramScaleFactor(), 360u);
    EXPECT_EQ(theApp.m_strLastError, "kept");

    theApp.SetSelectedProgramIndex(0);
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), 0);
    // A successful query clears the error left by an earlier one.
    EXPECT_EQ(theApp.m_strLastError, "");
    EXPECT_EQ(theApp.GetSelectedProgramScaleFactor(), 1000u);

    // The setter takes any index; the range is applied when the selection is read. With one
    // program in the list, index 1 therefore counts as no selection.
    theApp.SetSelectedProgramIndex(1); // beyond the list
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), -1);
    EXPECT_EQ(theApp.GetSelectedProgramScaleFactor(), 360u);

    // A new project starts with nothing selected, whatever the previous one had.
    theApp.SetSelectedProgramIndex(0);
    theApp.ResetProject();
    ASSERT_TRUE(theApp.m_programs.AddProgram(slow));
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), -1);
    EXPECT_EQ(theApp.GetSelectedProgramScaleFactor(), 360u);

    EXPECT_EQ(theApp.GetSelectedSetPointIndex(), -1);
    EXPECT_EQ(theApp.m_strLastError, AppText::SetPointNotSelected);
}

// Stands in for the user interface: it returns fixed rows and records what theApp asks of it, so a
// test can check that calls are passed on.
class FakeShell : public IAppShell
{
public:
    int GetSelectedProgramRow() override { return row; }
    int GetSelectedSetPointRow() override { return 2; }
    void RefreshProgramView() override { ++refreshes; }
    bool SelectProgram(uint32_t number) override
    {
        selected = number;
        return true;
    }
    void SetProjectSizeStatus(const std::string& text) override { status = text; }

    int row = -1;
    int refreshes = 0;
    uint32_t selected = 0;
    std::string status;
};

TEST_F(AppFixture, ARegisteredShellAnswersForTheViews)
{
    CProgram other = MakeProgram(2, "def");
    ASSERT_TRUE(other.SetScaleFactor(50u));
    ASSERT_TRUE(theApp.m_programs.AddProgram(MakeProgram(1, "abc")));
    ASSERT_TRUE(theApp.m_programs.AddProgram(other));
    FakeShell shell;
    theApp.SetShell(&shell);
    theApp.SetSelectedProgramIndex(0); // ignored while the shell is there
    // Row 1 is the program with scale factor 50. The index 0 set above would lead to the other
    // program, so 50 shows that the shell's row wins.
    shell.row = 1;
    EXPECT_EQ(theApp.GetSelectedProgramScaleFactor(), 50u);
    EXPECT_EQ(theApp.GetSelectedSetPointIndex(), 2);
    theApp.RefreshProgramView();
    EXPECT_EQ(shell.refreshes, 1);
    EXPECT_TRUE(theApp.SelectProgram(other));
    EXPECT_EQ(shell.selected, 2u);
    theApp.UpdateProjectSizeStatus();
    EXPECT_EQ(shell.status, "Project size: 152 bytes    (Max 125952 bytes)");
    // The shell is a local object and TearDown does not detach it, so it has to be taken out here
    // before it goes out of scope.
    theApp.SetShell(nullptr);
    EXPECT_EQ(theApp.GetSelectedProgramScaleFactor(), 360u);
}

// The answer depends on both the button set and the default-button flag: for MB_YESNO the second
// button is No, while for MB_ABORTRETRYIGNORE it is Retry. A flag that points past the last button
// falls back to the first.
TEST(MessageServiceTest, UnattendedBoxesTakeTheirDefaultButton)
{
    const struct
    {
        unsigned flags;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_ICONSTOP, IDOK},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL | MB_DEFBUTTON3, IDOK}, // no third button: the first
        {MB_RETRYCANCEL, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DefaultAnswer(c.flags), c.answer) << std::hex << c.flags;
    }
}

TEST(MessageServiceTest, ScriptedAnswersAndConsoleOutput)
{
    CScriptedMessageService scripted;
    theApp.SetMessageService(&scripted);
    // One answer is queued for two questions. The first takes IDNO; the second finds the queue
    // empty and gets the box's default, IDYES.
    scripted.QueueAnswer(IDNO);
    EXPECT_EQ(AfxMessageBox("Save?", MB_YESNO), IDNO);
    EXPECT_EQ(AfxMessageBox("Save again?", MB_YESNO), IDYES);
    EXPECT_EQ(AfxMessageBox("Done."), IDOK);
    // Stops the test here if a box was not recorded, because the lines below index into the list.
    ASSERT_EQ(scripted.Count(), 3u);
    EXPECT_EQ(scripted.All()[0].text, "Save?");
    EXPECT_EQ(scripted.Last().flags, MB_OK);

    std::ostringstream out;
    // The fixed answer IDNO is given only where the box offers it: the MB_OK box below has no such
    // button and still returns IDOK. Icons leave no trace in the output, which is one line per
    // box.
    CConsoleMessageService console(&out, IDNO);
    theApp.SetMessageService(&console);
    EXPECT_EQ(AfxMessageBox("Overwrite?", MB_YESNO | MB_ICONQUESTION), IDNO);
    EXPECT_EQ(AfxMessageBox("Broken.", MB_OK | MB_ICONSTOP), IDOK);
    EXPECT_EQ(out.str(), "Overwrite?\nBroken.\n");
    // There is no fixture here to detach the service, and console is about to be destroyed.
    theApp.SetMessageService(nullptr);
}

TEST(ProfileStoreTest, MemoryStoreReadsBackWhatWasWritten)
{
    CMemoryProfileStore store;
    theApp.SetProfileStore(&store);
    EXPECT_EQ(theApp.GetProfileInt("WindowPlacement", "Flags", 7), 7);
    EXPECT_EQ(theApp.GetProfileString("PathToProjectFolder", "Path"), "");
    EXPECT_TRUE(theApp.WriteProfileInt("WindowPlacement", "Flags", -3));
    EXPECT_TRUE(theApp.WriteProfileString("PathToProjectFolder", "Path", "/p"));
    EXPECT_EQ(theApp.GetProfileInt("WindowPlacement", "Flags", 7), -3);
    EXPECT_EQ(theApp.GetProfileString("PathToProjectFolder", "Path", "x"), "/p");
    // The entry exists but holds "/p", so the result is 0 and not the default 5: the default is
    // for missing entries, not for unreadable ones.
    EXPECT_EQ(theApp.GetProfileInt("PathToProjectFolder", "Path", 5), 0); // not a number: atoi
    EXPECT_FALSE(store.Contains("WindowPlacement", "ShowState"));
    theApp.SetProfileStore(nullptr);
    // Without a store the default comes back, although -3 was written before: the value lived in
    // the store, not in theApp.
    EXPECT_EQ(theApp.GetProfileInt("WindowPlacement", "Flags", 7), 7);
}

// The value is 64 bits wide so that -1 and 4294967295, which share one 32-bit pattern, keep
// different texts. Numbers just past the table, such as 4, must not read beyond its end.
TEST(TableTextTest, ValuesOutsideTheTablesAreShownAsNumbers)
{
    const struct
    {
        int64_t value;
        const char* dwell;
        const char* shortDwell;
        const char* modZ;
    } cases[] = {
        {0, "Not Used", "Not Used", "PLS"},
        {1, "Angle On Angle Off", "Angle Off", "ModZ - 1"},
        {2, "Speed Switch", "Speed Switch", "ModZ - 2"},
        {3, "Angle On Time Off", "Time Off", "ModZ - 3"},
        {4, "4", "4", "4"},
        {-1, "-1", "-1", "-1"},
        {255, "255", "255", "255"},
        {4294967295LL, "4294967295", "4294967295", "4294967295"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(DwellTypeText(c.value), c.dwell);
        EXPECT_EQ(DwellTypeShortText(c.value), c.shortDwell);
        EXPECT_EQ(ModZInputText(c.value), c.modZ);
    }
    // Names match exactly, including case; an unknown name gives -1, which is not a table index.
    EXPECT_EQ(DwellTypeFromName("Speed Switch"), 2);
    EXPECT_EQ(DwellTypeFromName("speed switch"), -1);
    EXPECT_EQ(ModZInputFromName("ModZ - 3"), 3);
}

TEST(ByteBufferTest, ShortReadsFailWithoutMoving)
{
    const ByteString bytes = {0x12, 0x34, 0x56, 'a', 'b'};
    CByteReader in(bytes);
    uint32_t word = 0;
    // Five bytes hold one 32-bit word: the first read moves to 4, the second finds one byte left,
    // fails and leaves the position at 4.
    EXPECT_FALSE(in.ReadU32(word) && in.ReadU32(word));
    EXPECT_EQ(in.Tell(), 4u);
    std::string text;
    EXPECT_FALSE(in.ReadCString(text)); // no terminating 0
    EXPECT_EQ(in.Tell(), 4u);
    // The position may stand at the end, 5, but not past it.
    EXPECT_FALSE(in.Seek(6));
    EXPECT_TRUE(in.Seek(5));
    EXPECT_TRUE(in.AtEnd());
    uint8_t byte = 0;
    EXPECT_FALSE(in.ReadU8(byte));

    CByteWriter out;
    out.PutU32(0x01020304);
    // Only the low 16 bits are kept, so 0xABCDEF is stored as CD EF.
    out.PutU16(0xABCDEF);
    // Exactly four characters are written, with no terminating 0 when the text is longer.
    out.PutFixedString("abcdef", 4);
    out.PutCString("");
    out.PatchU32(0, 9);
    // The buffer holds 4 + 2 + 4 + 1 = 11 bytes, and a word at 8 would need 12. The patch is
    // dropped whole, so bytes 8 to 10 stay as they were.
    out.PatchU32(8, 1); // beyond the end: ignored
    EXPECT_EQ(out.Bytes(), (ByteString{0, 0, 0, 9, 0xCD, 0xEF, 'a', 'b', 'c', 'd', 0}));
}
} // namespace
