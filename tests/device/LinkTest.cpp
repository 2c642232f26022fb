// The panel link's own rules: status texts, the address word, stored settings and their checks,
// port names, why a port cannot be opened, and the port list.
#include "CommProgress.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "PortList.h"
#include "PortName.h"
#include "TextUtil.h"

#include "TempDir.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using zorve::test::CSimProcess;
using zorve::test::CTempDir;

namespace
{
// Fixture for the tests that need a link or stored settings. The plain TEST cases in between check
// text, parsing and decoding functions that need neither.
class Link : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // Stores the date of a last save. Without this entry LoadSettings keeps its defaults whatever
    // else the store holds, so tests of stored values call this first.
    void MarkSaved() { store.WriteProfileString("LastUsedDateTime", "DateTime", "12-18-2026,10:00"); }
};
} // namespace

TEST(StatusText, NumberedTextsWithTheirOddities)
{
    EXPECT_STREQ(DeviceText::StatusText(0), "");
    EXPECT_STREQ(DeviceText::StatusText(2),
                 "Error C04_2:  Time Out Error. \nCheck cable and communication port.");
    // 17 has always shown the C04_15 text; 12, 13, 19, 23 and unknown numbers the last row.
    EXPECT_STREQ(DeviceText::StatusText(17),
                 "Error C04_15:  There is a Port conflict. Check the ports.");
    // Held as a std::string so that the comparison below is by content and not by pointer.
    const std::string unknown =
        "Error C01_4:  Unknown communication error. Please check the cable and connection.";
    for (std::uint32_t status : {12u, 13u, 19u, 23u, 29u, 212u, 0x11Bu})
        EXPECT_EQ(DeviceText::StatusText(status), unknown) << status;
}

// The group fills the top 4 bits of the word and the unit the lower 12: 3 becomes 0x3000, 258 is
// 0x102, and together they make 0x3102. Setting the two fields is not enough, as UpdateAddress is
// what builds the word.
TEST_F(Link, AddressWordAndMasterMode)
{
    link->m_byGroup = 3;
    link->m_wUnit = 258;
    link->UpdateAddress();
    EXPECT_EQ(link->m_comm.m_wGroupAndUnit, 0x3102);
    link->SetThroughMaster(false);
    EXPECT_EQ(link->m_comm.m_eEndProduct, ENDPRODUCT_DIRECT);
    link->SetThroughMaster(true);
    EXPECT_EQ(link->m_comm.m_eEndProduct, ENDPRODUCT_THROUGH_MASTER);
}

TEST_F(Link, SettingsAreReadOnlyAfterASaveAndRangeChecked)
{
    // A valid value, so that only the missing save date can be the reason it is ignored.
    store.WriteProfileInt("COM Settings", "GroupNumber", 7);
    link->LoadSettings();
    EXPECT_EQ(link->m_byGroup, 1) << "no save has dated the settings yet";
    EXPECT_EQ(link->m_byPort, 1);
    EXPECT_EQ(link->m_wEthernetPort, 10000);

    MarkSaved();
    // Each entry is tried at or just past its limits. A value out of range falls back to the
    // default and is not clamped: group 16 loads as 1, not 15, and Ethernet port 11000 loads as
    // 10000, not 10999. The limits 15 and 4095 are the largest numbers that fit the 4 and 12 bits
    // of the address word.
    struct SCase
    {
        const char* entry;
        int value;
        int expected; // after loading
    } cases[] = {
        {"GroupNumber", 15, 15}, {"GroupNumber", 16, 1},  {"GroupNumber", -1, 1},
        {"UnitNumber", 4095, 4095}, {"UnitNumber", 4096, 1}, {"CIPort", 5, 5},
        {"CIPort", 0, 1},         {"CIPort", 6, 1},        {"IPAddressPort", 10999, 10999},
        {"IPAddressPort", 11000, 10000}, {"IPAddressPort", 80, 10000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.entry) + " = " + std::to_string(c.value));
        // A new link for each case, so a value loaded earlier cannot pass for the fallback.
        CPanelLink fresh;
        store.WriteProfileInt("COM Settings", c.entry, c.value);
        fresh.LoadSettings();
        const std::string e = c.entry;
        // The fields differ in width, and int gives them one type that also prints as a number.
        const int got = e == "GroupNumber" ? fresh.m_byGroup
                        : e == "UnitNumber" ? fresh.m_wUnit
                        : e == "CIPort"     ? fresh.m_byPort
                                            : fresh.m_wEthernetPort;
        EXPECT_EQ(got, c.expected);
        // Puts a valid value back, so the next case loads a store in which only its own entry can
        // be wrong.
        store.WriteProfileInt("COM Settings", c.entry, c.expected);
    }
}

