// The device commands' command lines: help, and every wrong command line ends with exit status 2
// and its reason before any device is contacted.
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"
#include "DeviceTexts.h"

#include <gtest/gtest.h>

namespace
{
using devicetest::CDeviceEnv;
namespace Texts = DeviceCommandTexts;

// A command and the exact text its --help must print.
struct HelpCase
{
    const char* command;
    const char* help;
};

// googletest finds this by argument type and uses it to show the parameter; without it a failure
// would show the bytes of the struct.
void PrintTo(const HelpCase& help, std::ostream* out)
{
    *out << help.command;
}

class DeviceHelpTest : public testing::TestWithParam<HelpCase>
{
};

// The port does not exist and --help comes last, so this passes only if help is answered before
// the port is opened.
TEST_P(DeviceHelpTest, PrintsItsHelpOnStdout)
{
    CDeviceEnv env;
    const CliResult result = env.Run({GetParam().command, "--port", "/nonexistent", "--help"});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, GetParam().help);
    EXPECT_EQ(result.err, "");
}

// The command doubles as the test's name, which works as long as it has only letters and digits;
// googletest refuses a name with a dash.
INSTANTIATE_TEST_SUITE_P(
    EveryDeviceCommand, DeviceHelpTest,
    testing::Values(HelpCase{"ports", Texts::HelpPorts}, HelpCase{"info", Texts::HelpInfo},
                    HelpCase{"clear", Texts::HelpClear}, HelpCase{"transfer", Texts::HelpTransfer},
                    HelpCase{"read", Texts::HelpRead}, HelpCase{"compare", Texts::HelpCompare},
                    HelpCase{"autozero", Texts::HelpAutoZero}, HelpCase{"io", Texts::HelpIo},
                    HelpCase{"firmware", Texts::HelpFirmware}),
    [](const testing::TestParamInfo<HelpCase>& param) { return std::string(param.param.command); });

