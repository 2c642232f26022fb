/*
 * Runs zorve-cli with help requests and with wrong command lines, and checks the exit status and
 * which stream gets the text. Help goes to stdout with status 0, while a usage error goes to
 * stderr with status 2 and leaves stdout empty. Both groups are tables of cases fed to
 * parameterized tests, and the expected texts come from CliTexts, so a reworded text needs no
 * change here.
 */
#include "CliRunner.h"
#include "CliTexts.h"

#include <gtest/gtest.h>

namespace
{
struct HelpCase
{
    const char* command;
    const char* help;
};

void PrintTo(const HelpCase& help, std::ostream* out)
{
    *out << help.command;
}

class HelpTest : public testing::TestWithParam<HelpCase>
{
};

TEST_P(HelpTest, PrintsItsHelpOnStdoutAndSucceeds)
{
    const CliResult result = RunCli({GetParam().command, "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, GetParam().help);
    EXPECT_EQ(result.err, "");
}

TEST_P(HelpTest, HelpWinsOverOtherArgumentsAndTouchesNothing)
{
    CTempDir dir;
    // The help option comes last, so the command has to look through all its arguments before it
    // acts on the first. For "new" the path would be the file to create, and its absence shows
    // that the command did not run.
    const CliResult result = RunCli({GetParam().command, dir.Str("a"), "-h"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, GetParam().help);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("a")));
}

INSTANTIATE_TEST_SUITE_P(EveryCommand, HelpTest,
                         testing::Values(HelpCase{"new", CliTexts::HelpNew},
                                         HelpCase{"show", CliTexts::HelpShow},
                                         HelpCase{"size", CliTexts::HelpSize},
                                         HelpCase{"dump", CliTexts::HelpDump},
                                         HelpCase{"build", CliTexts::HelpBuild},
                                         HelpCase{"export-csv", CliTexts::HelpExportCsv},
                                         HelpCase{"import-csv", CliTexts::HelpImportCsv},
                                         HelpCase{"payload", CliTexts::HelpPayload}),
                         [](const testing::TestParamInfo<HelpCase>& param)
                         {
                             std::string name = param.param.command;
                             // GoogleTest allows no dash in a test name, so "export-csv" becomes
                             // "exportcsv".
                             std::erase(name, '-');
                             return name;
                         });

TEST(UsageTest, GeneralHelpListsEveryCommand)
{
    const CliResult result = RunCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // With a start position of 0, rfind can match at the very beginning only, which makes this a
    // starts-with check.
    EXPECT_EQ(result.out.rfind(CliTexts::UsageHead, 0), 0u) << result.out;
    EXPECT_TRUE(result.out.ends_with(CliTexts::UsageTail)) << result.out;
    // The spaces around the name tie the match to an entry of the list: "  new " is not found
    // inside a longer word.
    for (const char* command :
         {"new", "show", "size", "dump", "build", "export-csv", "import-csv", "payload"})
        EXPECT_NE(result.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

struct UsageCase
{
    std::vector<std::string> args;
    const char* message;
};

void PrintTo(const UsageCase& usage, std::ostream* out)
{
    for (const std::string& arg : usage.args)
        *out << arg << ' ';
}

class UsageErrorTest : public testing::TestWithParam<UsageCase>
{
};

TEST_P(UsageErrorTest, ExitsWithTwoAndSaysWhyOnStderr)
{
    const CliResult result = RunCli(GetParam().args);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    // A part of stderr is enough, so more text may stand around the message.
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
}

// No name generator is given, so the cases are numbered 0 to 5 in this order.
INSTANTIATE_TEST_SUITE_P(
    BadCommandLines, UsageErrorTest,
    testing::Values(UsageCase{{}, "Usage: zorve-cli COMMAND"},
                    UsageCase{{"frobnicate"}, "unknown command: frobnicate"},
                    UsageCase{{"show"}, CliTexts::WrongArguments},
                    UsageCase{{"new", "a.zrv", "b.zrv"}, CliTexts::WrongArguments},
                    UsageCase{{"build", "in.json"}, CliTexts::WrongArguments},
                    UsageCase{{"export-csv", "in.zrv"}, CliTexts::WrongArguments}));
} // namespace
