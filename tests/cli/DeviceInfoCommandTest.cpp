// "zorve-cli info" against draxo-sim, and how every device command finds its device: the command
// line, the settings file the desktop program writes, and what it says when a port cannot be
// opened.
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"
#include "DeviceTexts.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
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

// The revision letters are bytes from the device: a terminal must not get an escape sequence or
// a line break from them, and JSON (UTF-8 only) must not fail on a byte above 0x7F.
TEST(DeviceInfoTexts, BytesFromTheDeviceArePrintedEscaped)
{
    struct Case
    {
        const char* bootRevision;
        const char* execRevision;
        const char* bootText;
        const char* execText;
        const char* bootJson;
        const char* execJson;
    };
    const Case cases[] = {
        {"\x1B.2", "\n.3", "\\x1B.2", "\\x0A.3", "\x1B.2", "\n.3"},
        {"\x9B.4", "\xE9.5", "\\x9B.4", "\xC3\xA9.5", "\xC2\x9B.4", "\xC3\xA9.5"},
        {"\\.6", "\x7F.7", "\\\\.6", "\\x7F.7", "\\.6", "\x7F.7"},
    };
    const SRoute route{ELine::Pty, false};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bootText);
        CSimProcess sim(SimArgs(route, {"--boot-rev", c.bootRevision, "--exec-rev", c.execRevision}));
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CDeviceEnv env;
        const CliResult text = env.Run(CliArgs(sim, route, {"info"}));
        ASSERT_EQ(text.exitCode, 0) << text.err;
        EXPECT_NE(text.out.find(std::string("Boot Revision   ") + c.bootText + "\n"),
                  std::string::npos)
            << text.out;
        EXPECT_NE(text.out.find(std::string("Exec Revision   ") + c.execText + "\n"),
                  std::string::npos)
            << text.out;
        EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
        EXPECT_EQ(std::count(text.out.begin(), text.out.end(), '\n'), 8) << text.out;

        const CliResult json = env.Run(CliArgs(sim, route, {"info", "--json"}));
        ASSERT_EQ(json.exitCode, 0) << json.err;
        EXPECT_EQ(json.out.find('\x1B'), std::string::npos);
        const nlohmann::json record = nlohmann::json::parse(json.out);
        EXPECT_EQ(record["bootRevision"], c.bootJson);
        EXPECT_EQ(record["execRevision"], c.execJson);
    }
}

// A program's name comes back from the device in compare: an escape sequence or a line break in
// it reaches the terminal escaped.
TEST(DeviceInfoTexts, NamesFromTheDeviceArePrintedEscapedByCompare)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CDeviceEnv env;
    const auto build = [&](const std::string& file, const std::string& name)
    {
        const nlohmann::json project = {{"programs", {{{"number", 3}, {"name", name}}}}};
        const CliResult built = RunCli({"build", "-", env.Str(file)}, project.dump());
        EXPECT_EQ(built.exitCode, 0) << built.err;
        return env.Str(file);
    };
    const std::string hostile = build("hostile.zrv", "Cam\x1B[2J\nX");
    ASSERT_EQ(env.Run({"transfer", hostile, "--port", sim.PtyLink()}).exitCode, 0);
    const CliResult result =
        env.Run({"compare", build("plain.zrv", "Cam"), "--port", sim.PtyLink()});
    EXPECT_EQ(result.exitCode, 3) << result.err;
    EXPECT_EQ(result.out.find('\x1B'), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("Cam\\x1B[2J\\x0AX"), std::string::npos) << result.out;
    EXPECT_EQ(std::count(result.out.begin(), result.out.end(), '\n'), 1) << result.out;
}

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
// The device the settings name belongs in the list, also when the machine does not show it; the
// JSON form lists the same ports.
TEST(DevicePorts, ListsTheSettingsDeviceAndTheSameInJson)
{
    CDeviceEnv env;
    env.WriteSettings("CIPort=2\nDevicePath=" + env.Str("ghost") + "\n");
    const CliResult text = env.Run({"ports"});
    ASSERT_EQ(text.exitCode, 0) << text.err;
    EXPECT_NE(text.out.find(env.Str("ghost") + "\t" +
                            DeviceCommandTexts::NamedInSettings + "2" +
                            DeviceCommandTexts::NotPresent + "\n"),
              std::string::npos)
        << text.out;

    const CliResult json = env.Run({"ports", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const nlohmann::json list = nlohmann::json::parse(json.out);
    ASSERT_TRUE(list.is_array());
    std::string fromJson;
    for (const nlohmann::json& port : list)
    {
        fromJson += port.at("path").get<std::string>() + "\t" +
                    port.at("description").get<std::string>() + "\n";
        EXPECT_TRUE(port.at("canOpen").is_boolean());
        EXPECT_TRUE(port.at("group").is_string());
    }
    EXPECT_EQ(fromJson, text.out);
}
} // namespace
