#include "CliRunner.h"

#include <gtest/gtest.h>

namespace
{
// The bundled example is committed as a .zrv beside its JSON source; they must not drift apart.
TEST(ExampleProject, TheCommittedFileIsWhatItsJsonBuilds)
{
    CTempDir dir;
    const CliResult built = RunCli(
        {"build", SourcePath("resources/examples/example.json").string(), dir.Str("example.zrv")});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    EXPECT_EQ(ReadFileBytes(dir.Path("example.zrv")),
              ReadFileBytes(SourcePath("resources/examples/example.zrv")))
        << "rebuild it: zorve-cli build resources/examples/example.json "
           "resources/examples/example.zrv";
}

TEST(ExampleProject, ShowsCleanly)
{
    const CliResult result =
        RunCli({"show", SourcePath("resources/examples/example.zrv").string()});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_NE(result.out.find("Programs: 3"), std::string::npos);
}
} // namespace
