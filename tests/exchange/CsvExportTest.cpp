// Export of the project to the CSV format.

#include "CsvFixtures.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "csv/CsvCommands.h"
#include "csv/CsvTexts.h"
#include "csv/ProjectExchange.h"

#include <gmock/gmock.h>

using filetest::AppFixture;
using ::testing::ElementsAre;

namespace
{
class CsvExport : public AppFixture
{
};
} // namespace

// 72 is 48 lines of system attributes (7 + 32 channels + 1 + 8 inputs) and 24 of the program: 5
// header rows, 16 compensation rows, the caption, one setpoint and the end row.
TEST_F(CsvExport, WorkedExampleIsSeventyTwoLines)
{
    csvtest::BuildWorkedExample();
    const std::string path = m_folder.File("main.csv");
    ASSERT_TRUE(ExportProjectToCsv(path));
    const std::string text = filetest::ReadText(path);
    EXPECT_EQ(csvtest::SplitLines(text).size(), 72u);
    EXPECT_EQ(text, csvtest::Join(csvtest::WorkedExampleLines()));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, StrFormat(CsvText::Exported, path.c_str()));
    EXPECT_EQ(m_messages.Last().flags, MB_OK);
    // The export leaves nothing beside its target, such as a half-written helper file.
    EXPECT_THAT(m_folder.Names(), ElementsAre("main.csv"));
}

// A program takes 22 lines without setpoints (5 + 16 + 1); the first setpoint adds a caption row
// as well as its own. So {2, 0} gives 48 + 25 + 22 = 95 and {0, 3} gives 48 + 22 + 26 = 96.
TEST_F(CsvExport, LineCountFollowsProgramsAndSetPoints)
{
    struct Case
    {
        const char* what;
        std::vector<int> setPointsPerProgram;
        size_t lines;
    };
    const Case cases[] = {
        {"one program without setpoints", {0}, 48 + 5 + 16 + 1},
        {"two setpoints, then none", {2, 0}, 95},
        {"none, then three", {0, 3}, 48 + 22 + 26},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        theApp.ResetProject();
        uint32_t number = 1;
        for (int count : c.setPointsPerProgram)
        {
            CProgram program = filetest::MakeProgram(number, "p" + std::to_string(number));
            // The on angle follows i, so no two setpoints of a program are identical.
            for (int i = 0; i < count; ++i)
                filetest::AddSetPoint(program, 1, static_cast<uint32_t>(i), 300);
            filetest::AddProgram(program);
            ++number;
        }
        CProjectExchange exchange;
        const std::string text = exchange.ExportCsvText();
        const auto lines = csvtest::SplitLines(text);
        EXPECT_EQ(lines.size(), c.lines);
        // Counting captions apart from the total catches a caption written for an empty program
        // and one left out elsewhere, which could cancel out in the line count.
        const size_t captions = static_cast<size_t>(std::count(
            lines.begin(), lines.end(), std::string("SETPOINT_INFO,Channel #,Dwell Type,On,Off")));
        EXPECT_EQ(captions, static_cast<size_t>(std::count_if(c.setPointsPerProgram.begin(),
                                                              c.setPointsPerProgram.end(),
                                                              [](int n) { return n > 0; })));
    }
}

TEST_F(CsvExport, BarRunsOverTheRowEstimate)
{
    csvtest::BuildWorkedExample();
    CProjectExchange exchange;
    ASSERT_TRUE(exchange.Export(m_folder.File("bar.csv")));
    // 144 for the system attributes, 24 + 1 for the program.
    EXPECT_EQ(exchange.GetRowsEstimate(), 169u);
    // The range ends two past the estimate of 169.
    EXPECT_TRUE(m_progress.Saw("range 0 171"));
    EXPECT_TRUE(m_progress.Saw("line1 Exporting program(s) to bar.csv"));
    EXPECT_TRUE(m_progress.Saw("line3 Writing setpoints to csv - 1/1"));
    // One step per row, one for the chosen file, one per program and one at the end.
    EXPECT_EQ(m_progress.Steps(), 72 + 1 + 1 + 1);
    // The estimate may be larger than the 72 rows written, but the bar must not be stepped past
    // its end.
    EXPECT_LE(m_progress.Steps(), 171);
}

