// Importing workbooks made by other programs: the CSV format's row rules on worksheet rows, and
// the refusals that keep the project when a workbook cannot be stored.

#include "HandMadeXlsx.h"

#include "CsvFixtures.h"
#include "FileTestSupport.h"
#include "csv/CsvTexts.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookTexts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using filetest::AppFixture;

namespace
{
class WorkbookImport : public AppFixture
{
protected:
    // Reuses one file name, so a second call in the same test replaces the first workbook. A
    // failed write marks the test as failed but still returns the path.
    std::string Write(const std::vector<std::string>& lines, int firstRow = 1)
    {
        std::vector<std::string> strings;
        const std::string sheet = xlsxtest::SheetFromLines(lines, strings, firstRow);
        const std::string path = m_folder.File("in.xlsx");
        EXPECT_TRUE(xlsxtest::WriteXlsx(path, sheet, strings));
        return path;
    }
    // A project the failed imports must leave alone.
    void KeepThis()
    {
        // Number 77 is the mark the tests look for afterwards; TwoPrograms() uses 4 and 5, so a
        // replaced project cannot be mistaken for this one.
        CProgram keep = filetest::MakeProgram(77, "Keep");
        filetest::AddProgram(keep);
    }
    // Matches at position 0 only, so a message that merely contains the word further on does not
    // count. It looks through all messages, since a success note could come before a later error.
    bool SawSuccess() const
    {
        return std::any_of(m_messages.All().begin(), m_messages.All().end(),
                           [](const auto& shown) { return shown.text.rfind("Successfully", 0) == 0; });
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const auto& shown : m_messages.All())
            texts.push_back(shown.text);
        return texts;
    }
};

// The tests below count on this layout: 48 attribute lines, then for each program 5 header lines,
// 16 compensation lines, its setpoints and a closing line. Line index n is worksheet row n + 1, so
// the first program starts at index 48, row 49. A change in the fixtures' line counts shifts the
// indexes and rows written out below.
std::vector<std::string> TwoPrograms()
{
    std::vector<std::string> lines = csvtest::SystemAttributeLines();
    for (const std::string& line : csvtest::ProgramLines(4, "Idle", {}))
        lines.push_back(line);
    for (const std::string& line :
         csvtest::ProgramLines(5, "Cams", {"SETPOINT_INFO,3,Angle On Angle Off,300,60"}))
        lines.push_back(line);
    return lines;
}
} // namespace

TEST_F(WorkbookImport, SharedAndInlineStringsAndNumbersImport)
{
    const std::string path = Write(TwoPrograms());
    ASSERT_TRUE(ImportProjectFromExcel(path)) << theApp.m_strLastError;
    EXPECT_EQ(m_messages.Last().text, WorkbookText::Imported);
    // The program without setpoints is followed by another, and both arrive.
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    // Programs keep the order of the sheet, so index 0 is "Idle", which has no setpoints.
    EXPECT_TRUE(theApp.m_programs.GetAt(0)->GetSetPoints().IsEmpty());
    // The reader trims blanks from cell texts, so the blank at the end of this name is not carried
    // over from the sheet.
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetName(), "Cams ");
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetSetPoints().GetAt(0), CSetPoint(3, 300, 60));
    // An import leaves the project marked as changed.
    EXPECT_EQ(theApp.m_bModified, 1);
}

