// zorve-cli diff: two project files, their differences on stdout, and the exit status that says
// equal (0), different (3) or failed (1).
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>

namespace
{
// A small project; `change` edits its JSON before it is built.
std::string Build(const CTempDir& dir, const std::string& name,
                  const std::function<void(nlohmann::json&)>& change = nullptr)
{
    // A and B both start from this literal, so what diff reports comes from the change alone.
    // Fields left out here take the defaults of build.
    nlohmann::json project = {
        {"info", {{"plant", "P"}, {"machine", ""}, {"job", ""}, {"comments", ""}}},
        {"system", {{"scaleFactor", 360}, {"minimumRPM", 5}}},
        {"programs",
         {{{"number", 3},
           {"name", "Cam"},
           {"description", "first"},
           {"setpoints", {{{"channel", 2}, {"on", 10}, {"off", 20}}}}},
          {{"number", 9}, {"name", "Press"}, {"setpoints", nlohmann::json::array()}}}}};
    // An empty std::function is false, so a null change builds the project as it stands, which is
    // how A.zrv and the B.zrv of the Equal case are made.
    if (change)
        change(project);
    const std::string path = dir.Str(name);
    // The JSON goes in through standard input. A failed build is recorded with EXPECT because
    // ASSERT needs a function that returns void.
    const CliResult built = RunCli({"build", "-", path}, project.dump());
    EXPECT_EQ(built.exitCode, 0) << built.err;
    return path;
}

struct SDiffCase
{
    // Ends the name of the test, so it must be unique among the cases and hold no spaces or
    // dashes.
    const char* name;
    std::function<void(nlohmann::json&)> change; // makes B from A
    std::vector<std::string> extra;              // options after the files
    int exitCode;
    std::string out; // with A.zrv and B.zrv for the paths
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SDiffCase.
void PrintTo(const SDiffCase& c, std::ostream* out)
{
    *out << c.name;
}

class DiffCommand : public testing::TestWithParam<SDiffCase>
{
};
} // namespace

TEST_P(DiffCommand, PrintsTheDifferencesAndSaysSoInItsStatus)
{
    CTempDir dir;
    const std::string a = Build(dir, "A.zrv");
    const std::string b = Build(dir, "B.zrv", GetParam().change);
    std::vector<std::string> args = {"diff", a, b};
    args.insert(args.end(), GetParam().extra.begin(), GetParam().extra.end());
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.exitCode, GetParam().exitCode) << result.err;
    std::string expected = GetParam().out;
    // The expected texts name the bare files, while diff prints the paths it was given. The search
    // goes on behind the inserted path because that path ends in the bare name itself: with
    // "/tmp/x/A.zrv" put in at 27, searching from 27 again would find "A.zrv" at 34 and never end,
    // so it resumes at 27 + 12 = 39.
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"A.zrv", a}, {"B.zrv", b}})
        for (std::size_t at = expected.find(from); at != std::string::npos;
             at = expected.find(from, at + to.size()))
            expected.replace(at, from.size(), to);
    EXPECT_EQ(result.out, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, DiffCommand,
    testing::Values(
        SDiffCase{"Equal", nullptr, {}, 0, ""},
        // The project information is not part of the comparison.
        SDiffCase{"OnlyTheInformation",
                  [](nlohmann::json& p) { p["info"]["plant"] = "elsewhere"; },
                  {},
                  0,
                  ""},
        SDiffCase{"ChangedSetPointAndAttribute",
                  [](nlohmann::json& p)
                  {
                      p["system"]["minimumRPM"] = 9;
                      // Channel 2 and on 10 stay the same, so the output has one changed setpoint
                      // and not one removed and one added.
                      p["programs"][0]["setpoints"][0]["off"] = 25;
                  },
                  {},
                  3,
                  "System attributes: Minimum RPM 5 -> 9\n"
                  "Program 3 \"Cam\": setpoint on channel 2 changed (on 10 off 20 -> on 10 off "
                  "25)\n"},
        SDiffCase{"ProgramOnlyInA",
                  [](nlohmann::json& p) { p["programs"].erase(1); },
                  {},
                  3,
                  "Program 9 \"Press\": only in A.zrv\n"},
        SDiffCase{"DescriptionCounts",
                  [](nlohmann::json& p) { p["programs"][0]["description"] = "second"; },
                  {},
                  3,
                  "Program 3 \"Cam\": Description first -> second\n"},
        SDiffCase{"StoredLeavesTheDescriptionOut",
                  [](nlohmann::json& p) { p["programs"][0]["description"] = "second"; },
                  {"--stored"},
                  0,
                  ""},
        // The same programs in another order: a note on stderr, no difference.
        SDiffCase{"OtherOrder",
                  [](nlohmann::json& p)
                  {
                      // This must be a copy: after erase(0) a reference to element 0 would no
                      // longer mean program 3. The order 3, 9 becomes 9, 3.
                      const nlohmann::json first = p["programs"][0];
                      p["programs"].erase(0);
                      p["programs"].push_back(first);
                  },
                  {},
                  0,
                  ""}),
    [](const testing::TestParamInfo<SDiffCase>& param) { return std::string(param.param.name); });

TEST(DiffCommandFailures, FilesThatCannotBeComparedAndWrongCommandLines)
{
    CTempDir dir;
    const std::string a = Build(dir, "A.zrv");
    const std::string whole = ReadFileBytes(a);
    WriteFileBytes(dir.Path("cut.zrv"), whole.substr(0, whole.size() - 5));
    WriteFileBytes(dir.Path("other.zrv"), "not a project file at all");
    struct SCase
    {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
    };
    // Status 1 is for files that cannot be read as projects, 2 for a wrong command line. The bad
    // file stands first in one case and second in two, so both sides are covered.
    const SCase cases[] = {
        {"missing", {"diff", a, dir.Str("missing.zrv")}, 1},
        {"damaged", {"diff", dir.Str("cut.zrv"), a}, 1},
        {"not a project", {"diff", a, dir.Str("other.zrv")}, 1},
        {"one file", {"diff", a}, 2},
        {"three files", {"diff", a, a, a}, 2},
        {"unknown option", {"diff", a, a, "--port", "COM1"}, 2},
    };
    for (const SCase& c : cases)
    {
        const CliResult result = RunCli(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
        // A failure must leave stdout empty, or a script could take part of a result for real
        // differences.
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_NE(result.err, "") << c.name;
    }
    // The counterpart to the failures: the same file twice with an option diff does know gives 0.
    const CliResult order = RunCli({"diff", a, a, "--stored"});
    EXPECT_EQ(order.exitCode, 0) << order.err;
}
