#include "AppStrings.h"
#include "CliRunner.h"
#include "TextUtil.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string Zeros(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += " 00";
    return out;
}

// The two-program fixture: the system-attributes request with the program count set to 2, then
// one block per program (both fit one block: flags 3). The second block carries the compensation
// words 80 05 (-5) and 00 07 and its two setpoints with their dwell types 1 and 3 in front.
TEST(PayloadCommand, PrintsTheSystemRequestThenEveryBlock)
{
    CTempDir dir;
    ASSERT_EQ(RunCli({"build", SourcePath("tests/cli/fixtures/small.json").string(),
                      dir.Str("small.zrv")})
                  .exitCode,
              0);
    const CliResult result = RunCli({"payload", dir.Str("small.zrv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string systemRequest = std::string("00 03 6C")           // sequence, flags, length
                                      + " 00 00 00 6C 00"               // image length, 0
                                      + Zeros(16)                       // ignore ModZ
                                      + Zeros(32)                       // ModZ inputs
                                      + Zeros(4)                        // machine offset
                                      + " 01 00"                        // direction, width
                                      + Zeros(8)                        // reserved 1 and 2
                                      + " 00 02"                        // program count
                                      + Zeros(4) + Zeros(16) + Zeros(1) // password
                                      + " 00 3F F6 9D"                  // fixed value
                                      + " 00 00 00 00 00 03"            // debounce, update, RPM
                                      + " 01 F4 04 0B 00 00 01 68";     // reserved, scale factor
    const std::vector<std::string> expected = {
        systemRequest,
        "00 03 00 00 00 00 16 00 0D 00 01 00 00 01 68 41 42 43 00 00 00 00 00 3D 46",
        "00 03 02 00 00 00 28 00 13 00 02 00 00 01 68 4D 61 69 6E 20 00 00 04 80 05 00 07 00 02 "
        "01 03 00 0A 00 14 03 04 00 64 00 32 85 F0",
    };
    EXPECT_EQ(Lines(result.out), expected);
}

TEST(PayloadCommand, AnEmptyProjectSendsOnlyTheSystemAttributes)
{
    CTempDir dir;
    ASSERT_EQ(RunCli({"new", dir.Str("empty.zrv")}).exitCode, 0);
    const std::vector<std::string> lines = Lines(RunCli({"payload", dir.Str("empty.zrv")}).out);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), 111u * 3 - 1);
    EXPECT_EQ(lines[0].substr(0, 8), "00 03 6C");
    EXPECT_EQ(lines[0].substr(67 * 3 + 9, 5), "00 00"); // program count 0
}

TEST(PayloadCommand, FortySetPointsGoOutAsTwoBlocksInOrder)
{
    CTempDir dir;
    std::string setPoints;
    for (int i = 0; i < 40; ++i)
        setPoints += StrFormat("%s{\"channel\": 1, \"on\": %d, \"off\": 300}", i ? ", " : "", i);
    WriteFileBytes(dir.Path("forty.json"),
                   R"({"programs": [{"number": 7, "name": "ABC", "setpoints": [)" + setPoints +
                       R"(]}, {"number": 8, "name": "XYZ"}]})");
    ASSERT_EQ(RunCli({"build", dir.Str("forty.json"), dir.Str("forty.zrv")}).exitCode, 0);
    const std::vector<std::string> lines = Lines(RunCli({"payload", dir.Str("forty.zrv")}).out);
    ASSERT_EQ(lines.size(), 4u);
    // Sequence, flags, setpoint count of each block; the 20-byte head goes with the first.
    EXPECT_EQ(lines[1].substr(0, 8), "00 01 20");
    EXPECT_EQ(lines[1].size(), (3 + 20 + 32 * 6) * 3 - 1);
    EXPECT_EQ(lines[2].substr(0, 8), "01 02 08");
    EXPECT_EQ(lines[2].size(), (3 + 8 * 6 + 2) * 3 - 1);
    EXPECT_EQ(lines[3].substr(0, 8), "00 03 00"); // the next program starts again at 0
}

TEST(PayloadCommand, ANameTooLongForTheDeviceIsRefused)
{
    CTempDir dir;
    ASSERT_EQ(
        RunCli({"build", "-", dir.Str("p.zrv")}, R"({"programs": [{"number": 5, "name": "ABC"}]})")
            .exitCode,
        0);
    // A file may hold a name of any length; put one of 40 characters in place of "ABC".
    std::string bytes = ReadFileBytes(dir.Path("p.zrv"));
    const size_t at = bytes.find(std::string("ABC\0", 4));
    ASSERT_NE(at, std::string::npos);
    bytes.replace(at, 3, std::string(40, 'L'));
    WriteFileBytes(dir.Path("long.zrv"), bytes);
    ASSERT_EQ(RunCli({"show", dir.Str("long.zrv")}).exitCode, 0);

    const CliResult result = RunCli({"payload", dir.Str("long.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(StrFormat(AppText::ImageNameTooLong, 5, 31)), std::string::npos)
        << result.err;
}
} // namespace
