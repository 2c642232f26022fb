// One option grammar for every command: unknown options, "--", "-" for standard input and
// output, -V and --opt=value behave the same in every command group.
#include "CliRunner.h"
#include "CliTexts.h"
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace
{
namespace fs = std::filesystem;

const std::string kExample = SourcePath("resources/examples/example.zrv").string();
// No device is behind this path, so a command that got past its options would still not reach a
// real port.
const std::string kNowhere = "/nonexistent/tty";

// Every command with operands that would let it run: an option error must stop it first.
struct SCommandCase
{
    // Used as the test name, so the dash of names like "export-csv" is left out.
    const char* name;
    std::vector<std::string> args;
};

void PrintTo(const SCommandCase& command, std::ostream* out)
{
    *out << command.name;
}

// The output names are relative, so they land in the folder the command runs in, where a test can
// look for them. A new command is covered by these tests once it has a row here.
std::vector<SCommandCase> EveryCommand()
{
    return {
        {"new", {"new", "out.zrv"}},
        {"show", {"show", kExample}},
        {"size", {"size", kExample}},
        {"dump", {"dump", kExample}},
        {"build", {"build", SourcePath("tests/cli/fixtures/small.json").string(), "out.zrv"}},
        {"exportcsv", {"export-csv", kExample, "out.csv"}},
        {"importcsv", {"import-csv", "in.csv", "out.zrv"}},
        {"payload", {"payload", kExample}},
        {"exportxlsx", {"export-xlsx", kExample, "out.xlsx"}},
        {"importxlsx", {"import-xlsx", "in.xlsx", "out.zrv"}},
        {"print", {"print", kExample, "--pdf", "out.pdf"}},
        {"diff", {"diff", kExample, kExample}},
        {"backups", {"backups", "--backup", "."}},
        {"ports", {"ports"}},
        {"info", {"info", "--port", kNowhere}},
        {"clear", {"clear", "--yes", "--port", kNowhere}},
        {"transfer", {"transfer", kExample, "--port", kNowhere}},
        {"read", {"read", "out.zrv", "--port", kNowhere}},
        {"compare", {"compare", kExample, "--port", kNowhere}},
        {"autozero", {"autozero", "--yes", "--port", kNowhere}},
        {"teach", {"teach", kExample, "--program", "1", "--index", "1", "--on", "--dry-run",
                   "--port", kNowhere}},
        {"io", {"io", "--port", kNowhere}},
        {"firmware", {"firmware", "fw.hex", "--port", kNowhere}},
    };
}

class EveryCommandGrammar : public testing::TestWithParam<SCommandCase>
{
};

// Takes the arguments by value, so the word is added to a copy and the shared test parameter stays
// as it is. The word goes last, behind the operands.
std::vector<std::string> With(std::vector<std::string> args, const std::string& word)
{
    args.push_back(word);
    return args;
}

// Nothing may be left behind in the folder the command ran in.
void ExpectNothingWritten(const CTempDir& dir)
{
    // The message is evaluated only if the check fails, and then the folder has at least one
    // entry. In an empty folder the iterator would be at its end and must not be dereferenced.
    EXPECT_TRUE(fs::is_empty(dir.Path(""))) << fs::begin(fs::directory_iterator(dir.Path("")))
                                                   ->path();
}

TEST_P(EveryCommandGrammar, RefusesAnUnknownOptionByName)
{
    CTempDir dir;
    // A long option, one with a value attached, and a word that looks like a file name but counts
    // as an option because of its dash.
    for (const std::string word : {"--bogus", "--bogus=1", "-x.zrv"})
    {
        const CliResult result = RunCliIn(dir.Path(""), With(GetParam().args, word));
        // The error names the option without its value: "--bogus=1" is reported as "--bogus",
        // while "-x.zrv" is reported whole.
        const std::string shown = word == "--bogus=1" ? "--bogus" : word;
        EXPECT_EQ(result.exitCode, 2) << word << ": " << result.err;
        EXPECT_NE(result.err.find(CommandLineTexts::UnknownOption + shown), std::string::npos)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    ExpectNothingWritten(dir);
}

TEST_P(EveryCommandGrammar, AnswersVersionInBothForms)
{
    // The operands are complete, so the command could run; the version has to be answered instead.
    const CliResult longForm = RunCli(With(GetParam().args, "--version"));
    const CliResult shortForm = RunCli(With(GetParam().args, "-V"));
    EXPECT_EQ(longForm.exitCode, 0) << longForm.err;
    EXPECT_EQ(longForm.out.rfind(CliTexts::VersionName, 0), 0u) << longForm.out;
    EXPECT_EQ(shortForm.out, longForm.out);
}

INSTANTIATE_TEST_SUITE_P(Commands, EveryCommandGrammar, testing::ValuesIn(EveryCommand()),
                         [](const testing::TestParamInfo<SCommandCase>& param)
                         { return std::string(param.param.name); });

TEST(ProgramGrammar, VersionAndHelpInEveryFormAndUnknownOptionsBeforeTheCommand)
{
    const CliResult version = RunCli({"-V"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, RunCli({"--version"}).out);
    EXPECT_EQ(RunCli({"-h"}).out, RunCli({"--help"}).out);
    // "show" without a file would end with status 2 as well, so the message is checked to see that
    // the unknown option was the error reported.
    const CliResult unknown = RunCli({"--bogus", "show"});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_NE(unknown.err.find(CommandLineTexts::UnknownOption + std::string("--bogus")),
              std::string::npos)
        << unknown.err;
}

// After "--" a name that starts with '-' is a file like any other.
TEST(DoubleDash, EndsTheOptionsOfFileCommands)
{
    CTempDir dir;
    const CliResult made = RunCliIn(dir.Path(""), {"new", "--", "-x.zrv"});
    ASSERT_EQ(made.exitCode, 0) << made.err;
    ASSERT_TRUE(fs::exists(dir.Path("-x.zrv")));
    const CliResult shown = RunCliIn(dir.Path(""), {"size", "--", "-x.zrv"});
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    // The size of a project without programs, the same 108 (hex 6C) that its payload gives as
    // image length.
    EXPECT_EQ(shown.out, "108\n");
    // An option in front of "--" still counts; just the words behind it are taken as files.
    const CliResult diff = RunCliIn(dir.Path(""), {"diff", "--stored", "--", "-x.zrv", "-x.zrv"});
    EXPECT_EQ(diff.exitCode, 0) << diff.err;
}

// "-" reads standard input where a command reads a project.
TEST(Dash, ReadsStandardInput)
{
    const std::string bytes = ReadFileBytes(kExample);
    for (const char* command : {"dump", "size", "payload"})
    {
        const CliResult fromFile = RunCli({command, kExample});
        const CliResult fromStdin = RunCli({command, "-"}, bytes);
        EXPECT_EQ(fromStdin.exitCode, 0) << command << ": " << fromStdin.err;
        EXPECT_EQ(fromStdin.out, fromFile.out) << command;
    }
    // The bytes on stdin are those of the other operand, so diff must find the two equal.
    EXPECT_EQ(RunCli({"diff", "-", kExample}, bytes).exitCode, 0);

    CTempDir dir;
    ASSERT_EQ(RunCli({"export-csv", kExample, dir.Str("a.csv")}).exitCode, 0);
    // The same CSV is imported once from stdin and once from the file, and both must give the same
    // project bytes.
    const CliResult imported =
        RunCli({"import-csv", "-", dir.Str("b.zrv")}, ReadFileBytes(dir.Path("a.csv")));
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    ASSERT_EQ(RunCli({"import-csv", dir.Str("a.csv"), dir.Str("c.zrv")}).exitCode, 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("b.zrv")), ReadFileBytes(dir.Path("c.zrv")));
}

// "-" writes standard output where a command writes a file: the same bytes as the file gets.
TEST(Dash, WritesStandardOutput)
{
    CTempDir dir;
    struct SOutputCase
    {
        std::vector<std::string> toFile;
        std::vector<std::string> toStdout;
        std::string file;
    };
    // The order matters: the import-csv case reads the e.csv that the export-csv case before it
    // has written.
    const std::vector<SOutputCase> cases = {
        {{"new", dir.Str("n.zrv")}, {"new", "-"}, "n.zrv"},
        {{"export-csv", kExample, dir.Str("e.csv")}, {"export-csv", kExample, "-"}, "e.csv"},
        {{"import-csv", dir.Str("e.csv"), dir.Str("i.zrv")},
         {"import-csv", dir.Str("e.csv"), "-"},
         "i.zrv"},
    };
    for (const SOutputCase& output : cases)
    {
        // Without this file there is nothing to compare the output with, so a failure ends the
        // test.
        ASSERT_EQ(RunCli(output.toFile).exitCode, 0) << output.file;
        const CliResult result = RunCli(output.toStdout);
        EXPECT_EQ(result.exitCode, 0) << output.file << ": " << result.err;
        EXPECT_EQ(result.out, ReadFileBytes(dir.Path(output.file))) << output.file;
    }
    // A command that took "-" for a file name would have left such a file in the current folder.
    ASSERT_FALSE(fs::exists("-"));
}

TEST(Dash, PrintWritesThePdfToStandardOutputInEitherValueForm)
{
    CTempDir dir;
    // The dash behind "=" is the value of --pdf, standing for standard output, and not an option
    // of its own.
    const CliResult piped = RunCli({"print", kExample, "--no-graphics", "--pdf=-"});
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    // A PDF file begins with "%PDF", so nothing else may be printed to stdout before it.
    EXPECT_EQ(piped.out.rfind("%PDF", 0), 0u);
    const CliResult file = RunCli({"print", kExample, "--pdf=" + dir.Str("o.pdf")});
    EXPECT_EQ(file.exitCode, 0) << file.err;
    EXPECT_TRUE(fs::exists(dir.Path("o.pdf")));
}
} // namespace
