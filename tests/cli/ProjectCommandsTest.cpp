#include "AppStrings.h"
#include "CliRunner.h"
#include "CliTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
const std::string kSmall = SourcePath("tests/cli/fixtures/small.json").string();

// Builds the two-program fixture into `dir` and returns the file's path.
std::string BuildSmall(const CTempDir& dir)
{
    const std::string path = dir.Str("small.zrv");
    const CliResult built = RunCli({"build", kSmall, path});
    EXPECT_EQ(built.exitCode, 0) << built.err;
    return path;
}

TEST(NewCommand, WritesTheEmptyDefaultProject)
{
    CTempDir dir;
    const CliResult result = RunCli({"new", dir.Str("fresh.zrv")});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    // Head of 13 bytes with empty texts, the 108-byte system attributes, a program count of 0.
    const std::string bytes = ReadFileBytes(dir.Path("fresh.zrv"));
    ASSERT_EQ(bytes.size(), 123u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("ZORVE\0", 6));
    EXPECT_EQ(bytes.substr(121), std::string("\0\0", 2));

    const nlohmann::json dump = nlohmann::json::parse(RunCli({"dump", dir.Str("fresh.zrv")}).out);
    EXPECT_EQ(dump["system"]["scaleFactor"], 360);
    EXPECT_EQ(dump["system"]["minimumRPM"], 3);
    EXPECT_EQ(dump["system"]["direction"], 1);
    EXPECT_EQ(dump["programs"].size(), 0u);
}

TEST(NewCommand, ReplacesAnExistingFile)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("old.zrv"), std::string(500, 'x'));
    ASSERT_EQ(RunCli({"new", dir.Str("old.zrv")}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("old.zrv")).size(), 123u);
}

TEST(NewCommand, AnUnwritableTargetFailsAndSaysSo)
{
    CTempDir dir;
    const CliResult result = RunCli({"new", dir.Str("no-such-folder/fresh.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("fresh.zrv"), std::string::npos) << result.err;
}

TEST(SizeCommand, PrintsHeadPlusProgramImages)
{
    CTempDir dir;
    const std::string path = BuildSmall(dir);
    const CliResult result = RunCli({"size", path});
    EXPECT_EQ(result.exitCode, 0);
    // 108 + 22 ("ABC", nothing else) + 40 ("Main ", one compensated output, two setpoints).
    EXPECT_EQ(result.out, "170\n");
}

TEST(ShowCommand, SummarisesInfoSystemProgramsAndSize)
{
    CTempDir dir;
    const std::string path = BuildSmall(dir);
    const CliResult result = RunCli({"show", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    for (const char* expected : {"Plant                     Werk Süd", "Programs: 2",
                                 "Program 1 \"ABC\"", "Program 2 \"Main \"", "output 3 on -5 off 7",
                                 "Angle On Angle Off except channels 4 Angle On Time Off",
                                 "    4        Angle On Time Off           100         50",
                                 "Project size: 170 bytes    (Max 125952 bytes)"})
        EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
}

TEST(ShowCommand, NeverPrintsThePassword)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("p.json"), R"({"system": {"password": "hunter2"}})");
    ASSERT_EQ(RunCli({"build", dir.Str("p.json"), dir.Str("p.zrv")}).exitCode, 0);
    const CliResult result = RunCli({"show", dir.Str("p.zrv")});
    EXPECT_EQ(result.out.find("hunter2"), std::string::npos);
    EXPECT_NE(result.out.find("Password                  set"), std::string::npos);
}

// Every command that reads a project refuses a file that is not one, with nothing on stdout.
class ReadingCommand : public testing::TestWithParam<const char*>
{
protected:
    std::vector<std::string> Args(const std::string& file) const
    {
        std::vector<std::string> args{GetParam(), file};
        if (std::string(GetParam()) == "export-csv")
            args.push_back(m_dir.Str("out.csv"));
        return args;
    }
    CTempDir m_dir;
};

TEST_P(ReadingCommand, AMissingFileFails)
{
    const CliResult result = RunCli(Args(m_dir.Str("missing.zrv")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("missing.zrv"), std::string::npos) << result.err;
}

TEST_P(ReadingCommand, AForeignFileIsRefused)
{
    WriteFileBytes(m_dir.Path("other.zrv"),
                   std::string("OTHER\0\1\0\0", 9) + std::string(200, '\0'));
    const CliResult result = RunCli(Args(m_dir.Str("other.zrv")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Unable to read the project file"), std::string::npos) << result.err;
}

TEST_P(ReadingCommand, ADamagedFileIsReportedAndFails)
{
    const std::string path = BuildSmall(m_dir);
    std::string bytes = ReadFileBytes(path);
    bytes.resize(bytes.size() - 8); // inside the second program's setpoints
    WriteFileBytes(m_dir.Path("cut.zrv"), bytes);
    const CliResult result = RunCli(Args(m_dir.Str("cut.zrv")));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.csv")));
}

INSTANTIATE_TEST_SUITE_P(All, ReadingCommand,
                         testing::Values("show", "size", "dump", "export-csv", "payload"),
                         [](const testing::TestParamInfo<const char*>& param)
                         {
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

TEST(DamagedFile, InspectingCommandsStillShowWhatCouldBeRead)
{
    CTempDir dir;
    const std::string path = BuildSmall(dir);
    std::string bytes = ReadFileBytes(path);
    bytes.resize(bytes.size() - 8);
    WriteFileBytes(dir.Path("cut.zrv"), bytes);
    const CliResult result = RunCli({"dump", dir.Str("cut.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    const nlohmann::json dump = nlohmann::json::parse(result.out);
    ASSERT_EQ(dump["programs"].size(), 1u);
    EXPECT_EQ(dump["programs"][0]["name"], "ABC");
}
} // namespace
