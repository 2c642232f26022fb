// Saving a project and opening the file again.

#include "FileTestSupport.h"
#include "ProjectBuilders.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

using filetest::AppFixture;

namespace
{
class ProjectFileRoundTrip : public AppFixture
{
protected:
    // Forgets everything, as a fresh start of the program would.
    void ForgetProject()
    {
        // The setters after the reset clear further values that must come from the file: the
        // texts, the program count and the entries 3 to 7 of the ignore ModZ table. A value left
        // standing here would look as if it had been read.
        theApp.ResetProject();
        theApp.m_projectInfo.Reset();
        theApp.m_sysAttr.SetProgramCount(0);
        for (int i = 3; i < 8; ++i)
            theApp.m_sysAttr.SetReservedIgnoreModZ(0, i);
    }
};
} // namespace

// The saved bytes are compared as a whole, then single values are checked. Encoding again after
// opening finds a field that is written but not read back; the single checks find one that is
// written and read wrongly in the same way.
TEST_F(ProjectFileRoundTrip, EveryStoredFieldComesBack)
{
    filetest::BuildRichProject();
    // Index 19 is channel 20, above the sixteen channels whose dwell type the file holds. The
    // value is set so that its loss can be seen at the end.
    ASSERT_TRUE(theApp.m_programs.GetAt(0)->SetDwellType(DwellAngleOnTimeOff, 19));
    // The flag is raised so that its return to 0 after saving shows.
    theApp.m_bModified = 1;
    // Encoded before saving, as the measure for both the file on disk and the project after it has
    // been opened again.
    const ByteString saved = CProjectFile::Encode();
    const std::string path = m_folder.File("rich.zrv");

    CProjectFile file;
    ASSERT_TRUE(file.Save(path)) << file.Error();
    EXPECT_EQ(filetest::ReadBytes(path), saved);
    EXPECT_EQ(theApp.m_bModified, 0);
    EXPECT_EQ(theApp.m_strProjectPath, path);

    ForgetProject();
    // Saving has already set the path. It is cleared so that the check below sees the one that
    // opening sets.
    theApp.m_strProjectPath.clear();
    ASSERT_EQ(file.Open(path), CProjectFile::Result::Loaded);
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_EQ(theApp.m_strProjectPath, path);
    // This compares every byte the file format has, including those no getter below asks for.
    EXPECT_EQ(CProjectFile::Encode(), saved);

    EXPECT_EQ(theApp.m_projectInfo.GetComments(), "Retimed after the cam change");
    const CSystemAttributes& sys = theApp.m_sysAttr;
    EXPECT_EQ(sys.GetScaleFactor(), 720u);
    EXPECT_EQ(sys.GetMachineOffset(), 500u);
    EXPECT_EQ(sys.GetDirection(), 0u);
    EXPECT_EQ(sys.GetPassword(), "secret");
    EXPECT_EQ(sys.GetProgramCount(), 3u);
    // One of the entries that ForgetProject set to 0, so 107 can only come from the file.
    EXPECT_EQ(sys.GetIgnoreModZ(7), 107u);
    EXPECT_EQ(sys.GetReserved1(), 0xDEADBEEFu);
    EXPECT_EQ(sys.GetModZInput(31), 3u);
    EXPECT_TRUE(sys.GetFastDebounce(15));

    ASSERT_EQ(theApp.m_programs.GetCount(), 3);
    const CProgram& main = *theApp.m_programs.GetAt(0);
    // The blank at the end belongs to the name and must not be trimmed on the way.
    EXPECT_EQ(main.GetName(), "Main ");
    EXPECT_EQ(main.GetDescription(), "Main cycle, both cams");
    EXPECT_EQ(main.GetSpeedCompOn(15), -4095);
    EXPECT_EQ(main.GetSpeedCompOff(0), -6);
    EXPECT_EQ(main.GetDwellType(3), static_cast<uint32_t>(DwellAngleOnTimeOff));
    // The file keeps the list order as it was, including the newest-first order of equal keys.
    const auto& points = main.GetSetPoints().Items();
    ASSERT_EQ(points.size(), 7u);
    EXPECT_EQ(points[0], CSetPoint(1, 10, 30));
    EXPECT_EQ(points[1], CSetPoint(1, 10, 20));
    EXPECT_EQ(points[6], CSetPoint(5, 50, 60));
    // Dwell types of channels 17 .. 32 are not in the file.
    EXPECT_EQ(main.GetDwellType(19), static_cast<uint32_t>(DwellAngleOnAngleOff));
    EXPECT_EQ(theApp.m_programs.GetAt(2)->GetNumber(), 65535u);
}

