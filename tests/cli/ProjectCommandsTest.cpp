/*
 * Runs the command line tool through RunCli and checks exit status, stdout, stderr and the files
 * left on disk for the commands that create, inspect and convert project files. Most tests start
 * from a two-program project that BuildSmall builds inside a CTempDir, then run a command on it,
 * on a cut copy or on a link to it. The parameterised ReadingCommand suite puts bad inputs through
 * five reading commands, with Args adding the extra argument that one of them needs. Later steps
 * use the output of earlier ones, so the setup runs are asserted first wherever a failure would
 * make the rest meaningless.
 */
#include "AppStrings.h"
#include "CliRunner.h"
#include "CliTexts.h"
#include "TextUtil.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

namespace
{
const std::string kSmall = SourcePath("tests/cli/fixtures/small.json").string();

// Builds the two-program fixture into `dir` and returns the file's path.
std::string BuildSmall(const CTempDir& dir)
{
    // The function returns a value, so it can't use ASSERT, which needs a void return. A failed
    // build is recorded with its stderr, the path comes back anyway, and the caller carries on.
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
    // Must be an ASSERT: substr(121) below throws when the string is shorter than 121 bytes. The
    // sum is 13 + 108 + 2 = 123, which puts the two-byte program count at offset 13 + 108 = 121.
    ASSERT_EQ(bytes.size(), 123u);
    // The explicit length keeps the NUL in the expected text; built from the bare literal, the
    // string would stop at five characters.
    EXPECT_EQ(bytes.substr(0, 6), std::string("ZORVE\0", 6));
    EXPECT_EQ(bytes.substr(121), std::string("\0\0", 2));

    // Reads the file back through the tool itself. If dump printed nothing, parse would throw and
    // fail the test.
    const nlohmann::json dump = nlohmann::json::parse(RunCli({"dump", dir.Str("fresh.zrv")}).out);
    EXPECT_EQ(dump["system"]["scaleFactor"], 360);
    EXPECT_EQ(dump["system"]["minimumRPM"], 3);
    EXPECT_EQ(dump["system"]["direction"], 1);
    EXPECT_EQ(dump["programs"].size(), 0u);
}

TEST(NewCommand, ReplacesAnExistingFile)
{
    CTempDir dir;
    // The old content is longer than the 123 bytes of an empty project, so a write that failed to
    // truncate would leave a 500-byte file and be noticed.
    WriteFileBytes(dir.Path("old.zrv"), std::string(500, 'x'));
    ASSERT_EQ(RunCli({"new", dir.Str("old.zrv")}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("old.zrv")).size(), 123u);
}

TEST(NewCommand, AnUnwritableTargetFailsAndSaysSo)
{
    CTempDir dir;
    // A missing parent folder makes the target unwritable for any user, whereas permission bits
    // would not stop a test run as root.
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
    // Fragments are looked for one by one, so the order and the text between them are free to
    // change. The spacing inside a fragment is part of what is checked, and a miss prints the
    // whole output.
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
    // Only the password is given, so the build also has to cope with a project that has no
    // programs entry.
    WriteFileBytes(dir.Path("p.json"), R"({"system": {"password": "hunter2"}})");
    ASSERT_EQ(RunCli({"build", dir.Str("p.json"), dir.Str("p.zrv")}).exitCode, 0);
    const CliResult result = RunCli({"show", dir.Str("p.zrv")});
    EXPECT_EQ(result.out.find("hunter2"), std::string::npos);
    // Guards the check above, which would also pass on empty output: this line shows that the
    // listing got as far as the password row.
    EXPECT_NE(result.out.find("Password                  set"), std::string::npos);
}

// Every command that reads a project refuses a file that is not one, with nothing on stdout.
class ReadingCommand : public testing::TestWithParam<const char*>
{
protected:
    // Builds the argument list for the command under test. export-csv needs a destination as well;
    // without one it could fail over its arguments and never reach the bad input the tests are
    // about.
    std::vector<std::string> Args(const std::string& file) const
    {
        std::vector<std::string> args{GetParam(), file};
        // The parameter is a const char*, so comparing it directly would compare addresses instead
        // of text.
        if (std::string(GetParam()) == "export-csv")
            args.push_back(m_dir.Str("out.csv"));
        return args;
    }
    // gtest creates a new fixture object for each test, so files written for one command are not
    // there for the next.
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
    // The length of 9 keeps the embedded NULs. With the padding the file has 209 bytes, more than
    // the 123 of a valid empty project, so being short can't be the reason for the refusal.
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
    // The cut leaves the first program whole, so the reader meets the damage only after it has
    // already accepted part of the file.
    bytes.resize(bytes.size() - 8); // inside the second program's setpoints
    WriteFileBytes(m_dir.Path("cut.zrv"), bytes);
    const CliResult result = RunCli(Args(m_dir.Str("cut.zrv")));
    EXPECT_EQ(result.exitCode, 1);
    // Stdout is left unchecked here, unlike in the neighbouring tests, because dump still prints
    // the part it could read.
    EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
    // Exit status 1 is a failure, and the message that explains it says so.
    EXPECT_NE(result.err.find(std::string(": ") + CliTexts::Error), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(CliTexts::Warning), std::string::npos) << result.err;
    // Matters for export-csv, the one command given this path: a damaged project must not leave a
    // partial table behind.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path("out.csv")));
}

TEST_P(ReadingCommand, InputsWithoutAnEndAreRefusedAtOnce)
{
    // Without a ceiling the endless device filled the memory until the command aborted; without
    // a non-blocking open the pipe waited for a writer for ever.
    const std::string fifo = m_dir.Str("pipe.zrv");
    // No process ever opens this pipe for writing, so a plain blocking open for reading would
    // never return.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case
    {
        std::string path;
        std::string reason;
    };
    // Each input has its own reason: the device never reaches an end and runs into the size limit,
    // while the pipe is turned down as unreadable. Comparing reasons shows that neither is refused
    // by accident.
    const Case cases[] = {
        {"/dev/zero", StrFormat(FileText::InputTooLarge,
                                static_cast<unsigned long long>(CProjectFile::MaxFileSize))},
        {fifo, FileText::UnableToRead},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const CliResult result = RunCli(Args(c.path));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
    }
}

// Five commands times the four tests above make 20 test cases.
INSTANTIATE_TEST_SUITE_P(All, ReadingCommand,
                         testing::Values("show", "size", "dump", "export-csv", "payload"),
                         [](const testing::TestParamInfo<const char*>& param)
                         {
                             // gtest allows only letters, digits and underscores in a parameter
                             // name, so "export-csv" becomes "exportcsv".
                             std::string name = param.param;
                             std::erase(name, '-');
                             return name;
                         });

// Writing the output would replace an input with the other format; the command says so instead.
TEST(OutputOntoAnInput, IsRefusedAndNothingIsWritten)
{
    // Prepares one valid file per format plus two aliases. A symbolic link has its own path but
    // resolves to the target, while a hard link is a second name that no path resolution can lead
    // back to the first; refusing both takes a comparison of the files themselves.
    CTempDir dir;
    const std::string zrv = BuildSmall(dir);
    ASSERT_EQ(RunCli({"export-csv", zrv, dir.Str("small.csv")}).exitCode, 0);
    WriteFileBytes(dir.Path("small.json"), RunCli({"dump", zrv}).out);
    std::filesystem::create_symlink(dir.Path("small.csv"), dir.Path("link.csv"));
    std::filesystem::create_hard_link(dir.Path("small.zrv"), dir.Path("hard.zrv"));
    struct Case
    {
        std::vector<std::string> args;
        std::string input;
        std::string output;
    };
    // The link is tried as input and as output, since the check has to follow it on either side.
    // The last two fields repeat the names in the order input, output, to build the expected
    // message.
    const Case cases[] = {
        {{"import-csv", dir.Str("small.csv"), dir.Str("small.csv")}, "small.csv", "small.csv"},
        {{"import-csv", dir.Str("link.csv"), dir.Str("small.csv")}, "link.csv", "small.csv"},
        {{"import-csv", dir.Str("small.csv"), dir.Str("link.csv")}, "small.csv", "link.csv"},
        {{"export-csv", zrv, zrv}, "small.zrv", "small.zrv"},
        {{"export-csv", dir.Str("hard.zrv"), zrv}, "hard.zrv", "small.zrv"},
        {{"build", dir.Str("small.json"), dir.Str("small.json")}, "small.json", "small.json"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.input + " " + c.output);
        // Read through the output's name, so for link.csv these are the bytes of small.csv. The
        // cases share one folder, and a refusal that wrote something would also spoil the inputs
        // of later cases.
        const std::string before = ReadFileBytes(dir.Path(c.output));
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, 1);
        // The message names the output first and the input second, both as typed on the command
        // line and not as resolved paths.
        EXPECT_NE(result.err.find(dir.Str(c.output) + CliTexts::SameFileMiddle + dir.Str(c.input)),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(ReadFileBytes(dir.Path(c.output)), before);
    }
}

TEST(DamagedFile, InspectingCommandsStillShowWhatCouldBeRead)
{
    CTempDir dir;
    const std::string path = BuildSmall(dir);
    std::string bytes = ReadFileBytes(path);
    // Takes 8 bytes off the end, inside the second program, which is then dropped as a whole
    // instead of being shown in part.
    bytes.resize(bytes.size() - 8);
    WriteFileBytes(dir.Path("cut.zrv"), bytes);
    const CliResult result = RunCli({"dump", dir.Str("cut.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    // The status is 1, yet stdout must still be a complete JSON document; parse throws on a
    // truncated one.
    const nlohmann::json dump = nlohmann::json::parse(result.out);
    ASSERT_EQ(dump["programs"].size(), 1u);
    EXPECT_EQ(dump["programs"][0]["name"], "ABC");
}
} // namespace
