/*
 * Tests export-csv and import-csv by running the real program on files in a temporary folder and
 * checking exit code, messages and resulting files. Export tests first make a project with build
 * or new. Most import tests assemble their CSV from SystemSection, which is a complete system part
 * of 48 lines, and ProgramHead, which adds one program's header, so that a case adds or spoils
 * only what it is about. Refusals must also leave the target file absent or unchanged.
 */
#include "CliRunner.h"
#include "TextUtil.h"
#include "csv/CsvTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

namespace
{
// Splits at CR LF and drops the breaks. After the last break start equals the text size, so any
// leftover means an unfinished last line. A lone LF stays inside its line and shows up in the
// comparisons. The check is an EXPECT because ASSERT can't be used in a function that returns a
// value.
std::vector<std::string> CrLfLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line lacks its CR LF";
    return lines;
}

// One program "Main" (stored "Main "), one setpoint on channel 3 from 10 to 20.
TEST(ExportCsvCommand, WritesTheSeventyTwoLinesOfTheWorkedExample)
{
    // The "-" makes build read the JSON from standard input, which is the second argument of
    // RunCli.
    CTempDir dir;
    ASSERT_EQ(RunCli({"build", "-", dir.Str("main.zrv")},
                     R"({"programs": [{"number": 1, "name": "Main",
                         "setpoints": [{"channel": 3, "on": 10, "off": 20}]}]})")
                  .exitCode,
              0);
    const CliResult result = RunCli({"export-csv", dir.Str("main.zrv"), dir.Str("main.csv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");

    // Indexes count from 0. Seven lines come before the channels, so channel 32 is at 7 + 31 = 38;
    // after the debounce heading at 39, input 8 is at 40 + 7 = 47. The program header starts at
    // 48, its 16 speed compensation lines fill 53 to 68, and the setpoint follows its heading at
    // 70.
    const std::vector<std::string> lines = CrLfLines(ReadFileBytes(dir.Path("main.csv")));
    ASSERT_EQ(lines.size(), 72u);
    EXPECT_EQ(lines[0], "SYSTEM_ATTRIBUTES,Machine Offset,0");
    EXPECT_EQ(lines[2], "SYSTEM_ATTRIBUTES,Direction,CounterClockwise");
    EXPECT_EQ(lines[38], "SYSTEM_ATTRIBUTES,32,PLS");
    EXPECT_EQ(lines[47], "SYSTEM_ATTRIBUTES,8,False");
    EXPECT_EQ(lines[49], "PROGRAM_HEADER_INFO,Program Name,Main ");
    EXPECT_EQ(lines[50], "PROGRAM_HEADER_INFO,Program Description,");
    EXPECT_EQ(lines[68], "PROGRAM_SPEEDCOMP_INFO,16,Angle On Angle Off,0,0");
    EXPECT_EQ(lines[70], "SETPOINT_INFO,3,Angle On Angle Off,10,20");
    EXPECT_EQ(lines[71], "END OF SETPOINTS FOR,1,Main ");
}

TEST(ExportCsvCommand, AProjectWithoutProgramsIsNotExported)
{
    CTempDir dir;
    ASSERT_EQ(RunCli({"new", dir.Str("empty.zrv")}).exitCode, 0);
    const CliResult result = RunCli({"export-csv", dir.Str("empty.zrv"), dir.Str("empty.csv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(CsvText::NothingToExport), std::string::npos) << result.err;
    // Checks that the refusal comes without leaving an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("empty.csv")));
}

TEST(ExportCsvCommand, AnUnwritableTargetFails)
{
    CTempDir dir;
    ASSERT_EQ(RunCli({"build", SourcePath("tests/cli/fixtures/small.json").string(),
                      dir.Str("small.zrv")})
                  .exitCode,
              0);
    // The folder "missing-folder" is never created, so the target can't be opened; the message has
    // to name the file.
    const CliResult result =
        RunCli({"export-csv", dir.Str("small.zrv"), dir.Str("missing-folder/out.csv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("out.csv"), std::string::npos) << result.err;
}

// What the CSV format carries comes back; it has no project information.
TEST(CsvCommands, AnExportedProjectImportsBackAsItWas)
{
    CTempDir dir;
    ASSERT_EQ(RunCli({"build", SourcePath("tests/cli/fixtures/small.json").string(),
                      dir.Str("small.zrv")})
                  .exitCode,
              0);
    ASSERT_EQ(RunCli({"export-csv", dir.Str("small.zrv"), dir.Str("small.csv")}).exitCode, 0);
    const CliResult imported = RunCli({"import-csv", dir.Str("small.csv"), dir.Str("back.zrv")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(imported.out + imported.err, "");

    // parse throws on anything that isn't JSON, so a dump that fails and prints nothing fails the
    // test here too.
    nlohmann::json before = nlohmann::json::parse(RunCli({"dump", dir.Str("small.zrv")}).out);
    nlohmann::json after = nlohmann::json::parse(RunCli({"dump", dir.Str("back.zrv")}).out);
    // Removed from both sides, so that a difference there doesn't hide whether the rest matches.
    before.erase("info");
    after.erase("info");
    EXPECT_EQ(after, before);
}

struct ImportRefusal
{
    const char* name;
    std::string csv; // appended to a valid system-attributes section
    // Only has to occur somewhere in standard error, not to be all of it.
    std::string message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ImportRefusal. It shows the case name in place of the CSV text.
void PrintTo(const ImportRefusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class ImportCsvRefusal : public testing::TestWithParam<ImportRefusal>
{
};

std::string SystemSection()
{
    std::string csv = "SYSTEM_ATTRIBUTES,Machine Offset,0\r\nSYSTEM_ATTRIBUTES,Scale Factor,360\r\n"
                      "SYSTEM_ATTRIBUTES,Direction,CounterClockwise\r\n";
    for (int n = 1; n <= 3; ++n)
        csv += StrFormat("SYSTEM_ATTRIBUTES,Ignore ModZ[%d] for Scale count,0\r\n", n);
    csv += "SYSTEM_ATTRIBUTES,Channel #,ModZ Input\r\n";
    for (int channel = 1; channel <= 32; ++channel)
        csv += StrFormat("SYSTEM_ATTRIBUTES,%d,PLS\r\n", channel);
    csv += "SYSTEM_ATTRIBUTES,Debounce Input,Status\r\n";
    for (int input = 1; input <= 8; ++input)
        csv += StrFormat("SYSTEM_ATTRIBUTES,%d,False\r\n", input);
    return csv;
}

std::string ProgramHead(const std::string& name)
{
    std::string csv = std::string("PROGRAM_HEADER_INFO,Program #,1\r\nPROGRAM_HEADER_INFO,Program "
                                  "Name,") +
                      name +
                      "\r\nPROGRAM_HEADER_INFO,Program Description,\r\n"
                      "PROGRAM_HEADER_INFO,Scale Factor,360\r\n"
                      "PROGRAM_HEADER_INFO,Channel #,Dwell Type,Speed Comp On,Speed Comp Off\r\n";
    for (int output = 1; output <= 16; ++output)
        csv += StrFormat("PROGRAM_SPEEDCOMP_INFO,%d,Angle On Angle Off,0,0\r\n", output);
    return csv;
}

// A refused import writes no project file, and says why.
TEST_P(ImportCsvRefusal, FailsWithTheReasonAndWritesNothing)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("in.csv"), SystemSection() + GetParam().csv);
    const CliResult result = RunCli({"import-csv", dir.Str("in.csv"), dir.Str("out.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.zrv")));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ImportCsvRefusal,
    testing::Values(ImportRefusal{"MoreThanFiveCells", ProgramHead("A,B,C,D,E"),
                                  StrFormat(CsvText::TooManyCells, 50)},
                    ImportRefusal{"TwoIdenticalSetPoints",
                                  ProgramHead("A") + "SETPOINT_INFO,Channel #,Dwell Type,On,Off\r\n"
                                                     "SETPOINT_INFO,3,Angle On Angle Off,10,20\r\n"
                                                     "SETPOINT_INFO,3,Angle On Angle Off,10,20\r\n",
                                  CsvText::ErrorSetPoints},
                    ImportRefusal{"BadHeader", "PROGRAM_HEADER_INFO,Program #,0\r\n",
                                  CsvText::ErrorHeader}),
    [](const testing::TestParamInfo<ImportRefusal>& param)
    { return std::string(param.param.name); });

TEST(ImportCsvCommand, AMissingFileFails)
{
    CTempDir dir;
    const CliResult result = RunCli({"import-csv", dir.Str("missing.csv"), dir.Str("out.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(std::string(CsvText::UnableToOpen) + dir.Str("missing.csv")),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.zrv")));
}

TEST(ImportCsvCommand, AFileThatHoldsNoProjectWritesNothing)
{
    CTempDir dir;
    // A fixed sequence, so a failure can be repeated. The factor is odd, so any 256 successive
    // values of i give all 256 byte values, NUL, CR and LF included.
    std::string random;
    for (int i = 0; i < 5000; ++i)
        random += static_cast<char>((i * 7919 + 13) % 256);
    struct Case
    {
        const char* what;
        std::string csv;
    };
    const Case cases[] = {
        {"empty", ""},
        {"only line breaks", "\r\n\r\n\n\n"},
        {"random bytes", random},
        {"one long line without commas", std::string(300000, 'z')},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteFileBytes(dir.Path("in.csv"), c.csv);
        // Written anew for each case, so the last check shows that this import left an existing
        // project untouched.
        WriteFileBytes(dir.Path("out.zrv"), "previous");
        const CliResult result = RunCli({"import-csv", dir.Str("in.csv"), dir.Str("out.zrv")});
        EXPECT_EQ(result.exitCode, 1);
        // The message contains the input path, passed as a C string because StrFormat is called
        // with printf-style arguments.
        EXPECT_NE(result.err.find(StrFormat(CsvText::NoProject, dir.Str("in.csv").c_str())),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(ReadFileBytes(dir.Path("out.zrv")), "previous");
    }
}

TEST(ImportCsvCommand, ANulByteInACellIsRefusedWithItsLine)
{
    CTempDir dir;
    // The length 9 is needed: 4 letters, the NUL and 4 more. Without it the string would end at
    // "Stan" and the test would import an ordinary name.
    WriteFileBytes(dir.Path("in.csv"), SystemSection() + ProgramHead(std::string("Stan\0dard", 9)));
    const CliResult result = RunCli({"import-csv", dir.Str("in.csv"), dir.Str("out.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(StrFormat(CsvText::NulInLine, 50)), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.zrv")));
}

// The system part is the least that counts as a project on import, unlike the inputs above that
// hold none. Export is stricter and refuses a project without programs.
TEST(ImportCsvCommand, OnlyTheSystemAttributesGiveAProjectWithoutPrograms)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("in.csv"), SystemSection());
    const CliResult result = RunCli({"import-csv", dir.Str("in.csv"), dir.Str("out.zrv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // RunCli doesn't trim the output, so the line break is part of the expected text.
    EXPECT_EQ(RunCli({"size", dir.Str("out.zrv")}).out, "108\n");
}
} // namespace
