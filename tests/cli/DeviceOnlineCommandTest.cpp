// The online commands against draxo-sim: auto-zero, the I/O status (once and watched) and the
// firmware upload.
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"
#include "DeviceTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>
#include <fstream>

namespace
{
using namespace devicetest;
using zorve::test::CSimProcess;
namespace Texts = DeviceCommandTexts;

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Each test here runs once per route from AllRoutes(). The SRoute shapes both the simulator's
// arguments (SimArgs) and the command line (CliArgs), so a test has to build both from the same
// value or the two ends will not meet.
class DeviceOnlineTest : public testing::TestWithParam<SRoute>
{
};

TEST_P(DeviceOnlineTest, AutoZeroPrintsTheNewZeroPosition)
{
    const SRoute route = GetParam();
    CSimProcess sim(SimArgs(route, {"--io-position", "3600"}));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const CliResult result = env.Run(CliArgs(sim, route, {"autozero", "--yes"}));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "3600\n");
    // The number printed above could come from the command alone; a second command reads the
    // offset back from the simulator to prove that the zero moved.
    const CliResult status = env.Run(CliArgs(sim, route, {"io", "--json"}));
    ASSERT_EQ(status.exitCode, 0) << status.err;
    EXPECT_EQ(nlohmann::json::parse(status.out)["zeroOffset"], 3600);
}

