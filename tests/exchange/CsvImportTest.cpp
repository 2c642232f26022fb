// Import of a CSV file into the project: what it takes, what it refuses and what it says.

#include "AppStrings.h"
#include "CsvFixtures.h"
#include "Limits.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "csv/CsvCommands.h"
#include "csv/CsvTexts.h"
#include "csv/ProjectExchange.h"
#include "file/FileTexts.h"
#include "file/InputFile.h"
#include "file/ProjectFile.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>
#include <vector>

using filetest::AppFixture;

namespace
{
using Lines = std::vector<std::string>;

// Line numbers of the worked example (from 1).
constexpr int kLineMachineOffset = 1;
constexpr int kLineScaleFactor = 2;
constexpr int kLineDirection = 3;
constexpr int kLineModZChannel2 = 9;
constexpr int kLineDebounce1 = 41;
// The first line after the 48 of the system attributes.
constexpr int kLineProgramNumber = 49;
constexpr int kLineProgramName = 50;
constexpr int kLineDescription = 51;
constexpr int kLineSpeedComp1 = 54;
constexpr int kLineSetPoint = 71;
constexpr int kLineEnd = 72;

// Takes the lines by value, so the caller's example stays as it was and calls can be nested to
// change several rows. lineNumber counts from 1 and must name an existing line.
Lines With(Lines lines, int lineNumber, const std::string& text)
{
    lines[static_cast<size_t>(lineNumber - 1)] = text;
    return lines;
}

class CsvImport : public AppFixture
{
protected:
    // Messages are cleared just before the import, so a count of 1 afterwards is this import's
    // own. The project is left as it is; a test that needs an empty one must reset it first.
    bool Import(const std::string& text)
    {
        const std::string path = m_folder.File("in.csv");
        filetest::WriteText(path, text);
        m_messages.Clear();
        return ImportProjectFromCsv(path);
    }
    bool Import(const Lines& lines) { return Import(csvtest::Join(lines)); }

    const CProgram* Program(int index) { return theApp.m_programs.GetAt(index); }
};
} // namespace

// A program is in the list beforehand, so a count of 1 and the number 1 show that the import
// replaces the project instead of adding to it.
TEST_F(CsvImport, WorkedExampleGivesItsProject)
{
    // Something to replace.
    filetest::AddProgram(filetest::MakeProgram(9, "old"));
    ASSERT_TRUE(Import(csvtest::WorkedExampleLines()));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, CsvText::Imported);
    EXPECT_EQ(m_messages.Last().flags, MB_OK);
    ASSERT_EQ(theApp.m_programs.GetCount(), 1);
    const CProgram& program = *Program(0);
    EXPECT_EQ(program.GetNumber(), 1u);
    EXPECT_EQ(program.GetName(), "Main ");
    EXPECT_EQ(program.GetScaleFactor(), 360u);
    EXPECT_EQ(program.GetSpeedCompCount(), 0);
    EXPECT_EQ(program.GetDwellType(0), static_cast<uint32_t>(DwellAngleOnAngleOff));
    ASSERT_EQ(program.GetSetPoints().GetCount(), 1);
    EXPECT_EQ(program.GetSetPoints().GetAt(0), CSetPoint(3, 10, 20));
    EXPECT_EQ(theApp.m_sysAttr.GetDirection(), 1u);
    // The imported project lives in no file yet.
    EXPECT_EQ(theApp.m_bModified, 1);
}

TEST_F(CsvImport, BusyWindowNamesTheFileAndTheSteps)
{
    ASSERT_TRUE(Import(csvtest::WorkedExampleLines()));
    const auto& events = m_progress.Events();
    ASSERT_GE(events.size(), 6u);
    EXPECT_EQ(events[0], "show Importing setpoint(s) from CSV");
    EXPECT_EQ(events[1], "line2 Importing program(s) From CSV File");
    EXPECT_EQ(events[2], "line3 ");
    EXPECT_EQ(events[3], "line1 File Selected");
    EXPECT_EQ(events[4], "line1 Importing program(s) From in.csv");
    // The bar counts bytes, not rows: its range ends at the size of the file with its CR LF ends.
    EXPECT_EQ(events[5],
              "range 1 " + std::to_string(csvtest::Join(csvtest::WorkedExampleLines()).size()));
    EXPECT_TRUE(m_progress.Saw("line1 Reading Program Header"));
    EXPECT_TRUE(m_progress.Saw("line1 Reading Program Speed comp"));
    EXPECT_TRUE(m_progress.Saw("line1 Reading Setpoint details"));
    EXPECT_EQ(events.back(), "close");
}