TEST_F(WorkbookImport, SourceFileIsOnlyRead)
{
    const std::string path = Write(TwoPrograms());
    const std::string before = filetest::ReadText(path);
    // The time stamp is compared as well, because a file written back with the same bytes would
    // pass the comparison of contents.
    const auto stamp = std::filesystem::last_write_time(path);
    ASSERT_TRUE(ImportProjectFromExcel(path));
    EXPECT_EQ(filetest::ReadText(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
}

TEST_F(WorkbookImport, BlankRowsBetweenAndAfterProgramsAreSkipped)
{
    std::vector<std::string> lines = TwoPrograms();
    // Index 70 lies behind the 48 attribute lines and the 22 lines of "Idle" (5 + 16 + 1), so the
    // gap falls between the two programs.
    lines.insert(lines.begin() + 48 + 22, "");
    lines.push_back("");
    std::vector<std::string> strings;
    // Not const, because a row is added to the finished XML that SheetFromLines could not produce:
    // it writes no cell for an empty value.
    std::string sheet = xlsxtest::SheetFromLines(lines, strings);
    // Blank rows that a spreadsheet program still reports as used, with a cell beyond E.
    sheet.insert(sheet.find("</sheetData>"), "<row r=\"200\"><c r=\"A200\"/><c r=\"G200\"><v>1</v></c></row>");
    const std::string path = m_folder.File("blank.xlsx");
    ASSERT_TRUE(xlsxtest::WriteXlsx(path, sheet, strings));
    ASSERT_TRUE(ImportProjectFromExcel(path)) << theApp.m_strLastError;
    // Neither the gap nor row 200 ends the import early or counts as a broken program.
    EXPECT_EQ(theApp.m_programs.GetCount(), 2);
}

TEST_F(WorkbookImport, DataMovedDownFailsAsTheRowsSay)
{
    // An empty first row: the system attributes fail there, and so does the program header
    // that is then looked for.
    const std::string path = Write(TwoPrograms(), 2);
    EXPECT_FALSE(ImportProjectFromExcel(path));
    // Checked with ASSERT since the next line reads message 0. The failure in the attributes does
    // not stop the import at once, so a second message follows.
    ASSERT_GE(m_messages.Count(), 2u);
    EXPECT_EQ(m_messages.All()[0].text, std::string(WorkbookText::ErrorSysAttr) + "\n(worksheet row 1)");
    // Compares the beginning only, so whatever follows the header text in the message is left
    // open.
    EXPECT_EQ(m_messages.Last().text.rfind(WorkbookText::ErrorHeader, 0), 0u);
    EXPECT_EQ(theApp.m_programs.GetCount(), 0);
    EXPECT_FALSE(SawSuccess());
}

TEST_F(WorkbookImport, RowsNoImportCanStoreAreRefusedBeforeAnythingIsReplaced)
{
    struct Case
    {
        int line; // 0-based line to replace in TwoPrograms()
        std::string text;
        std::string message;
    };
    // Each expected row is the line index plus one: 48 + 5 + 15 = 68 gives row 69, 48 + 5 = 53
    // gives row 54 and 7 + 4 = 11 gives row 12. The values 17 and 0 lie just outside the range 1
    // to 16 at either end, and "ModZ 2" misses the dash of the accepted name.
    const Case cases[] = {
        {48 + 5 + 15, "PROGRAM_SPEEDCOMP_INFO,17,Angle On Angle Off,0,0",
         "Row 69: \"17\" is not an output of the speed compensation; outputs are 1 to 16."},
        {48 + 5, "PROGRAM_SPEEDCOMP_INFO,0,Angle On Angle Off,0,0",
         "Row 54: \"0\" is not an output of the speed compensation; outputs are 1 to 16."},
        {7 + 4, "SYSTEM_ATTRIBUTES,5,ModZ 2",
         "Row 12: \"ModZ 2\" is not a ModZ input; the names are PLS, ModZ - 1, ModZ - 2 and ModZ - 3."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The cases share one application state. The reset removes what the case before left, and
        // the messages are cleared last so that the count of one below covers the import alone.
        theApp.ResetProject();
        KeepThis();
        m_messages.Clear();
        std::vector<std::string> lines = TwoPrograms();
        lines[static_cast<size_t>(c.line)] = c.text;
        EXPECT_FALSE(ImportProjectFromExcel(Write(lines)));
        // One message and no more: the refusal is not followed by errors from an import that
        // carried on.
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(m_messages.Last().text, c.message);
        EXPECT_EQ(theApp.m_strLastError, c.message);
        ASSERT_EQ(theApp.m_programs.GetCount(), 1);
        EXPECT_EQ(theApp.m_programs.GetAt(0)->GetNumber(), 77u);
    }
}

TEST_F(WorkbookImport, UnreadableAndEmptyWorkbooksKeepTheProject)
{
    KeepThis();
    const std::string empty = m_folder.File("empty.xlsx");
    // The cell exists but holds only blanks, which trimming turns into an empty text, so the sheet
    // counts as having no details.
    ASSERT_TRUE(xlsxtest::WriteXlsx(empty, xlsxtest::SheetXml({{"B2", "inlineStr", "   "}}), {}));
    EXPECT_FALSE(ImportProjectFromExcel(empty));
    EXPECT_EQ(m_messages.Last().text, WorkbookText::NoDetails);

    const std::string big = m_folder.File("big.xlsx");
    ASSERT_TRUE(xlsxtest::WriteXlsx(big, xlsxtest::SheetXml({{"C1", "", "1e40"}}), {}));
    EXPECT_FALSE(ImportProjectFromExcel(big));
    EXPECT_EQ(m_messages.Last().text.rfind("Unable to Open Excel File ", 0), 0u);
    // The sheet says 1e40 and the message 1e+40: the number is formatted anew and not quoted from
    // the file.
    EXPECT_NE(m_messages.Last().text.find("Cell C1 holds the number 1e+40"), std::string::npos);

    EXPECT_FALSE(ImportProjectFromExcel(m_folder.File("none.xlsx")));
    // One check serves all three failures, because nothing in between restores the project.
    ASSERT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetNumber(), 77u);
}

TEST_F(WorkbookImport, SheetEndingWithinAProgramSaysSo)
{
    std::vector<std::string> lines = TwoPrograms();
    // 48 + 5 + 10 leaves 63 lines, so the last row is 63, the number the message must name.
    lines.resize(48 + 5 + 10); // ten of the sixteen compensation rows
    EXPECT_FALSE(ImportProjectFromExcel(Write(lines)));
    EXPECT_EQ(m_messages.Last().text, std::string(WorkbookText::ErrorSpeedComp) +
                                          "\nThe worksheet ends at row 63, within a program.");
    EXPECT_FALSE(SawSuccess());
}

TEST_F(WorkbookImport, FailedProgramGivesNoSuccessNote)
{
    // The repeated line has to go in before the closing line to count as part of the second
    // program. With n lines after the insertion it sits at index n - 2, which is row n - 1, and
    // that is how the expected message derives its row.
    std::vector<std::string> lines = TwoPrograms();
    // The second program's setpoint repeated: the same refusal as in a CSV file.
    lines.insert(lines.end() - 1, "SETPOINT_INFO,3,Angle On Angle Off,300,60");
    EXPECT_FALSE(ImportProjectFromExcel(Write(lines)));
    EXPECT_EQ(m_messages.Last().text,
              std::string(WorkbookText::ErrorSetPoints) + "\n(worksheet row " +
                  std::to_string(lines.size() - 1) + ")");
    EXPECT_FALSE(SawSuccess());
    // The programs before the failure stay; the failed one stays without its setpoints.
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    EXPECT_TRUE(theApp.m_programs.GetAt(1)->GetSetPoints().IsEmpty());
}

TEST_F(WorkbookImport, NoProgramIsSaid)
{
    // A sheet with attributes alone is a successful import. Comparing the whole list shows that
    // the note about the missing program is the only message, with no success note beside it.
    EXPECT_TRUE(ImportProjectFromExcel(Write(csvtest::SystemAttributeLines())));
    EXPECT_EQ(Texts(), std::vector<std::string>{WorkbookText::NoProgram});
    EXPECT_EQ(theApp.m_programs.GetCount(), 0);
}

TEST_F(WorkbookImport, CellsHoldingCommasAndLineBreaksKeepThem)
{
    std::vector<std::string> lines = TwoPrograms();
    std::vector<std::string> strings;
    std::string sheet = xlsxtest::SheetFromLines(lines, strings);
    // More commas than a CSV line could carry, and a line break.
    const std::string description = "left cam, right cam, both, neither, all, none\nsecond line";
    // Row 51 is the third header row of the first program, the one that holds the description.
    const std::string row = std::to_string(48 + 3);
    // The closing quote belongs to the marker; without it "B5" would also match "B51".
    const std::string marker = "<c r=\"B" + row + "\"";
    // The first row end after the B cell is the end of that same row, so the new C cell lands
    // behind B and the columns stay in order.
    const size_t at = sheet.find("</row>", sheet.find(marker));
    // The text goes in without Escape, so the description must not contain markup characters such
    // as < or &.
    sheet.insert(at, "<c r=\"C" + row + "\" t=\"inlineStr\"><is><t>" + description + "</t></is></c>");
    const std::string path = m_folder.File("commas.xlsx");
    ASSERT_TRUE(xlsxtest::WriteXlsx(path, sheet, strings));
    ASSERT_TRUE(ImportProjectFromExcel(path)) << theApp.m_strLastError;
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetDescription(), description);
}

TEST_F(WorkbookImport, WorkbookSavedByAnotherProgramImports)
{
    // Needs both the interpreter and the openpyxl module; the import attempt answers for the
    // module through its exit code.
    if (!std::filesystem::exists("/usr/bin/python3") ||
        std::system("/usr/bin/python3 -c 'import openpyxl' 2> /dev/null") != 0)
        GTEST_SKIP() << "no python3-openpyxl";
    // Numbers as floats, a logical cell where a debounce text is expected, and texts with
    // blanks around them, as a spreadsheet user leaves them.
    const std::string lines = m_folder.File("lines.txt");
    filetest::WriteText(lines, csvtest::Join(TwoPrograms(), "\n"));
    const std::string script = m_folder.File("write.py");
    // Values that parse as numbers are stored as floats, so "300" becomes 300.0. Only texts in
    // column 3 below row 48 get blanks around them, which covers the program names and leaves the
    // attribute names alone. The two cells written after the loop replace what the lines put in
    // rows 42 and 43.
    filetest::WriteText(script,
                        "import sys, openpyxl\n"
                        "wb = openpyxl.Workbook()\n"
                        "ws = wb.active\n"
                        "for r, line in enumerate(open(sys.argv[1]).read().splitlines(), 1):\n"
                        "    for c, v in enumerate(line.split(','), 1):\n"
                        "        if v == '':\n"
                        "            continue\n"
                        "        try:\n"
                        "            v = float(v)\n"
                        "        except ValueError:\n"
                        "            v = '  ' + v + ' ' if c == 3 and r > 48 else v\n"
                        "        ws.cell(row=r, column=c, value=v)\n"
                        "ws.cell(row=42, column=3, value=True)\n"
                        "ws.cell(row=43, column=3, value='True')\n"
                        "wb.save(sys.argv[2])\n");
    const std::string path = m_folder.File("other.xlsx");
    // The paths go into the command unquoted, so the temporary folder's path must not contain
    // blanks.
    ASSERT_EQ(std::system(("/usr/bin/python3 " + script + " " + lines + " " + path).c_str()), 0);
    ASSERT_TRUE(ImportProjectFromExcel(path)) << theApp.m_strLastError;
    EXPECT_FALSE(theApp.m_sysAttr.GetFastDebounce(1)); // a logical cell reads as empty
    // Row 43 holds the same word as a text and does switch the setting on, so the difference lies
    // in the cell type alone.
    EXPECT_TRUE(theApp.m_sysAttr.GetFastDebounce(2));
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetName(), "Cams ");
    // The floats 3.0, 300.0 and 60.0 must arrive as the same whole numbers that the plain number
    // cells give.
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetSetPoints().GetAt(0), CSetPoint(3, 300, 60));
}