// Saves a device path and then a TCP endpoint into the same store, loading each into a new link so
// that the values can only have come from the store.
TEST_F(Link, SettingsRoundTripWithTheDevicePathBesideThem)
{
    MarkSaved();
    link->m_byGroup = 4;
    link->m_wUnit = 300;
    SPortName portName;
    portName.eKind = EPortKind::Device;
    portName.strDevice = "/dev/serial/by-id/usb-FTDI_FT232R-if00-port0";
    link->ApplyPortName(portName);
    link->SaveSettings();
    // A path does not fit the numbered port entry, so that entry holds 1 and the path has an entry
    // of its own.
    EXPECT_EQ(store.GetProfileInt("COM Settings", "CIPort", 0), 1);
    EXPECT_EQ(store.GetProfileString("COM Settings", "DevicePath"), portName.strDevice);

    CPanelLink back;
    back.LoadSettings();
    EXPECT_EQ(back.m_byGroup, 4);
    EXPECT_EQ(back.m_wUnit, 300);
    EXPECT_EQ(FormatPortName(back.GetPortName()), portName.strDevice);

    // The project's reset leaves the link alone.
    theApp.ResetProject();
    // The communication settings belong to the link and not to the project.
    EXPECT_EQ(link->m_wUnit, 300);

    std::string error;
    // Parsing also replaces the device kind left in portName from the first half.
    ASSERT_TRUE(ParsePortName("tcp:192.168.1.20:10005", portName, error));
    link->ApplyPortName(portName);
    link->SaveSettings();
    CPanelLink ethernet;
    ethernet.LoadSettings();
    // Port number 5 stands for Ethernet. The device path saved earlier must not win over it.
    EXPECT_EQ(ethernet.m_byPort, 5);
    EXPECT_EQ(ethernet.m_strIP, "192.168.1.20");
    EXPECT_EQ(ethernet.m_wEthernetPort, 10005);
    EXPECT_EQ(ethernet.m_bEthernet, 1);
}