TEST_F(CsvImport, RowsAreReadTheWayTheFormatSays)
{
    const Lines example = csvtest::WorkedExampleLines();
    Lines padded = example;
    // Rows of three cells are filled up to five, the most a row may have; the other rows of the
    // example have five already.
    for (std::string& line : padded)
    {
        if (std::count(line.begin(), line.end(), ',') == 2)
            line += ",,";
    }
    struct Case
    {
        const char* what;
        std::string text;
        std::function<void()> check;
    };
    // Values are compared in exact letter case and an unknown word falls back instead of being
    // refused: "clockwise" gives direction 1, "TRUE" gives no fast debounce, "ModZ - 9" gives
    // input 0 and "not used" gives the angle dwell type.
    const Case cases[] = {
        {"direction Clockwise",
         csvtest::Join(With(example, kLineDirection, "SYSTEM_ATTRIBUTES,Direction,Clockwise")),
         [] { EXPECT_EQ(theApp.m_sysAttr.GetDirection(), 0u); }},
        {"any other direction",
         csvtest::Join(With(example, kLineDirection, "SYSTEM_ATTRIBUTES,Direction,clockwise")),
         [] { EXPECT_EQ(theApp.m_sysAttr.GetDirection(), 1u); }},
        {"debounce True", csvtest::Join(With(example, kLineDebounce1, "SYSTEM_ATTRIBUTES,1,True")),
         [] { EXPECT_TRUE(theApp.m_sysAttr.GetFastDebounce(0)); }},
        {"debounce TRUE", csvtest::Join(With(example, kLineDebounce1, "SYSTEM_ATTRIBUTES,1,TRUE")),
         [] { EXPECT_FALSE(theApp.m_sysAttr.GetFastDebounce(0)); }},
        {"offset checked against the file's scale factor",
         csvtest::Join(
             With(With(example, kLineMachineOffset, "SYSTEM_ATTRIBUTES,Machine Offset,500"),
                  kLineScaleFactor, "SYSTEM_ATTRIBUTES,Scale Factor,720")),
         []
         {
             // 500 would not fit the scale factor 360, but the file's own factor of 720 comes one
             // row later and is the one that counts.
             EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 500u);
             EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 720u);
         }},
        {"ModZ input by name",
         csvtest::Join(With(example, kLineModZChannel2, "SYSTEM_ATTRIBUTES,2,ModZ - 3")),
         [] { EXPECT_EQ(theApp.m_sysAttr.GetModZInput(1), 3u); }},
        {"ModZ text that names no input",
         csvtest::Join(With(example, kLineModZChannel2, "SYSTEM_ATTRIBUTES,2,ModZ - 9")),
         [] { EXPECT_EQ(theApp.m_sysAttr.GetModZInput(1), 0u); }},
        {"dwell name in other letter case",
         csvtest::Join(With(example, kLineSpeedComp1, "PROGRAM_SPEEDCOMP_INFO,1,not used,0,0")),
         [this]
         { EXPECT_EQ(Program(0)->GetDwellType(0), static_cast<uint32_t>(DwellAngleOnAngleOff)); }},
        {"dwell name of a setpoint row is not used",
         csvtest::Join(With(example, kLineSetPoint, "SETPOINT_INFO,3,Speed Switch,10,20")),
         [this]
         {
             // Index 2 is channel 3. Its type comes from the compensation row; the name in the
             // setpoint row has no effect, yet the angles beside it are taken.
             EXPECT_EQ(Program(0)->GetDwellType(2), static_cast<uint32_t>(DwellAngleOnAngleOff));
             EXPECT_EQ(Program(0)->GetSetPoints().GetAt(0), CSetPoint(3, 10, 20));
         }},
        {"byte-order mark of a UTF-8 file",
         "\xEF\xBB\xBF" +
             csvtest::Join(With(example, kLineMachineOffset, "SYSTEM_ATTRIBUTES,Machine Offset,7")),
         [] { EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 7u); }},
        {"LF line ends", csvtest::Join(example, "\n"),
         [this] { EXPECT_EQ(Program(0)->GetSetPoints().GetCount(), 1); }},
        {"no end row for the last program",
         csvtest::Join(Lines(example.begin(), example.end() - 1)),
         [this] { EXPECT_EQ(Program(0)->GetSetPoints().GetCount(), 1); }},
        {"empty lines at the end", csvtest::Join(example) + "\r\n\r\n",
         [] { EXPECT_EQ(theApp.m_programs.GetCount(), 1); }},
        {"rows padded to five cells by a spreadsheet", csvtest::Join(padded),
         [this]
         {
             EXPECT_EQ(Program(0)->GetName(), "Main ");
             EXPECT_EQ(Program(0)->GetDescription(), "");
             EXPECT_EQ(Program(0)->GetSetPoints().GetCount(), 1);
         }},
        {"only the system attributes", csvtest::Join(csvtest::SystemAttributeLines()),
         [] { EXPECT_EQ(theApp.m_programs.GetCount(), 0); }},
        {"description row without a third cell",
         csvtest::Join(With(example, kLineDescription, "PROGRAM_HEADER_INFO,Program Description")),
         [this]
         {
             EXPECT_EQ(Program(0)->GetDescription(), "");
             EXPECT_EQ(Program(0)->GetSetPoints().GetCount(), 1);
         }},
        {"another line in place of the description is passed over",
         csvtest::Join(With(example, kLineDescription, "PROGRAM_HEADER_INFO,Remark,x")),
         [this]
         {
             EXPECT_EQ(Program(0)->GetDescription(), "");
             EXPECT_EQ(Program(0)->GetScaleFactor(), 360u);
         }},
    };
    // The project is not reset between cases. The case after "direction Clockwise" therefore
    // starts with direction 0 and the one after "debounce True" with fast debounce on, so each of
    // the two must overwrite what it finds.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Import(c.text)) << (m_messages.Count() ? m_messages.Last().text : "");
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, CsvText::Imported);
        c.check();
    }
}

