// "zorve-cli info" against draxo-sim, and how every device command finds its device: the command
// line, the settings file the desktop program writes, and what it says when a port cannot be
// opened.
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"
#include "DeviceTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace devicetest;
using zorve::test::CSimProcess;
using zorve::test::SSimEndpoints;

std::string Fill(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

// Values unlike the defaults and unlike each other, so that a field read from the wrong bytes
// shows; the memory size needs three bytes.
const std::vector<std::string> RecordOptions = {"--boot-rev",    "B.2",   "--exec-rev",     "C.3",
                                                "--exec-memory", "70000", "--user-memory",  "96",
                                                "--hardware",    "7",     "--running-from", "boot"};

class DeviceInfoTest : public testing::TestWithParam<SRoute>
{
};

TEST_P(DeviceInfoTest, PrintsTheRecordOfTheDraxoAsTextAndJson)
{
    const SRoute route = GetParam();
    CSimProcess sim(SimArgs(route, RecordOptions));
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;

    const CliResult text = env.Run(CliArgs(sim, route, {"info"}));
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_EQ(text.out, std::string("Device Type     Encoder\n"
                                    "Boot Revision   B.2\n"
                                    "Exec Revision   C.3\n"
                                    "Hardware        7\n"
                                    "Exec Memory     70000 Kb\n"
                                    "User Memory     96 Kb\n"
                                    "Running From    BOOT\n"
                                    "Through Master  ") +
                            (route.master ? "yes" : "no") + "\n");
    EXPECT_EQ(text.err, "");

    const CliResult json = env.Run(CliArgs(sim, route, {"info", "--json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json record = nlohmann::json::parse(json.out);
    EXPECT_EQ(record, nlohmann::json::parse(R"({"type": "p", "bootRevision": "B.2",
        "execRevision": "C.3", "execMemoryKb": 70000, "userMemoryKb": 96, "runningFrom": "boot",
        "hardwareRevision": 7, "throughMaster": )" +
                                            std::string(route.master ? "true" : "false") + "}"));
}

INSTANTIATE_TEST_SUITE_P(EveryRoute, DeviceInfoTest, testing::ValuesIn(AllRoutes()),
                         [](const testing::TestParamInfo<SRoute>& param)
                         { return RouteName(param.param); });

TEST(DeviceInfoRefusal, ADeviceThatIsNoDraxoIsRefused)
{
    for (const SRoute route : {SRoute{ELine::Pty, false}, SRoute{ELine::Tcp, true}})
    {
        SCOPED_TRACE(RouteName(route));
        CSimProcess sim(SimArgs(route, {"--type", "X"}));
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        const CliResult result = env.Run(CliArgs(sim, route, {"info", "--json"}));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(DeviceText::NotAnEncoder), std::string::npos) << result.err;
    }
}

TEST(DevicePort, AMissingDeviceIsNamed)
{
    CDeviceEnv env;
    const std::string path = env.Str("no-such-tty");
    const CliResult result = env.Run({"info", "--port", path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(Fill(DeviceText::PortMissing, path)), std::string::npos)
        << result.err;
}

// As root every file opens, so the check runs as the nobody user then (when setpriv is there).
TEST(DevicePort, APortWithoutPermissionNamesTheDeviceAndTheDialoutGroup)
{
    CDeviceEnv env;
    if (geteuid() == 0)
    {
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "running as root without /usr/bin/setpriv to drop to another user: "
                            "a file of mode 000 would open";
        env.wrapper = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        // The other user must reach the file through the test's folder, and a zorve-cli of its
        // own there, whoever may read the build tree.
        chmod(env.Path("").c_str(), 0755);
        env.program = CopyCliInto(env.Path("bin"));
    }
    const std::string path = env.Str("locked-tty");
    WriteFileBytes(path, "");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const CliResult result = env.Run({"info", "--port", path});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(Fill(DeviceText::PortPermissionDenied, path)), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("dialout"), std::string::npos) << result.err;
}

// The desktop program's settings, as it leaves them after saving a project: a COM port mapped
// to the simulator's pseudo-terminal, and the address of the unit behind the master.
TEST(DeviceSettings, TheConnectionComesFromTheSettingsFile)
{
    CSimProcess sim({"--master", "--address", "3,9"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    env.WriteSettings("GroupNumber=3\nUnitNumber=9\nCIPort=2\nDevicePath=" + sim.PtyLink() + "\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "--json"},
          // COM2 is the port the settings map to the pseudo-terminal.
          std::vector<std::string>{"info", "--json", "--port", "COM2"}})
    {
        const CliResult result = env.Run(args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(nlohmann::json::parse(result.out)["throughMaster"], true);
    }
}

TEST(DeviceSettings, TheCommandLineWinsOverTheSettingsFile)
{
    CSimProcess sim({"--master", "--address", "3,9"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    // A port that does not exist and the wrong unit: only the command line can make this work.
    env.WriteSettings("GroupNumber=3\nUnitNumber=8\nCIPort=1\nDevicePath=" + env.Str("absent") +
                      "\n");
    const CliResult result = env.Run({"info", "--json", "--port", sim.PtyLink(), "--unit", "9"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["throughMaster"], true);
}

// The saved Ethernet setting keeps to the ports 10000 to 10999, so the simulator must listen on
// one of them; a port another test holds is passed over.
TEST(DeviceSettings, TheSavedEthernetConnectionIsUsed)
{
    std::unique_ptr<CSimProcess> sim;
    for (int attempt = 0; attempt < 20 && !(sim && sim->IsRunning()); ++attempt)
    {
        const int port = 10000 + static_cast<int>((getpid() * 7 + attempt * 131) % 1000);
        sim = std::make_unique<CSimProcess>(
            std::vector<std::string>{"--tcp", "127.0.0.1:" + std::to_string(port)},
            SSimEndpoints{false, false});
    }
    ASSERT_TRUE(sim && sim->IsRunning()) << (sim ? sim->Error() : "");
    CDeviceEnv env;
    env.WriteSettings("GroupNumber=1\nUnitNumber=1\nCIPort=5\nIPAddressByte0=127\n"
                      "IPAddressByte1=0\nIPAddressByte2=0\nIPAddressByte3=1\nIPAddressPort=" +
                      std::to_string(sim->TcpPort()) + "\nIsComModeEthernet=1\n");
    const CliResult result = env.Run({"info", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["type"], "p");
}
} // namespace

namespace
{
// Without ZORVE_SETTINGS the command reads the desktop program's own file, below
// $XDG_CONFIG_HOME.
TEST(DeviceSettings, WithoutTheVariableTheDesktopProgramsFileIsRead)
{
    CSimProcess sim({"--master", "--address", "3,9"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    std::filesystem::create_directories(env.Path("config/DRAXO"));
    WriteFileBytes(env.Path("config/DRAXO/1.0.conf"),
                   "[COM%20Settings]\nGroupNumber=3\nUnitNumber=9\nCIPort=1\nDevicePath=" +
                       sim.PtyLink() + "\n\n[LastUsedDateTime]\nDateTime=18.12.2026 10:00:00\n");
    env.extraEnv = {"ZORVE_SETTINGS=", "XDG_CONFIG_HOME=" + env.Str("config"),
                    "HOME=" + env.Str("home")};
    const CliResult result = env.Run({"info", "--json"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(nlohmann::json::parse(result.out)["throughMaster"], true);
}

// Whatever ports this machine has, each is one line: the device path, a tab, its description.
TEST(DevicePorts, ListsOnePortPerLine)
{
    CDeviceEnv env;
    const CliResult result = env.Run({"ports"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);)
    {
        EXPECT_EQ(line.rfind("/dev/", 0), 0u) << line;
        EXPECT_NE(line.find('\t'), std::string::npos) << line;
    }
}
} // namespace