// Checks parsing and formatting together: an accepted text has to come back in its normal form,
// with "com4" as "COM4" and the "TCP:" prefix in lower case.
TEST(PortName, ParsesTheThreeFormsAndRefusesTheRest)
{
    // COM numbers run from 1 to 4. A device needs a slash in its path, so "./sim/tty" is taken and
    // "ttyUSB0" is not. An IPv6 address stands in brackets because it contains colons itself. TCP
    // ports run from 1 to 65535, wider than the range LoadSettings keeps: 80 is accepted here but
    // replaced by 10000 there.
    struct SCase
    {
        const char* text;
        bool ok;
        const char* back; // FormatPortName of the result
    } cases[] = {
        {"COM1", true, "COM1"},
        {"com4", true, "COM4"},
        {"COM5", false, ""},
        {"COM0", false, ""},
        {"/dev/ttyUSB0", true, "/dev/ttyUSB0"},
        {"/dev/serial/by-id/usb-x-if00", true, "/dev/serial/by-id/usb-x-if00"},
        {"./sim/tty", true, "./sim/tty"},
        {"ttyUSB0", false, ""},
        {"tcp:127.0.0.1:10000", true, "tcp:127.0.0.1:10000"},
        {"tcp:localhost:80", true, "tcp:localhost:80"},
        {"TCP:[::1]:10001", true, "tcp:[::1]:10001"},
        {"tcp:host:0", false, ""},
        {"tcp:host:65536", false, ""},
        {"tcp::10000", false, ""},
        {"tcp:host", false, ""},
        {"tcp:host:12a", false, ""},
        {"", false, ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        SPortName portName;
        std::string error;
        EXPECT_EQ(ParsePortName(c.text, portName, error), c.ok);
        if (c.ok)
            EXPECT_EQ(FormatPortName(portName), c.back);
        else
            EXPECT_FALSE(error.empty());
    }
}

// Each failure shows one box: the status text, a line break, and a reason that names the path. The
// cases go from a missing path through a plain file to one without permission, with the pure text
// function checked in between.
TEST_F(Link, APortThatCannotOpenSaysWhy)
{
    CTempDir dir;
    SPortName portName;
    portName.eKind = EPortKind::Device;
    portName.strDevice = dir.File("no-such-tty");
    link->ApplyPortName(portName);
    CInformationSequence missing(*link);
    EXPECT_EQ(missing.Run(), ESequenceResult::Failed);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text,
              std::string(DeviceText::StatusText(COMM_PORT_OPEN_FAILED)) + "\n" +
                  StrFormat(DeviceText::PortMissing, portName.strDevice.c_str()));

    // A plain file named as the port.
    messages.Clear();
    // This path exists, so the reason has to change from missing to not being a serial port.
    portName.strDevice = dir.File("plain-file");
    std::ofstream(portName.strDevice).put('x');
    link->ApplyPortName(portName);
    CInformationSequence plain(*link);
    EXPECT_EQ(plain.Run(), ESequenceResult::Failed);
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text,
              std::string(DeviceText::StatusText(COMM_PORT_OPEN_FAILED)) + "\n" +
                  StrFormat(DeviceText::PortNotSerial, portName.strDevice.c_str()));

    // What the line says for each reason an open fails.
    EXPECT_EQ(CPanelLink::CommErrorText(COMM_PORT_ACCESS_DENIED, EACCES, "/dev/ttyUSB0"),
              std::string(DeviceText::StatusText(COMM_PORT_ACCESS_DENIED)) + "\n" +
                  StrFormat(DeviceText::PortPermissionDenied, "/dev/ttyUSB0"));
    // The same status as above with another errno: EACCES gives the permission text and EBUSY the
    // text for a port in use.
    EXPECT_EQ(CPanelLink::CommErrorText(COMM_PORT_ACCESS_DENIED, EBUSY, "/dev/ttyUSB0"),
              std::string(DeviceText::StatusText(COMM_PORT_ACCESS_DENIED)) + "\n" +
                  StrFormat(DeviceText::PortInUse, "/dev/ttyUSB0"));
    EXPECT_EQ(CPanelLink::CommErrorText(COMM_TIMEOUT, EACCES, "/dev/ttyUSB0"),
              DeviceText::StatusText(COMM_TIMEOUT))
        << "a time-out is no port failure, whatever failed before";

    // Root passes the permission check, so the rest would not fail as expected. GTEST_SKIP returns
    // from the test, which is why this part comes last.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root opens any file; the permission refusal itself cannot be provoked";
    portName.strDevice = dir.File("locked-tty");
    // The file has to be created before chmod takes away every permission, or the write itself
    // would be refused.
    std::ofstream(portName.strDevice).put('x');
    ::chmod(portName.strDevice.c_str(), 0);
    link->ApplyPortName(portName);
    messages.Clear();
    CInformationSequence denied(*link);
    EXPECT_EQ(denied.Run(), ESequenceResult::Failed);
    ASSERT_EQ(messages.Count(), 1u);
    // Only the path and the quoted group name are looked for, not the whole text.
    EXPECT_NE(messages.Last().text.find(portName.strDevice), std::string::npos);
    EXPECT_NE(messages.Last().text.find("\"dialout\""), std::string::npos);
}

// Sets the link's fields directly, without ApplyPortName, to test what PrepareMedium makes of
// them.
TEST_F(Link, EthernetOpensNoSerialPort)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    link->m_byPort = 5;
    link->m_strIP = sim.TcpHost();
    link->m_wEthernetPort = sim.TcpPort();
    link->SetThroughMaster(false);
    // Copies the Ethernet settings into the communication object and switches it to socket mode.
    // The checks below need this to have worked, so a failure ends the test.
    ASSERT_TRUE(link->PrepareMedium());
    EXPECT_FALSE(link->m_comm.IsPortOpen());
    EXPECT_TRUE(link->m_comm.m_bSocketMode);
    EXPECT_EQ(link->m_comm.m_wIPPort, sim.TcpPort());
    DeviceInfo info;
    // A real exchange with the simulator shows that the socket settings are usable and not merely
    // stored.
    EXPECT_TRUE(link->GetInfo(info));
    EXPECT_TRUE(info.IsDraxo());
}

// Decodes a full record of 18 bytes and refuses one that is a byte short. Revisions are a letter
// and a number: 0x41 and 3 read as "A.3", 'B' and 7 as "B.7". The last byte, 4, is the hardware
// revision.
TEST(DeviceInfoRecord, FieldsAsTheWindowShowsThem)
{
    const std::uint8_t bytes[18] = {'p', 0x41, 3, 'B', 7, 0x00, 0x02, 0x00, 0x00,
                                    0x80, 0, 0, 0, 9, 9, 9, 0, 4};
    DeviceInfo info;
    EXPECT_FALSE(info.Decode(bytes, 17));
    ASSERT_TRUE(info.Decode(bytes, 18));
    EXPECT_EQ(info.GetBootRevisionText(), "A.3");
    EXPECT_EQ(info.GetExecRevisionText(), "B.7");
    EXPECT_EQ(info.GetExecMemoryKb(), 512u);
    EXPECT_EQ(info.GetUserMemoryKb(), 128u);
    EXPECT_FALSE(info.IsRunningFromExec());
    EXPECT_EQ(info.GetHardwareRevision(), 4);
}