// The import works in steps, and the step that fails decides both the message and what is left
// behind. A refusal in the header or compensation rows keeps the program out of the list; one in
// the setpoint rows leaves it in the list without setpoints. Too many cells is reported with the
// line number instead of the step's text.
TEST_F(CsvImport, ARefusedRowStopsTheImportWithItsStepMessage)
{
    const Lines example = csvtest::WorkedExampleLines();
    Lines twice = example;
    twice.insert(twice.begin() + kLineEnd - 1, "SETPOINT_INFO,3,Angle On Angle Off,10,20");
    Lines again = example;
    const Lines block(example.begin() + kLineProgramNumber - 1, example.end());
    again.insert(again.end(), block.begin(), block.end());
    struct Case
    {
        const char* what;
        Lines lines;
        std::string message;
        int programs;
        int setPoints; // of the first program, when there is one
    };
    // Several values sit just past a limit: 32 characters in a name, 4096 for a compensation, a
    // sixth cell in a row, and an off angle of 360 with a scale factor of 360, where 359 still
    // fits.
    const Case cases[] = {
        {"offset beyond the scale factor",
         With(example, kLineMachineOffset, "SYSTEM_ATTRIBUTES,Machine Offset,500"),
         CsvText::ErrorHeader, 0, 0},
        {"program number 0", With(example, kLineProgramNumber, "PROGRAM_HEADER_INFO,Program #,0"),
         CsvText::ErrorHeader, 0, 0},
        {"name of 32 characters",
         With(example, kLineProgramName,
              "PROGRAM_HEADER_INFO,Program Name," + std::string(32, 'n')),
         CsvText::ErrorHeader, 0, 0},
        {"empty name", With(example, kLineProgramName, "PROGRAM_HEADER_INFO,Program Name,"),
         CsvText::ErrorHeader, 0, 0},
        {"compensation row of four cells",
         With(example, kLineSpeedComp1, "PROGRAM_SPEEDCOMP_INFO,1,Angle On Angle Off,0"),
         CsvText::ErrorSpeedComp, 0, 0},
        {"compensation row for channel 40",
         With(example, kLineSpeedComp1, "PROGRAM_SPEEDCOMP_INFO,40,Angle On Angle Off,0,0"),
         CsvText::ErrorSpeedComp, 0, 0},
        {"compensation beyond 4095",
         With(example, kLineSpeedComp1, "PROGRAM_SPEEDCOMP_INFO,1,Angle On Angle Off,4096,0"),
         CsvText::ErrorSpeedComp, 0, 0},
        {"compensation on a speed switch",
         With(example, kLineSpeedComp1, "PROGRAM_SPEEDCOMP_INFO,1,Speed Switch,5,0"),
         CsvText::ErrorSpeedComp, 0, 0},
        {"the same program twice", again, CsvText::ErrorAddProgram, 1, 1},
        {"two identical setpoint rows", twice, CsvText::ErrorSetPoints, 1, 0},
        {"off angle beyond the scale factor",
         With(example, kLineSetPoint, "SETPOINT_INFO,3,Angle On Angle Off,10,360"),
         CsvText::ErrorSetPoints, 1, 0},
        {"setpoint row of another section",
         With(example, kLineSetPoint, "PROGRAM_SPEEDCOMP_INFO,3,Angle On Angle Off,10,20"),
         CsvText::ErrorSetPoints, 1, 0},
        {"more than five cells in the system attributes",
         With(example, 10, "SYSTEM_ATTRIBUTES,3,PLS,,,"), StrFormat(CsvText::TooManyCells, 10), 0,
         0},
        {"description with three commas",
         With(example, kLineDescription, "PROGRAM_HEADER_INFO,Program Description,a,b,c,d"),
         StrFormat(CsvText::TooManyCells, kLineDescription), 0, 0},
        {"more than five cells in a setpoint row",
         With(example, kLineSetPoint, "SETPOINT_INFO,3,Angle On Angle Off,10,20,"),
         StrFormat(CsvText::TooManyCells, kLineSetPoint), 1, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Needed because the counts below speak of what this one import left.
        theApp.ResetProject();
        EXPECT_FALSE(Import(c.lines));
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, c.message);
        EXPECT_EQ(m_messages.Last().flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(theApp.m_strLastError, c.message);
        ASSERT_EQ(theApp.m_programs.GetCount(), c.programs);
        if (c.programs > 0)
        {
            EXPECT_EQ(Program(0)->GetSetPoints().GetCount(), c.setPoints);
        }
    }
}

TEST_F(CsvImport, FileThatCannotBeReadLeavesTheProjectAlone)
{
    filetest::AddProgram(filetest::MakeProgram(9, "old"));
    const std::string path = m_folder.File("missing.csv");
    EXPECT_FALSE(ImportProjectFromCsv(path));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, CsvText::UnableToOpen + path);
    EXPECT_EQ(theApp.m_strLastError, m_messages.Last().text);

    // The exchange object itself opens the file before it empties the list, too.
    m_messages.Clear();
    CProjectExchange exchange;
    // ImportCsv() leaves its reason in LastMessage(), where a caller can fetch it.
    EXPECT_FALSE(exchange.ImportCsv(path));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(exchange.LastMessage(), CsvText::UnableToOpen + path);
}