// Image and record are encoded, changed at fixed offsets and decoded again, so the odd values come
// in the way a file would bring them.
TEST_F(CsvExport, ValuesOutsideTheNameTablesAreWrittenAsNumbers)
{
    // Only a file or a device brings such values.
    ByteString image = theApp.m_sysAttr.EncodeImage();
    image[21 + 4] = 7; // ModZ input of channel 5
    ASSERT_TRUE(theApp.m_sysAttr.DecodeImage(image));
    CProgram program = filetest::MakeProgram(1, "abc");
    ByteString record = program.EncodeFile();
    record[13] = 0xFF; // dwell type of channel 1, read as the signed byte -1
    record[14] = 9;    // channel 2
    CByteReader in(record);
    ASSERT_TRUE(program.DecodeFile(in));
    ASSERT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(1, 10, 20), true));
    ASSERT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(40, 1, 2), true));
    filetest::AddProgram(program);

    CProjectExchange exchange;
    const auto lines = csvtest::SplitLines(exchange.ExportCsvText());
    ASSERT_EQ(lines.size(), 48u + 22 + 3);
    // Seven rows stand before the channel rows, so index 7 + 4 is channel 5.
    EXPECT_EQ(lines[7 + 4], "SYSTEM_ATTRIBUTES,5,7");
    // Index 48 + 5 is the first compensation row; 48 + 5 + 16 is the caption at index 69, which
    // puts the setpoints at 70 and 71.
    EXPECT_EQ(lines[53], "PROGRAM_SPEEDCOMP_INFO,1,-1,0,0");
    EXPECT_EQ(lines[54], "PROGRAM_SPEEDCOMP_INFO,2,9,0,0");
    EXPECT_EQ(lines[70], "SETPOINT_INFO,1,-1,10,20");
    // A channel beyond the table has no dwell type of its own.
    EXPECT_EQ(lines[71], "SETPOINT_INFO,40,Not Used,1,2");
}

// The refusal comes before the file is created, so the folder stays empty.
TEST_F(CsvExport, EmptyProjectIsNotExported)
{
    const std::string path = m_folder.File("empty.csv");
    EXPECT_FALSE(ExportProjectToCsv(path));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, CsvText::NothingToExport);
    EXPECT_EQ(m_messages.Last().flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(theApp.m_strLastError, CsvText::NothingToExport);
    EXPECT_TRUE(m_folder.Names().empty());
}

TEST_F(CsvExport, FileThatCannotBeCreatedIsNamed)
{
    csvtest::BuildWorkedExample();
    // An empty name from a caller is no cancelled dialog: it fails like any other.
    for (const std::string& path : {m_folder.File("none/main.csv"), std::string()})
    {
        SCOPED_TRACE(path);
        m_messages.Clear();
        theApp.m_strLastError.clear();
        EXPECT_FALSE(ExportProjectToCsv(path));
        ASSERT_EQ(m_messages.Count(), 1u);
        // For the empty name the message is the bare text with nothing after it.
        EXPECT_EQ(m_messages.Last().text, CsvText::UnableToOpen + path);
        EXPECT_EQ(theApp.m_strLastError, m_messages.Last().text);
    }
    EXPECT_TRUE(m_folder.Names().empty());
}

TEST_F(CsvExport, FailedWriteKeepsThePreviousFile)
{
#if defined(_WIN32)
    GTEST_SKIP() << "no per-process file size limit on Windows";
#else
    csvtest::BuildWorkedExample();
    const std::string path = m_folder.File("main.csv");
    filetest::WriteText(path, "OLD");
    {
        // The limit object lives for the export alone, so the checks below run without it.
        filetest::CFileSizeLimit limit(1000); // the export is about 2300 bytes
        EXPECT_FALSE(ExportProjectToCsv(path));
    }
    // Old content and a folder with one name show that a failed export neither truncates the
    // target nor leaves a partial file behind.
    EXPECT_EQ(filetest::ReadText(path), "OLD");
    EXPECT_THAT(m_folder.Names(), ElementsAre("main.csv"));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text,
              StrFormat(CsvText::WriteFailed, path.c_str(), "File too large"));
    EXPECT_EQ(m_messages.Last().flags, MB_OK | MB_ICONSTOP);
#endif
}

TEST_F(CsvExport, FileIsAskedForWhileTheBusyWindowSaysSo)
{
    csvtest::BuildWorkedExample();
    const std::string path = m_folder.File("asked.csv");
    std::vector<std::string> seenWhenAsked;
    // Makes a file chooser that notes the progress events at the moment it is called. The answer
    // is captured by value because choose()'s own parameter is gone by then; the rest is captured
    // by reference and outlives the calls.
    auto choose = [&](std::string answer)
    {
        return [&, answer]
        {
            seenWhenAsked = m_progress.Events();
            return answer;
        };
    };

    // Cancelled: nothing written, nothing said.
    EXPECT_FALSE(ExportProjectToCsv(choose("")));
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_TRUE(m_folder.Names().empty());
    // front() and back() need a non-empty vector, hence the ASSERT.
    ASSERT_FALSE(seenWhenAsked.empty());
    EXPECT_EQ(seenWhenAsked.front(), "show Exporting setpoint(s) to CSV format");
    EXPECT_EQ(seenWhenAsked.back(), "line3 ");
    EXPECT_TRUE(m_progress.Saw("line1 Opening file selection dialog...."));

    EXPECT_TRUE(ExportProjectToCsv(choose(path)));
    EXPECT_EQ(filetest::ReadText(path), csvtest::Join(csvtest::WorkedExampleLines()));
}