TEST_F(ProjectFileRoundTrip, WideValuesAreReadBackWithNineByteRecords)
{
    // Must be set before encoding, as it decides how wide the setpoints are written.
    theApp.m_sysAttr.SetWideValues(1);
    CProgram program = filetest::MakeProgram(4, "abc");
    // Only a device or file brings such values; the list's append form takes them unchecked.
    ASSERT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(2, 70000, 0x01020304), true));
    filetest::AddProgram(program);
    const ByteString saved = CProjectFile::Encode();
    // 123 bytes come before the first record. The last two terms are the setpoint count and the
    // one setpoint of nine bytes; the whole makes 163.
    ASSERT_EQ(saved.size(), 123u + 2 + 4 + 4 + 1 + 2 + 16 + 2 + 9);

    ForgetProject();
    CProjectFile file;
    ASSERT_EQ(file.Read(saved, "wide.zrv"), CProjectFile::Result::Loaded);
    // The file itself tells that its values are wide. The system attributes come before the
    // programs, so this is known by the time the first setpoint is read.
    EXPECT_TRUE(theApp.m_sysAttr.IsWide());
    ASSERT_EQ(theApp.m_programs.GetCount(), 1);
    // 70000 does not fit in 16 bits, and 0x01020304 has four different bytes, so a value cut short
    // or read in the wrong byte order would show.
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetSetPoints().GetAt(0), CSetPoint(2, 70000, 0x01020304));
}

// Saving shows one text and a bar without a range, reading shows each program and setpoint. The
// first program has two setpoints and the second none, so the third line appears twice for the one
// and not at all for the other.
TEST_F(ProjectFileRoundTrip, BusyWindowShowsEachStepOfReadingAndSaving)
{
    CProgram program = filetest::MakeProgram(1, "abc");
    filetest::AddSetPoint(program, 1, 1, 2);
    filetest::AddSetPoint(program, 2, 1, 2);
    filetest::AddProgram(program);
    filetest::AddProgram(filetest::MakeProgram(2, "xyz"));
    CProjectFile file;
    ASSERT_TRUE(file.Save(m_folder.File("steps.zrv")));
    EXPECT_EQ(m_progress.Events(),
              (std::vector<std::string>{"show Writing project to file.", "marquee", "close"}));

    // A second recorder takes over, so the steps of saving are not mixed with those of reading.
    filetest::CRecordingProgress reading;
    theApp.SetProgressObserver(&reading);
    ASSERT_EQ(file.Open(m_folder.File("steps.zrv")), CProjectFile::Result::Loaded);
    EXPECT_EQ(reading.Events(),
              (std::vector<std::string>{
                  "show Reading project from steps.zrv", "line1 Reading project from steps.zrv",
                  "line2 Reading Project Information ...", "line2 Reading System Attributes ...",
                  "range 0 2", "line2 Reading Program(s)   1 / 2", "pos 1",
                  "line3 Reading SetPoint(s)   1 / 2", "line3 Reading SetPoint(s)   2 / 2",
                  "line2 Reading Program(s)   2 / 2", "pos 2", "close"}));
}

TEST_F(ProjectFileRoundTrip, TextsOfTheHeadAreTakenAsStored)
{
    // A file may hold longer texts than the dialog lets a user type; they are kept whole.
    CByteWriter out;
    // The head is written by hand because the version and the long texts are meant to differ from
    // what the program itself would write. The order is tag, version, then four texts, of which
    // the first is the plant and the last the comments.
    out.PutCString("ZORVE");
    out.PutBytes(ByteString{9, 9, 9});
    out.PutCString(std::string(40, 'p'));
    out.PutCString("m");
    out.PutCString("");
    out.PutCString(std::string(200, 'c'));
    theApp.m_sysAttr.WriteFile(out);
    out.PutU16(0);
    CProjectFile file;
    ASSERT_EQ(file.Read(out.Bytes(), "long.zrv"), CProjectFile::Result::Loaded);
    EXPECT_EQ(theApp.m_projectInfo.GetPlant(), std::string(40, 'p'));
    EXPECT_EQ(theApp.m_projectInfo.GetComments().size(), 200u);
    // The version is not compared, and ours stays 1.0.0.
    EXPECT_EQ(theApp.m_projectInfo.GetVersion()[0], 1);
}