TEST_F(CsvImport, CancelledFileChoiceImportsNothing)
{
    filetest::AddProgram(filetest::MakeProgram(9, "old"));
    // An empty string from a chooser means the user cancelled, which is no error: false comes back
    // without a message.
    auto cancel = [] { return std::string(); };
    EXPECT_FALSE(ImportProjectFromCsv(cancel));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(m_messages.Count(), 0u);
    CProjectExchange exchange;
    EXPECT_FALSE(exchange.ImportCsv(cancel));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(m_messages.Count(), 0u);
    EXPECT_TRUE(m_progress.Saw("line1 Opening file selection dialog...."));
}

// The question is put after the file has been opened and recognised as a project and before the
// old one is removed. A user is thus not asked about a file that would be refused anyway, and a
// cancel has nothing to restore.
TEST_F(CsvImport, TheQuestionBeforeReplacingComesOnlyForAProjectAndCancelKeepsTheOldOne)
{
    const std::string good = m_folder.File("good.csv");
    filetest::WriteText(good, csvtest::Join(csvtest::WorkedExampleLines()));
    const std::string bad = m_folder.File("bad.csv");
    filetest::WriteText(bad, "not a project\r\n");
    struct Case
    {
        const char* what;
        std::string path;
        bool answer;
        int asked;
        bool imported;
    };
    const Case cases[] = {
        {"no project: not asked", bad, true, 0, false},
        {"missing file: not asked", m_folder.File("none.csv"), true, 0, false},
        {"cancelled", good, false, 1, false},
        {"confirmed", good, true, 1, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        theApp.ResetProject();
        filetest::AddProgram(filetest::MakeProgram(9, "old"));
        // Set so that a cancel can be seen to leave the flag alone.
        theApp.m_bModified = 1;
        m_messages.Clear();
        int asked = 0;
        const bool ok = ImportProjectFromCsv(c.path,
                                             [&]
                                             {
                                                 ++asked;
                                                 // Asked while the old project is still there.
                                                 EXPECT_EQ(theApp.m_programs.GetCount(), 1);
                                                 return c.answer;
                                             });
        EXPECT_EQ(ok, c.imported);
        EXPECT_EQ(asked, c.asked);
        ASSERT_EQ(theApp.m_programs.GetCount(), 1);
        // The count is 1 in either case; the number tells the old program 9 from the imported
        // program 1.
        EXPECT_EQ(Program(0)->GetNumber(), c.imported ? 1u : 9u);
        if (!c.imported && c.asked)
        {
            EXPECT_EQ(m_messages.Count(), 0u); // a cancel says nothing
            EXPECT_EQ(theApp.m_bModified, 1);
        }
    }
}

TEST_F(CsvImport, FileThatHoldsNoProjectChangesNothing)
{
    std::string random;
    // A fixed sequence, so a failure can be repeated: it starts with 13, 252, 235 and, as 7919 is
    // odd, runs through all 256 byte values before it repeats, NUL and line breaks among them.
    for (int i = 0; i < 3000; ++i)
        random += static_cast<char>((i * 7919 + 13) % 256);
    const Lines example = csvtest::WorkedExampleLines();
    struct Case
    {
        const char* what;
        std::string text; // written to the file, unless `path` is given
        std::string path;
    };
    // Whether the text is a project shows at its start: the same example is refused behind one
    // empty line, while empty lines after it do no harm.
    std::vector<Case> cases = {
        {"empty file", "", ""},
        {"only line breaks", "\r\n\n\r\n\n", ""},
        {"random bytes", random, ""},
        {"one long line without commas", std::string(200000, 'x'), ""},
        {"one short line without commas", "hello", ""},
        {"a project after an empty line", "\r\n" + csvtest::Join(example), ""},
        {"program rows without the system attributes",
         csvtest::Join(Lines(example.begin() + kLineProgramNumber - 1, example.end())), ""},
    };
#if !defined(_WIN32)
    // Neither of these has an end to read up to: opening a pipe without a writer normally blocks,
    // and /dev/zero delivers bytes without end and without a line break. The import has to come
    // back with the same message as for the other cases.
    const std::string fifo = m_folder.File("pipe.csv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    cases.push_back({"endless device", "", "/dev/zero"});
    cases.push_back({"pipe without a writer", "", fifo});
#endif
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        theApp.ResetProject();
        filetest::AddProgram(filetest::MakeProgram(9, "old"));
        // A successful import sets this flag to 1, so it must still be 0 after a refusal.
        theApp.m_bModified = 0;
        m_messages.Clear();
        std::string path = c.path;
        if (path.empty())
        {
            path = m_folder.File("in.csv");
            filetest::WriteText(path, c.text);
        }
        EXPECT_FALSE(ImportProjectFromCsv(path));
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, StrFormat(CsvText::NoProject, path.c_str()));
        EXPECT_EQ(m_messages.Last().flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(theApp.m_strLastError, m_messages.Last().text);
        ASSERT_EQ(theApp.m_programs.GetCount(), 1);
        EXPECT_EQ(Program(0)->GetNumber(), 9u);
        EXPECT_EQ(theApp.m_bModified, 0);
    }
    // Text in memory is checked the same way.
    m_messages.Clear();
    CProjectExchange exchange;
    EXPECT_FALSE(exchange.ImportCsvText("", "memory.csv"));
    EXPECT_EQ(exchange.LastMessage(), StrFormat(CsvText::NoProject, "memory.csv"));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
}

TEST_F(CsvImport, RowsNoProjectCanHoldAreRefusedWithTheirLineNumber)
{
    const Lines example = csvtest::WorkedExampleLines();
    // Built with a length, because the literal "\0" taken as a C string would be empty.
    const std::string nul(1, '\0');
    // The limit applies to the whole line, so a description of MaxLineLength characters is over it
    // by the length of what stands before it.
    const std::string longDescription = "PROGRAM_HEADER_INFO,Program Description," +
                                        std::string(CCsvLineReader::MaxLineLength, 'd');
    struct Case
    {
        const char* what;
        Lines lines;
        std::string message;
        int programs;
    };
    // A NUL must not end a cell early: read as a C string, the damaged number would pass as 1 and
    // the damaged name as "Stan". The last case replaces the end row, which may be missing
    // altogether, but a line that does stand there must still keep to the limit.
    const Case cases[] = {
        {"NUL inside a name",
         With(example, kLineProgramName, "PROGRAM_HEADER_INFO,Program Name,Stan" + nul + "dard"),
         StrFormat(CsvText::NulInLine, kLineProgramName), 0},
        {"NUL inside a number",
         With(example, kLineSetPoint, "SETPOINT_INFO,3,Angle On Angle Off,1" + nul + "0,20"),
         StrFormat(CsvText::NulInLine, kLineSetPoint), 1},
        {"NUL inside a system attribute",
         With(example, kLineDirection, "SYSTEM_ATTRIBUTES,Direction,Clock" + nul),
         StrFormat(CsvText::NulInLine, kLineDirection), 0},
        {"line longer than a line may be", With(example, kLineDescription, longDescription),
         StrFormat(CsvText::LineTooLong, kLineDescription,
                   static_cast<unsigned>(CCsvLineReader::MaxLineLength)),
         0},
        {"line too long in the last program's setpoints",
         With(example, kLineEnd, std::string(CCsvLineReader::MaxLineLength + 1, 's')),
         StrFormat(CsvText::LineTooLong, kLineEnd,
                   static_cast<unsigned>(CCsvLineReader::MaxLineLength)),
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        theApp.ResetProject();
        EXPECT_FALSE(Import(c.lines));
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, c.message);
        EXPECT_EQ(m_messages.Last().flags, MB_OK | MB_ICONSTOP);
        EXPECT_EQ(theApp.m_programs.GetCount(), c.programs);
    }
}

TEST_F(CsvImport, ALineRightAtTheLengthLimitIsRead)
{
    const std::string head = "PROGRAM_HEADER_INFO,Program Description,";
    // Head and description together are exactly MaxLineLength characters; with its CR the line in
    // the file is one longer.
    const std::string description(CCsvLineReader::MaxLineLength - head.size(), 'd');
    // CR LF ends it; the CR does not count against the limit.
    EXPECT_TRUE(Import(With(csvtest::WorkedExampleLines(), kLineDescription, head + description)))
        << theApp.m_strLastError;
    EXPECT_EQ(Program(0)->GetDescription(), description);
}

TEST_F(CsvImport, AFileBeyondTheCeilingIsNotRead)
{
    const std::string path = m_folder.File("huge.csv");
    filetest::WriteText(path, csvtest::Join(csvtest::WorkedExampleLines()));
    // Grows the file with zero bytes to one byte over the ceiling. Its beginning is still a valid
    // project, so it is the size that gets it refused and not the content.
    std::filesystem::resize_file(path, CCsvLineReader::MaxTextSize + 1);
    filetest::AddProgram(filetest::MakeProgram(9, "old"));
    EXPECT_FALSE(ImportProjectFromCsv(path));
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text,
              CsvText::UnableToOpen + path + "\n" +
                  StrFormat(FileText::InputTooLarge,
                            static_cast<unsigned long long>(CCsvLineReader::MaxTextSize)));
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
}

