// The project commands against draxo-sim: transfer, read, compare and clear, to one unit or to
// several on one line.
#include "Crc16.h"
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"
#include "DeviceTexts.h"
#include "TextUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sstream>

namespace
{
using namespace devicetest;
using zorve::test::CSimProcess;
namespace Texts = DeviceCommandTexts;

// Two programs as the device holds them (no project information, no descriptions, the program
// count filled in), so a read gives back the very bytes of the file. "Cam" needs two program
// blocks; "Press" has speed compensation. `pressOff` changes one setpoint.
std::string ProjectJson(int pressOff = 90)
{
    // The 45 setpoints alternate between channels 2 and 3 and are 5 wide: the first is 0 to 5 on
    // channel 2, the last 440 to 445 on channel 2. They stay within the scale factor of 720 and do
    // not overlap.
    nlohmann::json setPoints = nlohmann::json::array();
    for (int i = 0; i < 45; ++i)
        setPoints.push_back({{"channel", 2 + i % 2}, {"on", 10 * i}, {"off", 10 * i + 5}});
    // Only the first of the 16 entries is switched on, with values of opposite sign, so a lost
    // sign or a shifted entry changes the file that is read back.
    std::vector<int> flag(16, 0), on(16, 0), off(16, 0);
    flag[0] = 1;
    on[0] = -4;
    off[0] = 6;
    const nlohmann::json project = {
        {"info", {{"plant", ""}, {"machine", ""}, {"job", ""}, {"comments", ""}}},
        {"system",
         {{"scaleFactor", 720},
          {"direction", 0},
          {"machineOffset", 15},
          {"minimumRPM", 5},
          {"programCount", 2}}},
        {"programs",
         {{{"number", 3}, {"name", "Cam"}, {"scaleFactor", 720}, {"setpoints", setPoints}},
          {{"number", 9},
           {"name", "Press"},
           {"scaleFactor", 720},
           {"speedComp", flag},
           {"speedCompOn", on},
           {"speedCompOff", off},
           {"setpoints", {{{"channel", 1}, {"on", 0}, {"off", pressOff}}}}}}}};
    return project.dump();
}

// Makes the project file with the program's own build command, the JSON going in on standard
// input. The check is EXPECT because ASSERT needs a function returning void; after a failed build
// the path is still returned and the caller's next step fails too.
std::string Build(const CDeviceEnv& env, const std::string& name, int pressOff = 90)
{
    const std::string path = env.Str(name);
    const CliResult built = RunCli({"build", "-", path}, ProjectJson(pressOff));
    EXPECT_EQ(built.exitCode, 0) << built.err;
    return path;
}

// The programs the simulator's state file holds (one line each).
int StoredPrograms(const std::string& stateFile)
{
    std::istringstream in(ReadFileBytes(stateFile));
    int count = 0;
    for (std::string line; std::getline(in, line);)
        count += line.rfind("program ", 0) == 0 ? 1 : 0;
    return count;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// As with the other route tests, the simulator and each command line must be built from the same
// SRoute.
class DeviceProjectTest : public testing::TestWithParam<SRoute>
{
};

TEST_P(DeviceProjectTest, TransferThenReadGivesBackTheSameFile)
{
    const SRoute route = GetParam();
    CSimProcess sim(SimArgs(route));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const std::string file = Build(env, "project.zrv");

    const CliResult sent = env.Run(CliArgs(sim, route, {"transfer", file}));
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    EXPECT_EQ(sent.out, "");
    // The whole message is compared, so it also proves that the address came from the route: group
    // 2, unit 5 behind a master, group 1, unit 1 when connected directly.
    EXPECT_EQ(sent.err, std::string("zorve-cli transfer: 2 programs transferred to DRAXO group ") +
                            (route.master ? "2, unit 5" : "1, unit 1") +
                            "; no backup needed, the DRAXO held no project\n");

    const CliResult read = env.Run(CliArgs(sim, route, {"read", env.Str("back.zrv")}));
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // The bytes can only match because ProjectJson leaves out everything the device does not
    // store; a description in it would break this test.
    EXPECT_EQ(ReadFileBytes(env.Path("back.zrv")), ReadFileBytes(file));
}

TEST_P(DeviceProjectTest, CompareFindsAChangedSetPoint)
{
    const SRoute route = GetParam();
    CSimProcess sim(SimArgs(route));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const std::string file = Build(env, "project.zrv");
    ASSERT_EQ(env.Run(CliArgs(sim, route, {"transfer", file})).exitCode, 0);

    // The exit status separates three outcomes: 0 for equal, 3 for different and, as the failing
    // reads further down show, 1 when no comparison could be made.
    const CliResult equal = env.Run(CliArgs(sim, route, {"compare", file}));
    EXPECT_EQ(equal.exitCode, 0) << equal.err;
    EXPECT_EQ(equal.out, "");

    // The device still holds the 90 of the first file, so the printed line reads from the file's
    // value, 95, to the device's value, 90.
    const CliResult changed =
        env.Run(CliArgs(sim, route, {"compare", Build(env, "changed.zrv", 95)}));
    EXPECT_EQ(changed.exitCode, 3) << changed.err;
    EXPECT_EQ(changed.out,
              "Program 9 \"Press\": setpoint on channel 1 on 0 off 95 -> on 0 off 90\n");
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, DeviceProjectTest, testing::ValuesIn(AllRoutes()),
                         [](const testing::TestParamInfo<SRoute>& param)
                         { return RouteName(param.param); });

// What the DRAXO holds that the file cannot show is no difference: a description stays on the PC.
TEST(DeviceCompare, WhatStaysOnThePcIsNoDifference)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    ASSERT_EQ(env.Run({"transfer", Build(env, "project.zrv"), "--port", sim.PtyLink()}).exitCode,
              0);
    // Starts from the very project that was transferred, so the two added texts are the only
    // differences from what the device holds.
    nlohmann::json project = nlohmann::json::parse(ProjectJson());
    project["info"]["plant"] = "Hall 2";
    project["programs"][1]["description"] = "kept on the PC";
    ASSERT_EQ(RunCli({"build", "-", env.Str("described.zrv")}, project.dump()).exitCode, 0);
    const CliResult result =
        env.Run({"compare", env.Str("described.zrv"), "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(DeviceCompare, AFailedReadIsNeitherEqualNorDifferent)
{
    CSimProcess sim({"--fault", "error:34:21"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const CliResult result =
        env.Run({"compare", Build(env, "project.zrv"), "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1);
    // Standard output lists differences, so it must stay empty here; the exit status is what tells
    // this from an equal result. The reason goes to standard error, both the device's status and
    // the step that failed.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(Contains(result.err, DeviceText::StatusText(21))) << result.err;
    EXPECT_TRUE(Contains(result.err, DeviceText::ReadSysAttrErrorBox)) << result.err;
}

// A read that fails leaves OUT.zrv as it was: absent, or with its old bytes.
TEST(DeviceRead, AFailedReadWritesNothing)
{
    for (const bool existing : {false, true})
    {
        SCOPED_TRACE(existing ? "over an existing file" : "no file before");
        CSimProcess sim({"--fault", "error:36:7"});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        // This transfer gets through although the fault is already set: the device is empty, so
        // there is nothing to back up and no program is read before the read command itself.
        ASSERT_EQ(
            env.Run({"transfer", Build(env, "project.zrv"), "--port", sim.PtyLink()}).exitCode, 0);
        const std::string out = env.Str("out.zrv");
        if (existing)
            WriteFileBytes(out, "old bytes");
        const CliResult result = env.Run({"read", out, "--port", sim.PtyLink()});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(Contains(result.err, DeviceText::ReadProgramsErrorBox)) << result.err;
        // The message must name the path, so the user knows which file was left alone.
        EXPECT_TRUE(Contains(result.err, Texts::NothingWritten + out)) << result.err;
        if (existing)
            EXPECT_EQ(ReadFileBytes(out), "old bytes");
        else
            EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST(DeviceRead, AFolderThatCannotTakeTheFileIsFoundBeforeTheRead)
{
    CDeviceEnv env;
    // The log records the traffic with the device, so an empty log proves that the path was
    // checked before anything was asked.
    CSimProcess sim({"--log", env.Str("device.log")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::string out = env.Str("no-such-folder/out.zrv");
    const CliResult result = env.Run({"read", out, "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, Texts::CannotWrite + out)) << result.err;
    // The simulator is stopped before its log is looked at, so nothing can be added to it after
    // the check.
    sim.Stop();
    EXPECT_EQ(ReadFileBytes(env.Path("device.log")), "") << "the device was read";
}

// One step at which a transfer can fail, with the message it must give. `cleared` says on which
// side of the clear the step lies: before it the old project survives, after it the device is
// empty.
struct TransferFault
{
    const char* name;
    std::vector<std::string> simArgs;
    const char* message;
    bool cleared; // the device lost what it held
};

// Lets GoogleTest print a failed case by its name rather than as raw bytes.
void PrintTo(const TransferFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class DeviceTransferFault : public testing::TestWithParam<TransferFault>
{
};

// The device starts with a project of its own; the failed transfer says why and leaves it as the
// step that failed leaves it.
TEST_P(DeviceTransferFault, StopsWithTheStepsMessage)
{
    CDeviceEnv env;
    const std::string state = env.Str("device.state");
    const std::string file = Build(env, "project.zrv");
    {
        // The block ends this simulator before the next one opens the same state file; the file is
        // what carries the project from one to the other.
        CSimProcess before({"--state", state});
        ASSERT_TRUE(before.IsRunning()) << before.Error();
        ASSERT_EQ(env.Run({"transfer", file, "--port", before.PtyLink()}).exitCode, 0);
    }
    CSimProcess sim(Concat({"--state", state}, GetParam().simArgs));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    // The same file is sent again, so the two programs counted at the end are the old ones that
    // were never cleared.
    const CliResult result = env.Run({"transfer", file, "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, GetParam().message)) << result.err;
    // Stopped first, so the state file is final when its programs are counted.
    sim.Stop();
    EXPECT_EQ(StoredPrograms(state), GetParam().cleared ? 0 : 2);
}

// The cases follow the order of a transfer: the type is checked, the device is cleared, then the
// programs are sent. The last case is refused at program 3, the first one sent, so none is stored
// and the count is 0.
INSTANTIATE_TEST_SUITE_P(
    Steps, DeviceTransferFault,
    testing::Values(
        TransferFault{"NotADraxo", {"--type", "X"}, DeviceText::TransferNotDraxoBox, false},
        TransferFault{
            "ClearRefused", {"--fault", "error:11:21"}, DeviceText::ClearErrorAction, false},
        TransferFault{
            "ProgramRefused", {"--fault", "error:35:6"}, "Error while sending program 3", true}),
    [](const testing::TestParamInfo<TransferFault>& param)
    { return std::string(param.param.name); });

TEST(DeviceTransfer, ADamagedProjectFileIsNotSent)
{
    CDeviceEnv env;
    const std::string file = Build(env, "project.zrv");
    const std::string bytes = ReadFileBytes(file);
    // Cutting 40 bytes off the end leaves the start of the file intact, so the damage has to be
    // found by checking the whole file and not just its beginning.
    WriteFileBytes(env.Path("cut.zrv"), bytes.substr(0, bytes.size() - 40));
    CSimProcess sim({"--log", env.Str("device.log")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const CliResult result = env.Run({"transfer", env.Str("cut.zrv"), "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, Texts::DamagedNotSent)) << result.err;
    sim.Stop();
    // An empty log means that the file was checked before the device was contacted, so a damaged
    // file cannot cost the device its project.
    EXPECT_EQ(ReadFileBytes(env.Path("device.log")), "") << "the device was contacted";
}

TEST(DeviceClear, ClearsWithYesAndRefusesWithoutATerminal)
{
    CDeviceEnv env;
    const std::string state = env.Str("device.state");
    CSimProcess sim({"--state", state});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    ASSERT_EQ(env.Run({"transfer", Build(env, "project.zrv"), "--port", sim.PtyLink()}).exitCode,
              0);
    ASSERT_EQ(StoredPrograms(state), 2);

    // A piped "y" is no answer from a person: the command refuses with 2, and the count below
    // shows that it had not cleared anything first.
    const CliResult refused = env.Run({"clear", "--port", sim.PtyLink()}, "y\n");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(Contains(refused.err, Texts::ClearNeedsYes)) << refused.err;
    EXPECT_EQ(StoredPrograms(state), 2);

    const CliResult cleared = env.Run({"clear", "--yes", "--port", sim.PtyLink()});
    EXPECT_EQ(cleared.exitCode, 0) << cleared.err;
    EXPECT_EQ(StoredPrograms(state), 0);
}

TEST(DeviceClear, AsksOnATerminal)
{
    for (const bool yes : {false, true})
    {
        SCOPED_TRACE(yes ? "answered y" : "answered n");
        // Everything is set up anew for each answer, because "y" empties the device and the other
        // pass needs a full one.
        CDeviceEnv env;
        const std::string state = env.Str("device.state");
        CSimProcess sim({"--state", state});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        ASSERT_EQ(
            env.Run({"transfer", Build(env, "project.zrv"), "--port", sim.PtyLink()}).exitCode, 0);
        CCliChild child({"clear", "--port", sim.PtyLink()}, env.Environment(),
                        CCliChild::EMode::Terminal);
        ASSERT_TRUE(child.Started());
        // Waits for the question before answering. The text is the same ClearPrompt that the
        // autozero test waits for, so a change to it affects both commands.
        ASSERT_TRUE(child.ReadUntil(Texts::ClearPrompt, std::chrono::seconds(10)))
            << child.Output();
        child.Write(yes ? "y\n" : "n\n");
        // Answering n ends with 1 and keeps both programs; answering y ends with 0 and leaves
        // none.
        EXPECT_EQ(child.Wait(std::chrono::seconds(20)), yes ? 0 : 1) << child.Output();
        EXPECT_EQ(StoredPrograms(state), yes ? 0 : 2);
    }
}

// The progress bar is for people: on a terminal it shows the action; in a log there is none.
TEST(DeviceProgress, ShowsTheActionOnATerminalOnly)
{
    CDeviceEnv env;
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::string file = Build(env, "project.zrv");
    // The device is empty at this point, so this run makes no backup, and it leaves the project
    // that the second transfer needs.
    CCliChild child({"transfer", file, "--port", sim.PtyLink()}, env.Environment(),
                    CCliChild::EMode::Terminal);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(std::chrono::seconds(20)), 0) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), DeviceText::SendingPrograms)) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), "100%")) << child.Output();

    // The device holds the first transfer's project now: the lines are the backup's path, as
    // soon as it is saved, and the summary at the end.
    const CliResult logged = env.Run({"transfer", file, "--port", sim.PtyLink()});
    EXPECT_EQ(logged.exitCode, 0);
    const std::string kept = std::string("zorve-cli transfer: ") + DeviceCommandTexts::BackupKept;
    // The line about the backup has to come first: if the transfer broke off later, the user would
    // already know where the old project is.
    EXPECT_EQ(logged.err.rfind(kept, 0), 0u) << logged.err;
    // Exactly two lines, so a progress message that slipped into the log would be noticed.
    EXPECT_EQ(std::count(logged.err.begin(), logged.err.end(), '\n'), 2) << logged.err;
    EXPECT_TRUE(Contains(logged.err, "\nzorve-cli transfer: 2 programs transferred to DRAXO group 1, "
                                     "unit 1; backup: "))
        << logged.err;
    // A carriage return would mean that a bar was being redrawn in place, which only makes sense
    // on a terminal.
    EXPECT_EQ(logged.err.find('\r'), std::string::npos) << logged.err;
}

// Runs over both kinds of line with several stations on one simulator. The parameter is just the
// line, because the units are named on each command line.
class DeviceMultiUnitTest : public testing::TestWithParam<ELine>
{
};

TEST_P(DeviceMultiUnitTest, TheSameProjectGoesToEveryUnit)
{
    CDeviceEnv env;
    CSimProcess sim({"--station", "2,5", "--station", "3,7"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::string file = Build(env, "project.zrv");
    const std::vector<std::string> port = PortArgs(sim, GetParam());

    const CliResult sent =
        env.Run(Concat({"transfer", file, "--unit", "2,5", "--unit", "3,7"}, port));
    EXPECT_EQ(sent.exitCode, 0) << sent.err;
    // Standard output has one result per unit in the order of the --unit options, so a script can
    // match results to units.
    EXPECT_EQ(sent.out, "2,5 ok\n3,7 ok\n");
    for (const std::string unit : {"2,5", "3,7"})
    {
        // The unit is part of the file name, so the second read cannot overwrite the first and
        // hide a unit that was missed.
        const std::string back = env.Str("back-" + unit + ".zrv");
        ASSERT_EQ(env.Run(Concat({"read", back, "--unit", unit}, port)).exitCode, 0) << unit;
        EXPECT_EQ(ReadFileBytes(back), ReadFileBytes(file)) << unit;
    }
}

TEST_P(DeviceMultiUnitTest, OneFailedUnitDoesNotStopTheOthers)
{
    CDeviceEnv env;
    // The fault carries "@3,7", so it hits that unit alone. It is the middle one of three, which
    // shows that the units before and after it are both served.
    CSimProcess sim(
        {"--station", "2,5", "--station", "3,7", "--station", "4,1", "--fault", "error:11:21@3,7"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::vector<std::string> port = PortArgs(sim, GetParam());
    const CliResult sent = env.Run(Concat(
        {"transfer", Build(env, "project.zrv"), "--unit", "2,5", "--unit", "3,7", "--unit", "4,1"},
        port));
    // One failed unit is enough for exit status 1; which one it was stands only in the output.
    EXPECT_EQ(sent.exitCode, 1);
    // The unit's line names the step that failed, while the device's own status text goes to
    // standard error.
    EXPECT_EQ(sent.out, std::string("2,5 ok\n3,7") + Texts::UnitFailed +
                            DeviceText::ClearErrorAction + "\n4,1 ok\n");
    EXPECT_TRUE(Contains(sent.err, DeviceText::StatusText(21))) << sent.err;
}

INSTANTIATE_TEST_SUITE_P(BothLines, DeviceMultiUnitTest, testing::Values(ELine::Pty, ELine::Tcp),
                         [](const testing::TestParamInfo<ELine>& param)
                         { return std::string(LineName(param.param)); });
} // namespace

namespace
{
// Ctrl-C in the middle of a transfer ends it quietly, and the device is free for the next command.
TEST(DeviceCancel, CtrlCEndsATransferQuietly)
{
    CDeviceEnv env;
    // The low baud rate stretches the transfer, so the signal lands while programs are still being
    // sent and not after the end.
    CSimProcess sim({"--baud", "1200"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CCliChild child({"transfer", Build(env, "project.zrv"), "--port", sim.PtyLink()},
                    env.Environment(), CCliChild::EMode::Terminal);
    ASSERT_TRUE(child.Started());
    // Waits until sending has begun; an earlier signal would test only the start of the command.
    ASSERT_TRUE(child.ReadUntil("Sending program", std::chrono::seconds(20))) << child.Output();
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(std::chrono::seconds(20)), 1) << child.Output();
    EXPECT_TRUE(Contains(child.Output(), Texts::Cancelled)) << child.Output();
    // The cancelled request must not also be reported as a communication failure; the user caused
    // it and gets just the one message.
    EXPECT_FALSE(Contains(child.Output(), DeviceText::StatusText(29))) << child.Output();

    // Over TCP: on the serial line the late reply of the cancelled request may still arrive and
    // be taken for the next command's reply.
    const CliResult next = env.Run(Concat({"info"}, PortArgs(sim, ELine::Tcp)));
    EXPECT_EQ(next.exitCode, 0) << next.err;
}
} // namespace

namespace
{
// The state file with the name of its second program changed to `name` (same length), the
// image's checksum made good again: a DRAXO holding two programs of one name, which no project
// can hold.
void RenameSecondProgram(const std::string& stateFile, const std::string& name)
{
    // Works on the text of the state file: every line is copied as it is except the second
    // program's, which is decoded, changed and written again. A failed ASSERT in here leaves only
    // this function, not the test that called it.
    std::istringstream in(ReadFileBytes(stateFile));
    std::string out;
    int programs = 0;
    for (std::string line; std::getline(in, line);)
    {
        // The counter goes up only on program lines, because && skips the increment on all others.
        if (line.rfind("program ", 0) == 0 && ++programs == 2)
        {
            // Skips the 8 characters of "program "; what follows are hex bytes separated by
            // spaces.
            std::istringstream hex(line.substr(8));
            std::vector<std::uint8_t> image;
            for (std::string byte; hex >> byte;)
                image.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
            // The name starts at byte 12 and is written over without a terminator or padding,
            // which is why the new name must be as long as the old one.
            std::copy(name.begin(), name.end(), image.begin() + 12);
            // The checksum covers everything but its own two bytes at the end and is stored high
            // byte first: 0x1234 would become 12 34. Without this step the program would count as
            // damaged instead of as a duplicate name.
            const std::uint16_t crc = Crc16(image.data(), image.size() - 2);
            image[image.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
            image[image.size() - 1] = static_cast<std::uint8_t>(crc);
            // Each byte brings its own leading space, so "program" without one gives back the
            // "program " prefix that readers of the file look for. A space, two digits and the
            // null fill the four characters exactly.
            line = "program";
            for (const std::uint8_t byte : image)
            {
                char text[4];
                std::snprintf(text, sizeof text, " %02X", byte);
                line += text;
            }
        }
        out += line + "\n";
    }
    ASSERT_EQ(programs, 2);
    WriteFileBytes(stateFile, out);
}

TEST(DeviceRead, ProgramsTheProjectRefusesAreListedAndLeftOut)
{
    CDeviceEnv env;
    const std::string state = env.Str("device.state");
    const std::string file = env.Str("two.zrv");
    // "Cax" differs from "Cam" in one letter and has the same length, so both fit into one project
    // and the rename below can turn them into duplicates.
    ASSERT_EQ(
        RunCli({"build", "-", file},
               R"({"programs": [{"number": 3, "name": "Cam"}, {"number": 4, "name": "Cax"}]})")
            .exitCode,
        0);
    {
        // This simulator must be gone before the state file is edited; the next one then starts
        // from the edited file.
        CSimProcess before({"--state", state});
        ASSERT_TRUE(before.IsRunning()) << before.Error();
        ASSERT_EQ(env.Run({"transfer", file, "--port", before.PtyLink()}).exitCode, 0);
    }
    RenameSecondProgram(state, "Cam");
    CSimProcess sim({"--state", state});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();

    // A read that left programs out is no copy of the device: an existing file keeps its bytes.
    const std::string out = env.Str("out.zrv");
    WriteFileBytes(out, "old bytes");
    const CliResult read = env.Run({"read", out, "--port", sim.PtyLink()});
    // The other program could be read, yet the command still fails, because a file without program
    // 4 would look like a full copy.
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_TRUE(Contains(read.err, DeviceText::ReadSkippedHead)) << read.err;
    EXPECT_TRUE(Contains(read.err, "Program 4 \"Cam\"")) << read.err;
    EXPECT_TRUE(Contains(read.err, Texts::NothingWritten + out)) << read.err;
    EXPECT_EQ(ReadFileBytes(out), "old bytes");

    // Nor can the compare call the device equal or merely different.
    const CliResult compared = env.Run({"compare", file, "--port", sim.PtyLink()});
    // The result is 1, neither 0 for equal nor 3 for different, since one program never entered
    // the comparison.
    EXPECT_EQ(compared.exitCode, 1) << compared.out;
}
} // namespace

namespace
{
// The state file with the checksum of every program image spoilt.
void DamageEveryProgram(const std::string& stateFile)
{
    std::istringstream in(ReadFileBytes(stateFile));
    std::string out;
    for (std::string line; std::getline(in, line);)
    {
        // Replaces the last two digits, the low byte of the checksum, with 00, or with FF if they
        // are 00 already. So the stored value always changes and never matches by chance: 3A
        // becomes 00 and 00 becomes FF.
        if (line.rfind("program ", 0) == 0)
            line.replace(line.size() - 2, 2, line.compare(line.size() - 2, 2, "00") == 0 ? "FF"
                                                                                        : "00");
        out += line + "\n";
    }
    WriteFileBytes(stateFile, out);
}

// Every program image of the DRAXO damaged: the read says so and leaves the file alone.
TEST(DeviceRead, DamagedImagesLeaveAnExistingFileAsItWas)
{
    CDeviceEnv env;
    const std::string state = env.Str("device.state");
    {
        CSimProcess before({"--state", state});
        ASSERT_TRUE(before.IsRunning()) << before.Error();
        ASSERT_EQ(
            env.Run({"transfer", Build(env, "project.zrv"), "--port", before.PtyLink()}).exitCode,
            0);
    }
    DamageEveryProgram(state);
    CSimProcess sim({"--state", state});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::string out = env.Str("out.zrv");
    // The old content is a real project file, the kind of file a user would lose if the read
    // replaced it with an empty project.
    const std::string old = ReadFileBytes(env.Str("project.zrv"));
    WriteFileBytes(out, old);
    const CliResult read = env.Run({"read", out, "--port", sim.PtyLink()});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_TRUE(Contains(read.err, DeviceText::ReadSkippedDamaged)) << read.err;
    EXPECT_TRUE(Contains(read.err, Texts::NothingWritten + out)) << read.err;
    EXPECT_EQ(ReadFileBytes(out), old);
}

// A device that never ends a program, or announces more programs than any project holds, is
// stopped with one clear message; many programs left out make one line, not a line each.
TEST(DeviceRead, ReadsAreBounded)
{
    // A misbehaving device and the message that must stop the read. The message is a std::string
    // because some are put together with their numbers when the table is built.
    struct SCase
    {
        const char* name;
        std::vector<std::string> simArgs;
        std::string message;
        bool withProject; // the DRAXO holds a project of its own (its reads meet the fault)
    };
    const SCase cases[] = {
        {"endless empty blocks",
         {"--fault", "hollow:36"},
         StrFormat(DeviceText::ReadProgramEndless, 258),
         true},
        {"endless blocks of erased flash",
         {"--fault", "nolast:36"},
         DeviceText::ReadProgramTooLong,
         true},
        {"65535 empty programs",
         {"--fault", "blank:65535"},
         StrFormat(DeviceText::ReadTooManyPrograms, 65535, 6623),
         false},
        {"40 empty programs",
         {"--fault", "blank:40"},
         "40 programs from the DRAXO were left out",
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDeviceEnv env;
        CSimProcess sim(c.simArgs);
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        // The first two faults only bite while a program is being read, so the device needs one.
        // The transfer itself passes, since an empty device gives it nothing to back up. The
        // "blank" cases announce their programs without a project.
        if (c.withProject)
            ASSERT_EQ(
                env.Run({"transfer", Build(env, "project.zrv"), "--port", sim.PtyLink()}).exitCode,
                0);
        const std::string out = env.Str("out.zrv");
        const CliResult read = env.Run({"read", out, "--port", sim.PtyLink()});
        EXPECT_EQ(read.exitCode, 1);
        EXPECT_TRUE(Contains(read.err, c.message)) << read.err;
        // The limit of 8 line ends is well below the 40 programs left out in the last case, so one
        // message per program would fail here.
        EXPECT_LT(std::count(read.err.begin(), read.err.end(), '\n'), 8) << read.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}
} // namespace

namespace
{
// A DRAXO whose one program "Cam" (number 4) has a Time Off setpoint on channel 20, 500 ms: no
// project file can carry that, so the state file is written directly.
void DeviceWithTimeOffOnChannel20(const CDeviceEnv& env, const std::string& stateFile)
{
    const std::string file = env.Str("channel4.zrv");
    // Entry 3 belongs to channel 4, which gets dwell type 3, Time Off; all others stay at 1. The
    // project is first built for channel 4, where a file can express this, and moved to channel 20
    // afterwards.
    std::vector<int> dwell(32, 1);
    dwell[3] = 3;
    const nlohmann::json project = {
        {"programs",
         {{{"number", 4},
           {"name", "Cam"},
           {"dwellType", dwell},
           {"setpoints", {{{"channel", 4}, {"on", 10}, {"off", 500}}}}}}}};
    const CliResult built = RunCli({"build", "-", file}, project.dump());
    ASSERT_EQ(built.exitCode, 0) << built.err;
    {
        CSimProcess sim({"--state", stateFile});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        // Sent with --no-backup, so the backup folder stays empty and the backup test later finds
        // only the backup it caused itself.
        ASSERT_EQ(env.Run({"transfer", file, "--no-backup", "--port", sim.PtyLink()}).exitCode, 0);
    }
    std::istringstream in(ReadFileBytes(stateFile));
    std::string out;
    for (std::string line; std::getline(in, line);)
    {
        if (line.rfind("program ", 0) == 0)
        {
            std::istringstream hex(line.substr(8));
            std::vector<std::uint8_t> image;
            for (std::string byte; hex >> byte;)
                image.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
            // The one setpoint entry: dwell type, channel, on, off, just before the checksum.
            const std::size_t entry = image.size() - 2 - 6;
            // These two checks confirm that the offset really hits the entry before a byte is
            // changed: type 3 on channel 4, as built above.
            EXPECT_EQ(image[entry], 3);
            EXPECT_EQ(image[entry + 1], 4);
            // Only the channel changes; the dwell type and the 500 stay, so the entry is still a
            // Time Off, now on channel 20.
            image[entry + 1] = 20;
            // The checksum has to match the changed image, or the read would reject the program as
            // damaged and never get to its dwell type.
            const std::uint16_t crc = Crc16(image.data(), image.size() - 2);
            image[image.size() - 2] = static_cast<std::uint8_t>(crc >> 8);
            image[image.size() - 1] = static_cast<std::uint8_t>(crc);
            line = "program";
            for (const std::uint8_t byte : image)
            {
                char text[4];
                std::snprintf(text, sizeof text, " %02X", byte);
                line += text;
            }
        }
        out += line + "\n";
    }
    WriteFileBytes(stateFile, out);
}

TEST(DeviceRead, SaysWhichDwellTypesTheFileCannotKeep)
{
    CDeviceEnv env;
    const std::string state = env.Str("device.state");
    DeviceWithTimeOffOnChannel20(env, state);
    CSimProcess sim({"--state", state});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const CliResult read = env.Run({"read", env.Str("out.zrv"), "--port", sim.PtyLink()});
    // This is a warning and no failure: the program itself is kept, so the file is written and the
    // exit status is 0, unlike a read that leaves whole programs out.
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_TRUE(Contains(read.err, "Program 4 \"Cam\": channel(s) 20")) << read.err;
    EXPECT_TRUE(std::filesystem::exists(env.Str("out.zrv")));
}
} // namespace

namespace
{
// The program lines of a simulator's state file.
std::vector<std::string> ProgramLines(const std::string& stateFile)
{
    std::istringstream in(ReadFileBytes(stateFile));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("program ", 0) == 0)
            lines.push_back(line);
    return lines;
}

// The backup keeps the DRAXO's own images beside the project file, and restoring it puts back
// exactly those: the Time Off of channel 20 (500 ms) comes back as Time Off, not as an angle.
TEST(DeviceBackup, RestoringPutsBackTheDevicesOwnImages)
{
    CDeviceEnv env;
    const std::string state = env.Str("device.state");
    DeviceWithTimeOffOnChannel20(env, state);
    // Taken before the simulator starts again; this is the state that the restore has to
    // reproduce.
    const std::vector<std::string> held = ProgramLines(state);
    ASSERT_EQ(held.size(), 1u);
    CSimProcess sim({"--state", state});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();

    // Overwrites the device's project, which makes the command save a backup first. That backup is
    // the subject of the rest of the test.
    ASSERT_EQ(env.Run({"transfer", Build(env, "other.zrv"), "--port", sim.PtyLink()}).exitCode, 0);
    const std::filesystem::path folder = env.Path("data/DRAXO/1.0/backups");
    std::string backup;
    // Directory order is not fixed, but there is just one .zrv file at this point. The images file
    // ends in ".images", so its extension does not match.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".zrv")
            backup = entry.path().string();
    ASSERT_FALSE(backup.empty());
    EXPECT_TRUE(std::filesystem::exists(backup + ".images"));
    // Makes sure the transfer really replaced the program; otherwise the comparison after the
    // restore would prove nothing.
    EXPECT_NE(ProgramLines(state), held);

    // Restoring is an ordinary transfer of the backup file; the images beside it are found through
    // its name. The path was fixed earlier, so any backup made by this run does not matter.
    const CliResult restored = env.Run({"transfer", backup, "--port", sim.PtyLink()});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
    EXPECT_TRUE(Contains(restored.err, Texts::SendingImages)) << restored.err;
    EXPECT_EQ(ProgramLines(state), held);

    // A backup file changed since (saved again with other content) is no longer those images:
    // it is sent as the project it now is.
    WriteFileBytes(backup, ReadFileBytes(env.Str("other.zrv")));
    const CliResult asFile = env.Run({"transfer", backup, "--port", sim.PtyLink()});
    EXPECT_EQ(asFile.exitCode, 0) << asFile.err;
    EXPECT_FALSE(Contains(asFile.err, Texts::SendingImages)) << asFile.err;
    // The device must not hold the old images again, which would mean that the changed file had
    // been ignored.
    EXPECT_NE(ProgramLines(state), held);
}
} // namespace
