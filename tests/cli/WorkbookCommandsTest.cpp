// zorve-cli export-xlsx, import-xlsx and print: what they write, refuse and print.

#include "CliRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Chosen to strain the table formats: the description holds a comma, which a CSV must quote, the
// first setpoint has on 300 above off 60, and program 2 has no setpoints at all.
const char* const kMain = R"({"programs": [{"number": 1, "name": "Main", "description": "a, b",
    "setpoints": [{"channel": 3, "on": 300, "off": 60}]},
    {"number": 2, "name": "Idle"}, {"number": 3, "name": "Last",
    "setpoints": [{"channel": 1, "on": 1, "off": 2}]}]})";

// The "-" makes build take its JSON from standard input, which RunCli fills from its second
// argument. A failed ASSERT here leaves only this helper; the calling test goes on.
void Build(const CTempDir& dir, const std::string& name, const char* json)
{
    const CliResult built = RunCli({"build", "-", dir.Str(name)}, json);
    ASSERT_EQ(built.exitCode, 0) << built.err;
}
} // namespace

// Takes one project along two routes, through a workbook and through a CSV file, and compares the
// CSV exports of both results. The reference is b.csv, which has been through an import itself,
// and not a.csv, so anything the CSV import normalises is not held against the workbook.
TEST(WorkbookCommands, ExportThenImportGivesTheSameCsvAsTheCsvRoundTrip)
{
    CTempDir dir;
    Build(dir, "main.zrv", kMain);
    const CliResult exported = RunCli({"export-xlsx", dir.Str("main.zrv"), dir.Str("main.xlsx")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_EQ(exported.out + exported.err, "");
    const std::string workbook = ReadFileBytes(dir.Path("main.xlsx"));
    // An .xlsx file is a ZIP archive, and those start with the letters PK.
    EXPECT_EQ(workbook.substr(0, 2), "PK");

    const CliResult imported = RunCli({"import-xlsx", dir.Str("main.xlsx"), dir.Str("back.zrv")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out + imported.err, "");
    // Importing must only read the workbook.
    EXPECT_EQ(ReadFileBytes(dir.Path("main.xlsx")), workbook);

    ASSERT_EQ(RunCli({"export-csv", dir.Str("main.zrv"), dir.Str("a.csv")}).exitCode, 0);
    ASSERT_EQ(RunCli({"import-csv", dir.Str("a.csv"), dir.Str("viacsv.zrv")}).exitCode, 0);
    ASSERT_EQ(RunCli({"export-csv", dir.Str("viacsv.zrv"), dir.Str("b.csv")}).exitCode, 0);
    ASSERT_EQ(RunCli({"export-csv", dir.Str("back.zrv"), dir.Str("c.csv")}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("c.csv")), ReadFileBytes(dir.Path("b.csv")));
}

TEST(WorkbookCommands, RefusalsAndTheirExitStatus)
{
    CTempDir dir;
    Build(dir, "main.zrv", kMain);
    ASSERT_EQ(RunCli({"new", dir.Str("empty.zrv")}).exitCode, 0);
    // CSV text under an .xlsx name: the refusal has to come from the content, since the extension
    // looks right.
    WriteFileBytes(dir.Path("text.xlsx"), "SYSTEM_ATTRIBUTES,Machine Offset,0\r\n");
    // In the table below, status 2 stands for a faulty command line and 1 for a request that was
    // understood but can't be carried out. An empty last field means there is no output to look
    // for, as when the named output is the input and therefore exists.
    const struct
    {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
        std::string untouched; // a file that must not appear
    } cases[] = {
        {{"export-xlsx", dir.Str("empty.zrv"), dir.Str("e.xlsx")}, 1,
         "You must have atleast one program to export.", "e.xlsx"},
        {{"export-xlsx", dir.Str("main.zrv"), dir.Str("main.zrv")}, 1,
         "the output file is the input file", ""},
        {{"import-xlsx", dir.Str("text.xlsx"), dir.Str("t.zrv")}, 1,
         "The file is neither an .xlsx nor an .xls workbook.", "t.zrv"},
        {{"import-xlsx", dir.Str("none.xlsx"), dir.Str("n.zrv")}, 1, "Unable to Open Excel File",
         "n.zrv"},
        {{"import-xlsx", dir.Str("text.xlsx"), dir.Str("text.xlsx")}, 1,
         "the output file is the input file", ""},
        {{"export-xlsx", dir.Str("main.zrv")}, 2, "wrong number of arguments", ""},
        {{"print", dir.Str("main.zrv")}, 2, "--pdf OUT.pdf is required", ""},
        {{"print", dir.Str("main.zrv"), "--pdf", dir.Str("p.pdf"), "--program", "x"}, 2,
         "not a program number: x", "p.pdf"},
        {{"print", dir.Str("main.zrv"), "--pdf", dir.Str("p.pdf"), "--program", "9"}, 1,
         "Enter a Valid Program Number", "p.pdf"},
        {{"print", dir.Str("main.zrv"), "--pdf", dir.Str("p.pdf"), "--colour"}, 2,
         "unknown option --colour", "p.pdf"},
        {{"print", dir.Str("main.zrv"), "--pdf", dir.Str("main.zrv")}, 1,
         "the output file is the input file", ""},
        {{"print", dir.Str("empty.zrv"), "--pdf", dir.Str("p.pdf"), "--no-system"}, 1,
         "There is nothing to print", "p.pdf"},
    };
    // Taken once before the loop. Several cases name main.zrv as input, and two also as output, so
    // one comparison at the end covers them all.
    const std::string project = ReadFileBytes(dir.Path("main.zrv"));
    // The cases share the folder, and p.pdf is named by several of them, so a single case that
    // wrote it would also fail the ones after it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.err);
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_NE(result.err.find(c.err), std::string::npos) << result.err;
        if (!c.untouched.empty())
            EXPECT_FALSE(std::filesystem::exists(dir.Path(c.untouched)));
    }
    // The folder scan that follows looks for names starting with a dot; directory_iterator itself
    // leaves out "." and "..", so any such name is a real leftover.
    EXPECT_EQ(ReadFileBytes(dir.Path("main.zrv")), project);
    // Nothing half-written is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path("")))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST(WorkbookCommands, ImportReadsAnOlderXlsWorkbook)
{
    CTempDir dir;
    // This fixture lives in the source tree and not in the temporary folder, which is why its
    // bytes are compared after the import.
    const std::string xls = SourcePath("tests/exchange/workbook/fixtures/worked-example.xls").string();
    const std::string before = ReadFileBytes(xls);
    const CliResult result = RunCli({"import-xlsx", xls, dir.Str("xls.zrv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFileBytes(xls), before);
    const CliResult shown = RunCli({"show", dir.Str("xls.zrv")});
    EXPECT_NE(shown.out.find("Main"), std::string::npos) << shown.out;
}

TEST(WorkbookCommands, PrintWritesAPdfWithoutADisplay)
{
    CTempDir dir;
    Build(dir, "main.zrv", kMain);
    // Selecting program 3 and leaving out the system page brings the document down to a known
    // number of pages.
    const CliResult result = RunCli({"print", dir.Str("main.zrv"), "--pdf", dir.Str("main.pdf"),
                                     "--program", "3", "--no-system"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    const std::string pdf = ReadFileBytes(dir.Path("main.pdf"));
    // PDF files begin with this marker.
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // One program page and its chart.
    const std::string info = dir.Str("info.txt");
    // Needs the pdfinfo program on the machine; without it the shell returns a nonzero status and
    // the test fails. The quotes keep a temporary path with spaces in one piece.
    ASSERT_EQ(std::system(("pdfinfo '" + dir.Str("main.pdf") + "' > '" + info + "'").c_str()), 0);
    // The newline in the pattern ends the number, so 20 pages would not pass for 2.
    EXPECT_NE(ReadFileBytes(info).find("Pages:           2\n"), std::string::npos) << ReadFileBytes(info);
}