// A line without a comma is accepted but has no cells, and the search for the first comma starts
// at the second character, so "," is one cell holding the comma. A sixth cell refuses the line,
// even an empty one as in "a,b,c,d,e,", and then no cells are left.
TEST_F(CsvImport, LinesSplitAtCommasIntoAtMostFiveCells)
{
    struct Case
    {
        std::string line;
        bool accepted;
        std::vector<std::string> cells;
    };
    const Case cases[] = {
        {"", true, {}},
        {"no comma", true, {}},
        {"a,b", true, {"a", "b"}},
        {",a,b", true, {",a", "b"}}, // a comma in the first character belongs to cell 0
        {",", true, {","}},
        {"a,,b", true, {"a", "", "b"}},
        {"a,b,", true, {"a", "b", ""}},
        {" a , b ", true, {" a ", " b "}},
        {"a,b,c,d,e", true, {"a", "b", "c", "d", "e"}},
        {"a,b,c,d,e,", false, {}},
        {"a,b,c,d,e,f,g", false, {}},
    };
    // One object serves the whole table: the cells of "a,b,c,d,e" must be gone when the next line
    // is refused.
    CProjectExchange exchange;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(exchange.SplitCsvLine(c.line), c.accepted);
        EXPECT_EQ(exchange.Cells(), c.cells);
    }
}