TEST(IOStatusRecord, BitsAndSignedNumbers)
{
    // Numbers are stored high byte first: 01 2C is 300 rpm, FF FF FF FE is -2 as a signed 32-bit
    // value, and FF FF FF 9C at the end is -100. Of the bytes between them, 0x05 holds the inputs
    // and the next four the outputs.
    const std::uint8_t bytes[17] = {0,    0, 0x01, 0x2C, 0xFF, 0xFF, 0xFF, 0xFE, 0x05,
                                    0x80, 0, 0,    1,    0xFF, 0xFF, 0xFF, 0x9C};
    IOStatus status;
    EXPECT_FALSE(status.Decode(bytes, 16));
    ASSERT_TRUE(status.Decode(bytes, 17));
    EXPECT_STREQ(status.GetModeText(), "Position");
    EXPECT_EQ(status.m_wRpm, 300);
    EXPECT_EQ(status.m_nPosition, -2);
    EXPECT_EQ(status.m_nZeroOffset, -100);
    std::vector<int> inputs;
    // 0x05 has bits 0 and 2 set, which are inputs 1 and 3. The loop also asks for 0 and 5, which
    // must read as off.
    for (int i = 0; i <= 5; ++i)
        if (status.IsInputOn(i))
            inputs.push_back(i);
    EXPECT_EQ(inputs, (std::vector<int>{1, 3}));
    std::vector<int> outputs;
    // The first and last bit of the four bytes are set, for outputs 1 and 32. Numbers 0 and 33 lie
    // outside the range and must not be reported.
    for (int c = 0; c <= 33; ++c)
        if (status.IsOutputOn(c))
            outputs.push_back(c);
    EXPECT_EQ(outputs, (std::vector<int>{1, 32}));
}

// Builds a small copy of the sysfs and /dev trees in a temporary directory, so the result does not
// depend on the machine's own ports.
TEST(PortList, SysfsDevicesWithMakerAndModelAndTheByIdLinks)
{
    CTempDir dir;
    const fs::path sys = fs::path(dir.Path()) / "sys";
    const fs::path dev = fs::path(dir.Path()) / "dev";
    // A USB adapter: tty -> interface -> USB device with its maker and model.
    const fs::path usb = sys / "devices" / "usb1" / "1-1";
    // The maker and model files lie two levels above the tty directory, so the lookup has to climb
    // from the "device" link to find them.
    fs::create_directories(usb / "1-1:1.0" / "ttyUSB0");
    // The file ends in a line break, as sysfs files do, and the expected description shows that it
    // is trimmed.
    std::ofstream(usb / "manufacturer") << "FTDI\n";
    std::ofstream(usb / "product") << "FT232R USB UART\n";
    fs::create_directories(sys / "class" / "tty" / "ttyUSB0");
    fs::create_directory_symlink(usb / "1-1:1.0" / "ttyUSB0",
                                 sys / "class" / "tty" / "ttyUSB0" / "device");
    // A UART the driver registered without a chip behind it, and a console without a device.
    const fs::path uart = sys / "devices" / "platform" / "serial8250";
    fs::create_directories(uart);
    fs::create_directories(sys / "class" / "tty" / "ttyS3");
    fs::create_directory_symlink(uart, sys / "class" / "tty" / "ttyS3" / "device");
    // Type 0 marks a UART without hardware, so ttyS3 must be left out although it has a device
    // link. The console tty1 is left out because it has none.
    std::ofstream(sys / "class" / "tty" / "ttyS3" / "type") << "0\n";
    fs::create_directories(sys / "class" / "tty" / "tty1");
    fs::create_directories(dev / "serial" / "by-id");
    // The relative target is resolved from the by-id directory and leads to ttyUSB0 directly under
    // dev.
    fs::create_symlink("../../ttyUSB0", dev / "serial" / "by-id" / "usb-FTDI_FT232R-if00-port0");

    const auto ports = ListSerialPorts((sys / "class" / "tty").string(), dev.string());
    // One adapter gives two entries, its tty and its by-id link. The link's description adds the
    // tty name, so that a user can tell they are the same port.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].strPath, (dev / "ttyUSB0").string());
    EXPECT_EQ(ports[0].strDescription, "FTDI FT232R USB UART");
    EXPECT_EQ(ports[1].strPath, (dev / "serial" / "by-id" / "usb-FTDI_FT232R-if00-port0").string());
    EXPECT_EQ(ports[1].strDescription, "FTDI FT232R USB UART (ttyUSB0)");
}