// Looks for the name with two spaces before it and one after, as in "  info ", so that the same
// word inside a description is less likely to count.
TEST(DeviceUsageTest, GeneralHelpListsTheDeviceCommands)
{
    const CliResult result = RunCli({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    for (const char* command :
         {"ports", "info", "clear", "transfer", "read", "compare", "autozero", "io", "firmware"})
        EXPECT_NE(result.out.find(std::string("  ") + command + " "), std::string::npos) << command;
}

// Puts the value in place of the first "%s" only; a pattern without one comes back unchanged.
std::string Fill(const char* pattern, const std::string& value)
{
    std::string text = pattern;
    const size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, value);
}

// A wrong command line and the part of stderr that must explain it.
struct BadLine
{
    std::vector<std::string> args;
    std::string message;
};

void PrintTo(const BadLine& line, std::ostream* out)
{
    for (const std::string& arg : line.args)
        *out << arg << ' ';
}

// Shared by the four suites below. They give no names, so googletest numbers the cases and one
// inserted in the middle shifts those after it.
class DeviceCommandLineTest : public testing::TestWithParam<BadLine>
{
};

// Every case names a port that does not exist: a command that went past its command line would
// fail with exit status 1 and a port message instead.
TEST_P(DeviceCommandLineTest, EndsWithStatus2AndTheReason)
{
    CDeviceEnv env;
    std::vector<std::string> args = GetParam().args;
    const CliResult result = env.Run(args);
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // Searched for rather than compared, so other text may surround the reason; stdout, however,
    // must stay empty.
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

// Has the form of a device path, so the port's name is accepted and each case fails for the reason
// it is meant to.
const std::string Nowhere = "/nonexistent/tty";

// Numbers are checked for range and form: group 16 and unit 4096 are refused, and "2x" must not
// pass as 2. A single number and a group,unit pair have different messages, so "1,5000" expects
// the station text. Some cases depend on the command: info does not know --yes, which autozero
// demands, and ports does not know --port.
INSTANTIATE_TEST_SUITE_P(
    Options, DeviceCommandLineTest,
    testing::Values(
        BadLine{{"info", "--port", Nowhere, "--loud"},
                Texts::UnknownOption + std::string("--loud")},
        BadLine{{"info", "--port", Nowhere, "-q", "--verbose"}, Texts::QuietAndVerbose},
        BadLine{{"info", "--port", Nowhere, "--json=yes"},
                "--json" + std::string(Texts::TakesNoValue)},
        BadLine{{"info", "--port"}, "--port" + std::string(Texts::NeedsValue)},
        BadLine{{"info", "--port", Nowhere, "--port", "COM1"},
                "--port" + std::string(Texts::GivenTwice)},
        BadLine{{"info", "--port", Nowhere, "--group", "16"},
                "--group" + std::string(Texts::ExpectsNumber)},
        BadLine{{"info", "--port", Nowhere, "--group", "-1"},
                "--group" + std::string(Texts::ExpectsNumber)},
        BadLine{{"info", "--port", Nowhere, "--group", "2x"},
                "--group" + std::string(Texts::ExpectsNumber)},
        BadLine{{"info", "--port", Nowhere, "--unit", "4096"},
                "--unit" + std::string(Texts::ExpectsNumber)},
        BadLine{{"info", "--port", Nowhere, "--unit=1,5000"},
                "--unit" + std::string(Texts::ExpectsStation)},
        BadLine{{"info", "--port", Nowhere, "--unit", "1,2", "--unit", "1,3"}, Texts::OneUnitOnly},
        BadLine{{"info", "--port", Nowhere, "--group", "1", "--unit", "2,3"},
                Texts::UnitFormsMixed},
        BadLine{{"info", "--port", Nowhere, "extra"}, Texts::WrongFileCount},
        BadLine{{"autozero", "--port", Nowhere}, Texts::AutoZeroNeedsYes},
        BadLine{{"info", "--port", Nowhere, "--yes"}, Texts::UnknownOption + std::string("--yes")},
        BadLine{{"ports", "--port", Nowhere}, Texts::UnknownOption + std::string("--port")},
        BadLine{{"io", "--port", Nowhere, "--interval", "50"}, Texts::IntervalNeedsWatch},
        BadLine{{"io", "--port", Nowhere, "--watch", "--interval", "fast"},
                "--interval" + std::string(Texts::ExpectsNumber)}));

INSTANTIATE_TEST_SUITE_P(
    Files, DeviceCommandLineTest,
    testing::Values(BadLine{{"read", "--port", Nowhere}, Texts::WrongFileCount},
                    BadLine{{"compare", "a.zrv", "b.zrv", "--port", Nowhere},
                            Texts::WrongFileCount},
                    BadLine{{"firmware", "--port", Nowhere}, Texts::WrongFileCount}));

// transfer takes several units where info takes one, so here it is the combination that is wrong.
// The same unit twice is named in the message, and the two forms of --unit may not be mixed,
// whichever comes first. The test never creates p.zrv, so these checks have to precede reading it.
INSTANTIATE_TEST_SUITE_P(
    Units, DeviceCommandLineTest,
    testing::Values(
        BadLine{{"transfer", "p.zrv", "--port", Nowhere, "--unit", "2,5", "--unit", "2,5"},
                Texts::UnitTwicePrefix + std::string("2,5") + Texts::UnitTwiceSuffix},
        BadLine{{"transfer", "p.zrv", "--port", Nowhere, "--unit", "16,5"}, Texts::ExpectsStation},
        BadLine{{"transfer", "p.zrv", "--port", Nowhere, "--unit", "2,5", "--unit", "7"},
                Texts::UnitFormsMixed},
        BadLine{{"transfer", "p.zrv", "--port", Nowhere, "--unit", "7", "--unit", "2,5"},
                Texts::UnitFormsMixed}));

// Here the port's name itself is wrong, which is a command line error with status 2 and not a
// failed connection with 1. 70000 is above 65535, the highest TCP port, and the last case has no
// port number at all; both expect the TCP form of the message.
INSTANTIATE_TEST_SUITE_P(
    Ports, DeviceCommandLineTest,
    testing::Values(BadLine{{"info", "--port", "COM9"}, Fill(DeviceText::PortNameBad, "COM9")},
                    BadLine{{"info", "--port", "tcp:localhost:70000"},
                            Fill(DeviceText::PortNameBadTcp, "tcp:localhost:70000")},
                    BadLine{{"info", "--port", "tcp:localhost"},
                            Fill(DeviceText::PortNameBadTcp, "tcp:localhost")}));
} // namespace