TEST_F(CsvImport, OffsetOfARefusedScaleFactorRowStillCountsWhenItFits)
{
    // The offset waits for the scale-factor row; when that row is refused the offset is still
    // taken against the scale factor in force, as it was before it waited.
    const Lines example = csvtest::WorkedExampleLines();
    EXPECT_FALSE(
        Import(With(With(example, kLineMachineOffset, "SYSTEM_ATTRIBUTES,Machine Offset,300"),
                    kLineScaleFactor, "SYSTEM_ATTRIBUTES,Scale Factor,5000")));
    // 5000 is refused, so 360 stays in force and the offset of 300 fits below it.
    EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 360u);
    EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 300u);
}

TEST_F(CsvImport, SetPointsOfTheLastProgramStopAtTheSizeLimit)
{
    // 80 programs of 256 setpoints (1558 bytes each) leave room for the head of an 81st and 196
    // of its setpoints. Its setpoints are checked against the project, which holds it without
    // them, so each must count the ones added before it.
    Lines lines = csvtest::SystemAttributeLines();
    for (int number = 1; number <= 81; ++number)
    {
        Lines setPoints;
        for (int i = 0; i < 256; ++i)
        {
            // Channels repeat after 32 but the on angle is i, from 0 to 255, so no two rows are
            // identical and all stay below the off angle 359.
            setPoints.push_back("SETPOINT_INFO," + std::to_string(i % 32 + 1) +
                                ",Angle On Angle Off," + std::to_string(i) + ",359");
        }
        // Two digits keep the names at three characters, so the programs have the same size.
        const std::string name = StrFormat("p%02d", number);
        for (const std::string& line : csvtest::ProgramLines(number, name, setPoints))
            lines.push_back(line);
    }
    EXPECT_FALSE(Import(lines));
    // The size limit speaks first, when the 197th setpoint of program 81 finds no room; the import
    // step then adds its own message.
    ASSERT_EQ(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.All()[0].text, AppText::ProjectSizeLimit);
    EXPECT_EQ(m_messages.All()[0].flags, MB_OK | MB_ICONSTOP);
    EXPECT_EQ(m_messages.Last().text, CsvText::ErrorSetPoints);
    ASSERT_EQ(theApp.m_programs.GetCount(), 81);
    // Index 79 is program 80, which is complete. Program 81 stays in the list, but none of its
    // setpoints are kept, not even the 196 that had room.
    EXPECT_EQ(theApp.m_programs.GetAt(79)->GetSetPoints().GetCount(), 256);
    EXPECT_TRUE(theApp.m_programs.GetAt(80)->GetSetPoints().IsEmpty());
    EXPECT_LT(theApp.GetProjectSize(), MAX_PROJECT_SIZE);
}

