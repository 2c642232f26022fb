// A CSV file this program exported imports back into the same project, as far as the format
// carries it.

#include "CsvFixtures.h"
#include "ProjectObserver.h"
#include "TextUtil.h"
#include "csv/CsvCommands.h"
#include "csv/CsvTexts.h"
#include "csv/ProjectExchange.h"

using filetest::AppFixture;

namespace
{
class CsvRoundTrip : public AppFixture
{
protected:
    // Exports theApp's project, imports the file again and returns both exports' texts.
    std::pair<std::string, std::string> ExportImportExport()
    {
        const std::string first = m_folder.File("first.csv");
        const std::string second = m_folder.File("second.csv");
        EXPECT_TRUE(ExportProjectToCsv(first));
        EXPECT_TRUE(ImportProjectFromCsv(first)) << theApp.m_strLastError;
        EXPECT_EQ(m_messages.Last().text, CsvText::Imported);
        EXPECT_TRUE(ExportProjectToCsv(second));
        return {filetest::ReadText(first), filetest::ReadText(second)};
    }
};
} // namespace

TEST_F(CsvRoundTrip, RichProjectComesBack)
{
    filetest::BuildRichProject();
    // Channels 17 .. 32 have no compensation row: their dwell type rides on the setpoint rows.
    CProgram* main = theApp.m_programs.GetAt(0);
    ASSERT_TRUE(main->SetDwellType(DwellAngleOnTimeOff, 19));
    ASSERT_TRUE(main->AddSetPoint(CSetPoint(20, 30, 2000)));
    const CProgram before = *main;
    const CProgram idleBefore = *theApp.m_programs.GetAt(1);

    const auto [first, second] = ExportImportExport();
    EXPECT_EQ(second, first);

    const CSystemAttributes& sys = theApp.m_sysAttr;
    EXPECT_EQ(sys.GetScaleFactor(), 720u);
    EXPECT_EQ(sys.GetMachineOffset(), 500u); // beyond the 360 of a fresh project
    EXPECT_EQ(sys.GetDirection(), 0u);
    EXPECT_EQ(sys.GetIgnoreModZ(2), 700u);
    EXPECT_EQ(sys.GetModZInput(4), 2u);
    EXPECT_EQ(sys.GetModZInput(31), 3u);
    EXPECT_TRUE(sys.GetFastDebounce(6));
    EXPECT_FALSE(sys.GetFastDebounce(15)); // inputs 9 .. 16 are not in the file

    ASSERT_EQ(theApp.m_programs.GetCount(), 3);
    const CProgram& after = *theApp.m_programs.GetAt(0);
    EXPECT_EQ(after.GetName(), before.GetName());
    EXPECT_EQ(after.GetDescription(), before.GetDescription());
    EXPECT_EQ(after.GetScaleFactor(), 720u);
    for (int output = 0; output < 16; ++output)
    {
        SCOPED_TRACE(output);
        EXPECT_EQ(after.GetSpeedComp(output), before.GetSpeedComp(output));
        EXPECT_EQ(after.GetSpeedCompOn(output), before.GetSpeedCompOn(output));
        EXPECT_EQ(after.GetSpeedCompOff(output), before.GetSpeedCompOff(output));
    }
    for (int channel = 0; channel < 32; ++channel)
        EXPECT_EQ(after.GetDwellType(channel), before.GetDwellType(channel)) << channel;
    // Same setpoints in the same order, equal keys included.
    EXPECT_EQ(after.GetSetPoints().Items(), before.GetSetPoints().Items());

    // The program without setpoints is not the last one and is still recognised.
    const CProgram& idle = *theApp.m_programs.GetAt(1);
    EXPECT_EQ(idle.GetNumber(), 20u);
    EXPECT_EQ(idle.GetDescription(), idleBefore.GetDescription());
    EXPECT_TRUE(idle.GetSetPoints().IsEmpty());
    EXPECT_EQ(theApp.m_programs.GetAt(2)->GetSetPoints().GetAt(0), CSetPoint(32, 4095, 1));
}

TEST_F(CsvRoundTrip, CommasInNamesAndDescriptionsComeBackWhenTheLineHoldsThem)
{
    struct Case
    {
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"A,B", "x, y, z"},
        {"AB,", "x,"}, // a row of fewer than five cells is no spreadsheet padding
        {",AB", ",x"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        theApp.ResetProject();
        CProgram program = filetest::MakeProgram(1, c.name);
        program.SetDescription(c.description);
        filetest::AddProgram(program);
        ExportImportExport();
        ASSERT_EQ(theApp.m_programs.GetCount(), 1);
        EXPECT_EQ(theApp.m_programs.GetAt(0)->GetName(), c.name);
        EXPECT_EQ(theApp.m_programs.GetAt(0)->GetDescription(), c.description);
    }
}

TEST_F(CsvRoundTrip, ProjectJustUnderTheSizeLimitComesBack)
{
    // 80 programs of 1558 bytes, then one of 24 + 196 x 6 bytes: 125948 bytes, 4 below the
    // limit, so its last setpoint would not pass a check of 10 more bytes.
    auto fill = [](CProgram& program, int count)
    {
        for (int i = 0; i < count; ++i)
            filetest::AddSetPoint(program, static_cast<uint32_t>(i % 32 + 1),
                                  static_cast<uint32_t>(i), 359);
    };
    for (uint32_t number = 1; number <= 80; ++number)
    {
        CProgram program = filetest::MakeProgram(number, StrFormat("p%02u", number));
        fill(program, 256);
        filetest::AddProgram(program);
    }
    CProgram last = filetest::MakeProgram(81, "abcde");
    fill(last, 196);
    filetest::AddProgram(last);
    ASSERT_EQ(theApp.GetProjectSize(), 125948u);

    const auto [first, second] = ExportImportExport();
    EXPECT_EQ(second, first);
    EXPECT_EQ(theApp.GetProjectSize(), 125948u);
}

TEST_F(CsvRoundTrip, AnImportReachesTheViewsAsOneReset)
{
    filetest::BuildRichProject();
    const std::string path = m_folder.File("rich.csv");
    ASSERT_TRUE(ExportProjectToCsv(path));
    struct Counting : IProjectObserver
    {
        int resets = 0;
        int rows = 0;
        void OnProgramsReset() override { ++resets; }
        void OnProgramsInserted(int, int) override { ++rows; }
        void OnProgramsChanged(int, int) override { ++rows; }
        void OnSetPointsInserted(int, int, int) override { ++rows; }
        void OnSetPointsChanged(int, int, int) override { ++rows; }
    } views;
    theApp.AddObserver(&views);
    EXPECT_TRUE(ImportProjectFromCsv(path)) << theApp.m_strLastError;
    theApp.RemoveObserver(&views);
    EXPECT_EQ(views.resets, 1);
    EXPECT_EQ(views.rows, 0);
    EXPECT_GE(theApp.m_programs.GetCount(), 2);
}