// Outputs 80 00 00 01 are channels 1 and 32, inputs 05 are inputs 1 and 3, FF FF FF FE is -2.
TEST_P(DeviceOnlineTest, IoDecodesTheStatus)
{
    const SRoute route = GetParam();
    // The six fields all get different values, so two swapped fields cannot cancel out, and the
    // negative position and zero offset fail if they are decoded as unsigned.
    CSimProcess sim(
        SimArgs(route, {"--io-mode", "1", "--io-rpm", "1500", "--io-position", "-2", "--io-inputs",
                        "0x05", "--io-outputs", "0x80000001", "--io-zero", "-7"}));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;

    const CliResult json = env.Run(CliArgs(sim, route, {"io", "--json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    // Channel n is entry n - 1, so bit 0 and bit 31 of 0x80000001 become entries 0 and 31, the two
    // ends of the range.
    std::vector<bool> outputs(32, false);
    outputs[0] = outputs[31] = true;
    const nlohmann::json expected = {{"mode", "Counter/Totalizer"},
                                     {"rpm", 1500},
                                     {"position", -2},
                                     {"zeroOffset", -7},
                                     {"inputs", {true, false, true, false}},
                                     {"outputs", outputs}};
    // Comparing whole objects ignores the order of the keys but fails on a missing or an extra key
    // as well as on a wrong value.
    EXPECT_EQ(nlohmann::json::parse(json.out), expected);

    // In the text form the labels fill 16 columns, and the last two lines list only what is on,
    // numbered from 1.
    const CliResult text = env.Run(CliArgs(sim, route, {"io"}));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, "Mode            Counter/Totalizer\n"
                        "RPM             1500\n"
                        "Position        -2\n"
                        "Zero Offset     -7\n"
                        "Inputs on       1 3\n"
                        "Outputs on      1 32\n");
}

// The name becomes part of the test's name, so RouteName must give each route a different one made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryRoute, DeviceOnlineTest, testing::ValuesIn(AllRoutes()),
                         [](const testing::TestParamInfo<SRoute>& param)
                         { return RouteName(param.param); });

// Without --yes the zero moves only when the terminal answers y; no terminal to ask on refuses.
TEST(DeviceAutoZero, AsksOnATerminalAndRefusesWithoutOne)
{
    // Each pass gets its own simulator with the zero at 5 and the shaft at 3600, so the offset
    // read afterwards tells the outcomes apart: 3600 after y, still 5 after n.
    for (const bool yes : {false, true})
    {
        SCOPED_TRACE(yes ? "answered y" : "answered n");
        CSimProcess sim({"--io-position", "3600", "--io-zero", "5"});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        CCliChild child({"autozero", "--port", sim.PtyLink()}, env.Environment(),
                        CCliChild::EMode::Terminal);
        ASSERT_TRUE(child.Started());
        // The answer is sent only once the question is on the screen; the time limit turns a
        // missing prompt into a failure instead of a hang.
        ASSERT_TRUE(child.ReadUntil(Texts::ClearPrompt, std::chrono::seconds(10)))
            << child.Output();
        child.Write(yes ? "y\n" : "n\n");
        EXPECT_EQ(child.Wait(std::chrono::seconds(20)), yes ? 0 : 1) << child.Output();
        const CliResult status = env.Run({"io", "--json", "--port", sim.PtyLink()});
        ASSERT_EQ(status.exitCode, 0) << status.err;
        EXPECT_EQ(nlohmann::json::parse(status.out)["zeroOffset"], yes ? 3600 : 5);
    }
    CSimProcess sim({"--io-position", "3600", "--io-zero", "5"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    // The "y" arrives through ordinary input here, not a terminal, and must not count as consent.
    // The exit status is 2, unlike the 1 of a question answered with n.
    const CliResult refused = env.Run({"autozero", "--port", sim.PtyLink()}, "y\n");
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(Contains(refused.err, Texts::AutoZeroNeedsYes)) << refused.err;
    const CliResult status = env.Run({"io", "--json", "--port", sim.PtyLink()});
    EXPECT_EQ(nlohmann::json::parse(status.out)["zeroOffset"], 5);
}

TEST(DeviceAutoZero, RefusedWhileTheShaftTurns)
{
    CSimProcess sim({"--io-rpm", "12"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    // With --yes there is no question to fail on, so the exit status 1 comes from the turning
    // shaft.
    const CliResult result = env.Run({"autozero", "--yes", "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1);
    // Standard output carries the new zero on success, so a caller that reads it must find nothing
    // after a failure.
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(Contains(result.err, DeviceText::StatusText(20))) << result.err;
    EXPECT_TRUE(Contains(result.err, DeviceText::AutoZeroFailed)) << result.err;
}

// Not on a terminal, --watch prints one JSON object per reading and line; either signal ends it
// cleanly after the reading in flight.
TEST(DeviceIoWatch, PrintsOneLinePerReadingUntilASignal)
{
    for (const int signal : {SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        CSimProcess sim({"--io-step", "10"});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        CCliChild child({"io", "--watch", "--interval", "20", "--port", sim.PtyLink()},
                        env.Environment(), CCliChild::EMode::Pipe);
        ASSERT_TRUE(child.Started());
        std::vector<long> positions;
        for (int n = 0; n < 4; ++n)
        {
            std::string line;
            // The limit applies to each line, so a watch that holds its output back until it ends
            // fails here instead of blocking the test.
            ASSERT_TRUE(child.ReadLine(line, std::chrono::seconds(10))) << child.Err();
            const nlohmann::json reading = nlohmann::json::parse(line);
            ASSERT_EQ(reading["outputs"].size(), 32u);
            positions.push_back(reading["position"].get<long>());
        }
        // The signal goes out only after four complete readings, so the positions compared below
        // do not depend on when it lands.
        child.Signal(signal);
        EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0) << child.Err();
        // Every reading is a new one: the simulator moves the position by 10 per status read.
        EXPECT_EQ(positions, (std::vector<long>{0, 10, 20, 30}));
        // Whatever came after the signal is whole lines of readings too.
        std::string line;
        // The child has ended, so a zero wait just drains what is left. A line cut off by the
        // signal would not parse as JSON.
        while (child.ReadLine(line, std::chrono::milliseconds(0)))
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
    }
}

// On a terminal the status stays in one place: each reading goes back up over the last one.
TEST(DeviceIoWatch, RedrawsInPlaceOnATerminal)
{
    CSimProcess sim({"--io-step", "10"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    CCliChild child({"io", "--watch", "--interval", "20", "--port", sim.PtyLink()},
                    env.Environment(), CCliChild::EMode::Terminal);
    ASSERT_TRUE(child.Started());
    // Position 20 is the third reading (0, 10, 20), so the output up to here must already contain
    // a redraw.
    ASSERT_TRUE(child.ReadUntil("Position        20", std::chrono::seconds(10))) << child.Output();
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(std::chrono::seconds(10)), 0) << child.Output();
    const std::string& out = child.Output();
    // The escape sequence moves the cursor up six lines, the height of the text status: mode, RPM,
    // position, zero offset, inputs and outputs.
    EXPECT_TRUE(Contains(out, "\x1b[6A")) << out;
    EXPECT_FALSE(Contains(out, "{\"mode\"")) << out;
}

TEST(DeviceIoWatch, AFailedReadingEndsTheWatchWithStatus1)
{
    CSimProcess sim({"--fault", "error:64:21"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    // No signal is sent, so the watch has to end by itself at the failed reading; one that kept
    // trying would never return.
    const CliResult result = env.Run({"io", "--watch", "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, DeviceText::ReadIOFailed)) << result.err;
}

std::string Hex2(unsigned value)
{
    // Two digits and the terminating null need three characters. The mask keeps larger values,
    // such as a running checksum, to their low byte.
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value & 0xFF);
    return text;
}

// An S-record file of 16-byte S2 records from the firmware's base address, whose first record
// carries the exec revision B.7 in its data bytes 8 and 9; returns the image the device must get.
std::string WriteFirmware(const std::string& path, size_t size)
{
    // The bytes follow a pattern that changes at every step, so lost or swapped bytes show in the
    // comparison. The size must be at least 10, because entries 8 and 9 are overwritten next.
    std::string image;
    for (size_t i = 0; i < size; ++i)
        image.push_back(static_cast<char>(i * 13 + 1));
    image[8] = 'B';
    image[9] = 7;
    std::ofstream out(path);
    out << "S00600004844521B\n";
    for (size_t at = 0; at < size; at += 16)
    {
        const unsigned address = 0x20000 + static_cast<unsigned>(at);
        // The last record may be shorter: 600 bytes make 37 full records and one of 8 bytes.
        const size_t count = std::min<size_t>(16, size - at);
        // The count byte covers the three address bytes, the data and the checksum, so a full
        // record has 16 + 4 = 0x14. The sum starts with this count and the address bytes.
        unsigned sum = static_cast<unsigned>(count + 4) + (address >> 16) +
                       ((address >> 8) & 0xFF) + (address & 0xFF);
        std::string line = "S2" + Hex2(static_cast<unsigned>(count + 4)) + Hex2(address >> 16) +
                           Hex2(address >> 8) + Hex2(address);
        for (size_t i = 0; i < count; ++i)
        {
            const auto byte = static_cast<unsigned char>(image[at + i]);
            line += Hex2(byte);
            sum += byte;
        }
        // The checksum is the complement of the sum's low byte. The first full record adds up to
        // 0x5A8, so it ends in 57.
        out << line << Hex2(~sum) << "\n";
    }
    out << "S804000000FB\n";
    return image;
}

TEST(DeviceFirmware, UploadsTheFileAndStartsIt)
{
    for (const ELine line : {ELine::Pty, ELine::Tcp})
    {
        SCOPED_TRACE(LineName(line));
        CDeviceEnv env;
        const std::string received = env.Str("received.bin");
        CSimProcess sim({"--exec-rev", "A.1", "--firmware-out", received});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        // 600 is not a multiple of 16, so the upload also has to cope with a short last record.
        const std::string image = WriteFirmware(env.Str("new.hex"), 600);

        const CliResult result =
            env.Run(Concat({"firmware", env.Str("new.hex")}, PortArgs(sim, line)));
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out,
                  std::string(Texts::FileRevision) + "B.7\n" + Texts::DeviceRevision + "A.1\n");
        EXPECT_TRUE(Contains(result.err, DeviceText::FirmwareDone)) << result.err;
        // The simulator writes out the image it received; it must equal the bytes encoded in the
        // file, with no padding at the end.
        EXPECT_EQ(ReadFileBytes(received), image);

        const CliResult info = env.Run(Concat({"info", "--json"}, PortArgs(sim, line)));
        const nlohmann::json record = nlohmann::json::parse(info.out);
        EXPECT_EQ(record["execRevision"], "B.7");
        EXPECT_EQ(record["runningFrom"], "exec");
    }
}

// One way an upload can fail: how the simulator and the command are set up, and what must be
// reported. The name becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct FirmwareRefusal
{
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> cliArgs;
    bool goodFile;
    const char* message;
    const char* runningFrom; // afterwards; "" where it cannot be asked (behind a master)
};

// GoogleTest finds this overload through the type's namespace and prints the name instead of the
// raw bytes of the struct.
void PrintTo(const FirmwareRefusal& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class DeviceFirmwareRefusal : public testing::TestWithParam<FirmwareRefusal>
{
};

TEST_P(DeviceFirmwareRefusal, FailsWithTheReason)
{
    CDeviceEnv env;
    const std::string received = env.Str("received.bin");
    CSimProcess sim(Concat({"--firmware-out", received}, GetParam().simArgs));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::string file = env.Str("new.hex");
    // The good file has four full records; the other has only a header and an end record, so there
    // are no data bytes to take a revision from.
    if (GetParam().goodFile)
        WriteFirmware(file, 64);
    else
        WriteFileBytes(file, "S00600004844521B\nS804000000FB\n");
    const CliResult result =
        env.Run(Concat({"firmware", file, "--port", sim.PtyLink()}, GetParam().cliArgs));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Contains(result.err, GetParam().message)) << result.err;
    // No firmware file may appear, not even where the upload had begun before it was refused.
    EXPECT_FALSE(std::filesystem::exists(received));
    if (*GetParam().runningFrom != '\0')
    {
        const CliResult info = env.Run({"info", "--json", "--port", sim.PtyLink()});
        EXPECT_EQ(nlohmann::json::parse(info.out)["runningFrom"], GetParam().runningFrom);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceFirmwareRefusal,
    testing::Values(
        FirmwareRefusal{"ThroughAMaster",
                        {"--master", "--address", "2,5"},
                        {"--unit", "2,5"},
                        true,
                        DeviceText::FirmwareNeedsDirect,
                        ""},
        FirmwareRefusal{
            "FileWithoutRevision", {}, {}, false, DeviceText::FirmwareRevisionError, "exec"},
        // A refused block stops the upgrade before the exec command: the boot loader stays.
        FirmwareRefusal{"BlockRefused",
                        {"--fault", "error:189:11"},
                        {},
                        true,
                        DeviceText::FirmwareDataBox,
                        "boot"}),
    [](const testing::TestParamInfo<FirmwareRefusal>& param)
    { return std::string(param.param.name); });
} // namespace