TEST_F(CsvImport, AFileReadInChunksOfAnySizeGivesTheSameProject)
{
    // Chunk boundaries fall inside CR LF pairs, the byte-order mark and the cells.
    const std::string text = "\xEF\xBB\xBF" + csvtest::Join(csvtest::WorkedExampleLines()) +
                             "\r\n" + csvtest::Join(csvtest::ProgramLines(2, "two", {}), "\n");
    ASSERT_TRUE(Import(text)) << theApp.m_strLastError;
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    // The reference is an ordinary import of the same text; Import() has left it in in.csv, which
    // the loop reads again.
    const ByteString expected = CProjectFile::Encode();
    const std::string path = m_folder.File("in.csv");
    // A chunk of 1 splits each CR LF, 2 cuts the three-byte mark after its second byte and 3 ends
    // exactly behind it.
    for (size_t chunk : {1, 2, 3, 5, 64})
    {
        SCOPED_TRACE(chunk);
        // Otherwise the project of the round before could pass for this one's.
        theApp.ResetProject();
        CInputFile file;
        ASSERT_TRUE(file.Open(path, CCsvLineReader::MaxTextSize));
        CCsvLineReader lines(file, chunk);
        CProjectExchange exchange;
        EXPECT_TRUE(exchange.ImportCsvLines(lines, "in.csv")) << exchange.LastMessage();
        EXPECT_EQ(CProjectFile::Encode(), expected);
    }
}
