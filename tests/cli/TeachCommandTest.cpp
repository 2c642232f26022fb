// zorve-cli teach against draxo-sim: the shaft's position into one setpoint value of a project
// file, mapped onto the program's scale; refusals, a failing device and --dry-run leave the file
// byte for byte as it was.
#include "DeviceTestSupport.h"
#include "TeachTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace
{
using namespace devicetest;
using zorve::test::CSimProcess;

// Reads in binary mode so that two results can be compared byte for byte. A file that can't be
// opened gives an empty string, not an error.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// An empty part is found in any text, which the dry run case relies on: its expected message is
// "".
bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Passed to both SimArgs and CliArgs, so the simulator and the tool use the same route.
const SRoute kTcp{ELine::Tcp, false};

// small.json: program 2 (scale 360) holds row 1 = channel 3 10..20 ("Angle On Angle Off") and
// row 2 = channel 4 on 100, time 50 ("Angle On Time Off").
nlohmann::json SetPoint(const CDeviceEnv& env, const std::string& path, int row)
{
    // Reads the row back through dump instead of parsing the file here. Index 1 is program 2, and
    // row counts from 1 as --index does, hence the row - 1 below.
    const CliResult dump = env.Run({"dump", path});
    EXPECT_EQ(dump.exitCode, 0) << dump.err;
    return nlohmann::json::parse(dump.out)["programs"][1]["setpoints"][row - 1];
}
} // namespace

TEST(TeachCommand, WritesThePositionOnTheProgramsScaleIntoTheSetPoint)
{
    struct SCase
    {
        const char* position;
        const char* value;
        std::vector<std::string> which;
        int on;
        int off;
    };
    // The position is reduced to 0..359 on the scale of 360: 725 - 2 * 360 = 5, -10 + 360 = 350,
    // 1080 - 3 * 360 = 0. The row starts as 10..20, so the expected pair also shows that the value
    // not taught keeps its 10 or 20.
    const SCase cases[] = {
        {"725", "5", {"--on"}, 5, 20},
        {"-10", "350", {"--off"}, 10, 350},
        {"1080", "0", {"--on"}, 0, 20},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.position);
        // The position is fixed when the simulator starts, so each case needs its own process.
        CSimProcess sim(SimArgs(kTcp, {"--io-position", c.position}));
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        const std::string path = env.BuildProject("small.json", "cams.zrv");
        // Uses the --index=1 spelling, while the refusal cases below pass the number as a separate
        // argument; together they cover both forms.
        std::vector<std::string> args = {"teach", "--program", "2", "--index=1"};
        args.insert(args.end(), c.which.begin(), c.which.end());
        args.push_back(path);
        const CliResult result = env.Run(CliArgs(sim, kTcp, args));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // Stdout holds just the mapped value and a newline, so a script can use it directly.
        EXPECT_EQ(result.out, std::string(c.value) + "\n");
        const nlohmann::json setPoint = SetPoint(env, path, 1);
        EXPECT_EQ(setPoint["on"], c.on);
        EXPECT_EQ(setPoint["off"], c.off);
    }
}

TEST(TeachCommand, RefusalsAndFailuresLeaveTheFileAsItWas)
{
    struct SCase
    {
        const char* what;
        std::vector<std::string> simExtra;
        std::vector<std::string> args;
        int exitCode;
        std::string says;
    };
    // Status 2 marks a command line that is wrong in itself, such as both edges at once or an
    // index of 0. Status 1 marks a well-formed request that the project or the device can't
    // satisfy.
    const std::vector<SCase> cases = {
        {"a time is no angle",
         {},
         {"--program", "2", "--index", "2", "--off"},
         1,
         "\"Angle On Time Off\" is not an angle"},
        {"no such program", {}, {"--program", "9", "--index", "1", "--on"}, 1, "no program number 9"},
        {"no such row",
         {},
         {"--program", "2", "--index", "3", "--on"},
         1,
         "has no setpoint at index 3 (it has 2)"},
        {"the device refuses the read",
         {"--fault", "error:64:21"},
         {"--program", "2", "--index", "1", "--on"},
         1,
         TeachText::ReadFailed},
        {"a dry run", {}, {"--program", "2", "--index", "1", "--on", "--dry-run"}, 0, ""},
        {"neither --on nor --off", {}, {"--program", "2", "--index", "1"}, 2, "--on"},
        {"both", {}, {"--program", "2", "--index", "1", "--on", "--off"}, 2, "not both"},
        {"an index of 0", {}, {"--program", "2", "--index", "0", "--on"}, 2, "--index"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Position 45 already lies on the scale, so the dry run prints it unchanged. The extra
        // arguments let a single case add a fault to its simulator.
        CSimProcess sim(SimArgs(kTcp, Concat({"--io-position", "45"}, c.simExtra)));
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        const std::string path = env.BuildProject("small.json", "cams.zrv");
        const std::string before = Bytes(path);
        const CliResult result =
            env.Run(CliArgs(sim, kTcp, Concat(Concat({"teach"}, c.args), {path})));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
        // Applies to the successful dry run too: it has to read the device and print the value
        // without touching the file.
        EXPECT_EQ(Bytes(path), before);
        // Only the dry run expects status 0 here.
        if (c.exitCode == 0)
        {
            EXPECT_EQ(result.out, "45\n");
        }
    }
}
