// A workbook this program exported imports back into the same project as the CSV file does, and
// another reader sees the cells the format defines.

#include "CsvFixtures.h"
#include "FileTestSupport.h"
#include "TextUtil.h"
#include "csv/CsvCommands.h"
#include "csv/CsvTexts.h"
#include "workbook/WorkbookCommands.h"
#include "workbook/WorkbookTexts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using filetest::AppFixture;

namespace
{
// The rich project with commas in a name and a description (as many as a CSV line holds).
void BuildProject()
{
    filetest::BuildRichProject();
    // The rich project supplies the programs at indexes 0 to 2; the two added below land at 3 and
    // 4, where the test looks for them.
    CProgram* main = theApp.m_programs.GetAt(0);
    // ASSERT in a helper leaves only the helper, so after a failure here the calling test goes on
    // with a project that is not complete. The dwell type is set before the setpoint, and index 19
    // goes with output 20.
    ASSERT_TRUE(main->SetDwellType(DwellAngleOnTimeOff, 19));
    ASSERT_TRUE(main->AddSetPoint(CSetPoint(20, 30, 2000)));
    CProgram commas = filetest::MakeProgram(300, "A,B");
    commas.SetDescription("left, right");
    filetest::AddSetPoint(commas, 7, 350, 10); // wraps around
    filetest::AddProgram(commas);
    // A name that reads like a number stays a name.
    CProgram numeric = filetest::MakeProgram(301, "123");
    filetest::AddProgram(numeric);
}

class WorkbookRoundTrip : public AppFixture
{
protected:
    // Export to `format`, import it, and give the CSV text of what came back.
    std::string ThroughCsv()
    {
        const std::string file = m_folder.File("trip.csv");
        EXPECT_TRUE(ExportProjectToCsv(file));
        // The import runs over the project that was just exported, so what CsvTextOfProject() sees
        // afterwards is what came out of the file.
        EXPECT_TRUE(ImportProjectFromCsv(file)) << theApp.m_strLastError;
        return CsvTextOfProject();
    }
    std::string ThroughWorkbook()
    {
        const std::string file = m_folder.File("trip.xlsx");
        EXPECT_TRUE(ExportProjectToExcel(file)) << theApp.m_strLastError;
        // Has to be checked before the import, which adds a message of its own and changes Last().
        EXPECT_EQ(m_messages.Last().text, WorkbookText::Exported);
        EXPECT_TRUE(ImportProjectFromExcel(file)) << theApp.m_strLastError;
        EXPECT_EQ(m_messages.Last().text, WorkbookText::Imported);
        return CsvTextOfProject();
    }
    std::string CsvTextOfProject()
    {
        // A file of its own, so the workbook or CSV file under test is left as it was. Both trips
        // are compared through this one export, which turns a project into plain text.
        const std::string file = m_folder.File("check.csv");
        EXPECT_TRUE(ExportProjectToCsv(file));
        return filetest::ReadText(file);
    }
};
} // namespace

TEST_F(WorkbookRoundTrip, SameProjectAsTheCsvRoundTrip)
{
    BuildProject();
    const std::string viaCsv = ThroughCsv();
    // The first trip leaves the imported project loaded, so the second needs the original built
    // again to start from the same data.
    theApp.ResetProject();
    BuildProject();
    const std::string viaWorkbook = ThroughWorkbook();
    EXPECT_EQ(viaWorkbook, viaCsv);
    // Equal texts would also result if both trips lost the same thing, so the delicate values are
    // checked directly from here on.
    ASSERT_EQ(theApp.m_programs.GetCount(), 5);
    EXPECT_EQ(theApp.m_programs.GetAt(3)->GetName(), "A,B");
    EXPECT_EQ(theApp.m_programs.GetAt(3)->GetDescription(), "left, right");
    EXPECT_EQ(theApp.m_programs.GetAt(4)->GetName(), "123");
    // A program without setpoints in the middle must not take over those of its neighbour.
    EXPECT_TRUE(theApp.m_programs.GetAt(1)->GetSetPoints().IsEmpty());
}

TEST_F(WorkbookRoundTrip, ExportRefusesAnEmptyProjectAndKeepsAnOldFileOnFailure)
{
    const std::string file = m_folder.File("old.xlsx");
    filetest::WriteText(file, "old");
    // The project is still empty here, so the export is refused before the old file matters.
    EXPECT_FALSE(ExportProjectToExcel(file));
    EXPECT_EQ(m_messages.Last().text, CsvText::NothingToExport);

    CProgram program = filetest::MakeProgram(1, "Long");
    // More than the 32767 characters that a spreadsheet cell can hold.
    program.SetDescription(std::string(40000, 'x'));
    filetest::AddProgram(program);
    EXPECT_FALSE(ExportProjectToExcel(file));
    // Row 51 is the description row of the first program: 48 attribute rows and then the third
    // header row.
    EXPECT_EQ(m_messages.Last().text, StrFormat(WorkbookText::TextTooLong, 51));
    EXPECT_EQ(filetest::ReadText(file), "old");
    // Shortened so that the next export can fail only because of its folder.
    theApp.m_programs.GetAt(0)->SetDescription("short");
    EXPECT_FALSE(ExportProjectToExcel(m_folder.File("no/such/folder.xlsx")));
    EXPECT_EQ(m_messages.Last().text.rfind("Unable to write ", 0), 0u);
    // Nothing but the old file is left in the folder.
    EXPECT_EQ(m_folder.Names(), std::vector<std::string>{"old.xlsx"});
}

TEST_F(WorkbookRoundTrip, AnotherReaderSeesTheCells)
{
#if defined(_WIN32)
    // Under Wine the Linux reader is no program to start; the Windows workbooks are read by the
    // Linux build instead (scripts/test-windows.sh).
    GTEST_SKIP() << "the other reader is a Linux program";
#endif
    if (!std::filesystem::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    csvtest::BuildWorkedExample();
    const std::string file = m_folder.File("example.xlsx");
    ASSERT_TRUE(ExportProjectToExcel(file));
    const std::string script = m_folder.File("read.py");
    // The first line printed gives the number of sheets and the used range, then one line follows
    // per row with the type and the value of each cell. The type is printed because 1 and '1'
    // would otherwise be hard to tell apart.
    filetest::WriteText(script,
                        "import sys, openpyxl\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                        "print(len(openpyxl.load_workbook(sys.argv[1]).worksheets), ws.max_row, ws.max_column)\n"
                        "for row in ws.iter_rows():\n"
                        "    print('|'.join('%s:%r' % (type(c.value).__name__, c.value) for c in row))\n");
    const std::string out = m_folder.File("out.txt");
    // Error output goes into the same file, so the assertion below can print the reader's own
    // message when it fails.
    const std::string command = "/usr/bin/python3 " + script + " " + file + " > " + out + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << filetest::ReadText(out);
    // The reader prints plain line feeds, which are turned into the CRLF line ends of CSV text
    // before SplitLines cuts them.
    const std::vector<std::string> lines = csvtest::SplitLines([&] {
        std::string text = filetest::ReadText(out);
        std::string crlf;
        for (char ch : text)
            crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return crlf;
    }());
    // One summary line and 72 rows, so lines[n] is worksheet row n.
    ASSERT_EQ(lines.size(), 73u);
    EXPECT_EQ(lines[0], "1 72 5");
    EXPECT_EQ(lines[1], "str:'SYSTEM_ATTRIBUTES'|str:'Machine Offset'|int:0|NoneType:None|NoneType:None");
    EXPECT_EQ(lines[2], "str:'SYSTEM_ATTRIBUTES'|str:'Scale Factor'|int:360|NoneType:None|NoneType:None");
    // The setting is the text 'False' and not a logical cell, which matters because the import
    // reads logical cells as empty.
    EXPECT_EQ(lines[41], "str:'SYSTEM_ATTRIBUTES'|int:1|str:'False'|NoneType:None|NoneType:None");
    EXPECT_EQ(lines[50], "str:'PROGRAM_HEADER_INFO'|str:'Program Name'|str:'Main '|NoneType:None|NoneType:None");
    // An empty description leaves the cell out; an empty string would show as str:'' here.
    EXPECT_EQ(lines[51], "str:'PROGRAM_HEADER_INFO'|str:'Program Description'|NoneType:None|NoneType:None|NoneType:None");
    EXPECT_EQ(lines[71], "str:'SETPOINT_INFO'|int:3|str:'Angle On Angle Off'|int:10|int:20");
    // The program's number is a number cell, while its name stays a text and keeps the blank at
    // its end.
    EXPECT_EQ(lines[72], "str:'END OF SETPOINTS FOR'|int:1|str:'Main '|NoneType:None|NoneType:None");
}
