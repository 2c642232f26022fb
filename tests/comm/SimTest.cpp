// The library against the device simulator, over its pseudo-terminal and its TCP port.
#include "DRAXOComm/FirmwareFile.h"
#include "LinkHelpers.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

using zorve::test::CSimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace
{
enum class EMedium
{
    Pty,
    Tcp,
};

void PrintTo(EMedium m, std::ostream* os)
{
    *os << (m == EMedium::Pty ? "pty" : "tcp");
}

// Supplies the last part of the test name, so a failing run shows which medium it used.
std::string MediumName(const ::testing::TestParamInfo<EMedium>& info)
{
    return info.param == EMedium::Pty ? "Pty" : "Tcp";
}

// Points the link at the simulator over the chosen medium.
::testing::AssertionResult Connect(CSerialComm& comm, const CSimProcess& sim, EMedium medium)
{
    if (!sim.IsRunning())
        return ::testing::AssertionFailure() << sim.Error();
    if (medium == EMedium::Tcp)
    {
        // For TCP only the target is stored and nothing is connected here, so a connection failure
        // shows up later as the status of the first request. The pseudo-terminal below is opened
        // at once.
        comm.m_bSocketMode = true;
        comm.m_strIPAddress = sim.TcpHost();
        comm.m_wIPPort = sim.TcpPort();
        return ::testing::AssertionSuccess();
    }
    comm.SetComPortDevice(1, sim.PtyLink());
    comm.m_nComPort = 1;
    // Any status other than 0 counts as a failure, and the errno goes into the message because the
    // status alone may not tell the cause.
    if (const std::uint32_t st = comm.InitializeCommMode())
        return ::testing::AssertionFailure()
               << "open gave " << st << ", errno " << comm.GetLastErrno();
    return ::testing::AssertionSuccess();
}

Bytes GetInfo(CSerialComm& comm, std::uint32_t* pStatus)
{
    std::uint8_t reply[255] = {};
    // Starts at 0, so a request that fails without setting it yields an empty vector. Callers must
    // check the size or use at() before they look at a byte.
    std::uint32_t len = 0;
    *pStatus = RunRequest(comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len);
    return Bytes(reply, reply + len);
}
} // namespace

class Sim : public ::testing::TestWithParam<EMedium>
{
};

TEST_P(Sim, InformationRecordOfAPlainDevice)
{
    CSimProcess sim;
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    std::uint32_t st = 0;
    const Bytes info = GetInfo(comm, &st);
    ASSERT_EQ(st, COMM_OK);
    // Must stop the test when it fails, since the checks below index up to byte 16.
    ASSERT_GE(info.size(), 18u);
    EXPECT_EQ(info[0], 'p');
    EXPECT_NE(info[16], 0) << "running the firmware";
}

TEST_P(Sim, ClearThenReadTheDefaultSystemAttributes)
{
    CSimProcess sim;
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    // Clearing first makes the answer independent of what the simulator holds at its start.
    EXPECT_EQ(RunRequest(comm, MSG_CLEAR_MEMORY), COMM_OK);
    const std::uint8_t ask[] = {0x00, 0x01};
    std::uint8_t reply[255] = {};
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(comm, MSG_READ_SYSATTR, false, ask, 2, reply, 255, &len), COMM_OK);
    ASSERT_EQ(len, 111u);
    EXPECT_EQ(Bytes(reply, reply + 3), (Bytes{0x00, 0x03, 0x6C}));
}

TEST_P(Sim, ThroughAMasterTheInnerDeviceAnswers)
{
    CSimProcess sim({"--master", "--address", "2,5"});
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    // The 2 and 5 of the address option in one word: 2 in the top hex digit, 5 in the lowest.
    comm.m_wGroupAndUnit = 0x2005;
    std::uint32_t st = 0;
    EXPECT_EQ(GetInfo(comm, &st).at(0), 'S') << "asked directly, the master answers for itself";
    EXPECT_EQ(st, COMM_OK);
    // The address stays the same and only the end product changes. The first byte turning from 'S'
    // to 'p' shows that the request was passed on to the inner device.
    comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    EXPECT_EQ(GetInfo(comm, &st).at(0), 'p');
    EXPECT_EQ(st, COMM_OK);
}

TEST_P(Sim, BootExecAndFirmwareDataAreNotWrappedForAMaster)
{
    CSimProcess sim({"--master", "--address", "2,5"});
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    comm.m_wGroupAndUnit = 0x2005;
    comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    // Unwrapped, these reach the master itself, which serves none of them directly.
    const std::uint8_t block[] = {1, 2};
    // 7 is an error number sent by the master and handed through as the status. It proves that the
    // frame arrived and was answered, which a time-out would not.
    EXPECT_EQ(RunRequest(comm, MSG_EXECUTE_BOOT), 7u);
    EXPECT_EQ(RunRequest(comm, MSG_FIRMWARE_DATA, true, block, 2), 7u);
    EXPECT_EQ(RunRequest(comm, MSG_EXECUTE_EXEC), 7u);
    EXPECT_EQ(RunRequest(comm, MSG_CLEAR_MEMORY), COMM_OK) << "a wrapped code reaches the device";
}

struct SimFault
{
    // Kept apart from the fault text because that text holds colons, which are not allowed in a
    // test name.
    const char* name;
    const char* fault;
};

void PrintTo(const SimFault& f, std::ostream* os)
{
    *os << f.fault;
}

class SimFaults : public ::testing::TestWithParam<std::tuple<EMedium, SimFault>>
{
};

// Line faults the link gets over: a lost reply, a corrupted one, one in pieces, junk before it.
TEST_P(SimFaults, InformationStillArrives)
{
    const auto& [medium, f] = GetParam();
    CSimProcess sim({"--fault", f.fault});
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, medium));
    comm.SetTickMs(8); // 440 ms per attempt is plenty for a local simulator
    std::uint32_t st = 0;
    const Bytes info = GetInfo(comm, &st);
    EXPECT_EQ(st, COMM_OK);
    ASSERT_FALSE(info.empty());
    EXPECT_EQ(info[0], 'p');
}

// Two media times five faults give ten tests, with names such as Pty_Drop and Tcp_BadCrc.
INSTANTIATE_TEST_SUITE_P(Both, SimFaults,
                         ::testing::Combine(::testing::Values(EMedium::Pty, EMedium::Tcp),
                                            ::testing::Values(SimFault{"Drop", "drop:18:1"},
                                                              SimFault{"BadCrc", "badcrc:18:1"},
                                                              SimFault{"Echo", "echo:18:2"},
                                                              SimFault{"Split", "split:18"},
                                                              SimFault{"Garbage", "garbage:18"})),
                         [](const auto& p)
                         {
                             return std::string(std::get<0>(p.param) == EMedium::Pty ? "Pty_"
                                                                                     : "Tcp_") +
                                    std::get<1>(p.param).name;
                         });

TEST_P(Sim, DeviceErrorNumberIsTheStatus)
{
    // The last number is the error the simulator reports, and the same 22 has to come back
    // unchanged as the status.
    CSimProcess sim({"--fault", "error:11:22"});
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    EXPECT_EQ(RunRequest(comm, MSG_CLEAR_MEMORY), 22u);
}

TEST(SimPort, SecondOpenerIsRefused)
{
    CSimProcess sim({}, {false, true});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    CSerialComm first;
    CSerialComm second;
    ASSERT_EQ(first.OpenCOMPortPath(sim.PtyLink()), COMM_OK);
    EXPECT_EQ(second.OpenCOMPortPath(sim.PtyLink()), COMM_PORT_ACCESS_DENIED);
}

TEST(SimPort, MissingPortGives36)
{
    CSerialComm comm;
    comm.SetComPortDevice(4, "/dev/zorve-absent-tty");
    // OpenCOMPort takes a port number and finds the path in the table, so the entry for port 4 has
    // to be set first.
    EXPECT_EQ(comm.OpenCOMPort(4), COMM_PORT_OPEN_FAILED);
    EXPECT_EQ(comm.GetLastDevicePath(), "/dev/zorve-absent-tty");
}

namespace
{
std::string Hex2(unsigned v)
{
    char b[4];
    // Only the low byte is printed, so callers can pass a shifted address or an inverted sum
    // unmasked: ~0x1F5 gives "0A". The buffer needs room for two digits and the terminator.
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// Writes an S2 file of 16-byte records with a hole, and returns the image the device must get.
Bytes WriteFirmware(const std::string& path, std::size_t size)
{
    Bytes image;
    std::ofstream out(path);
    out << "S00600004844521B\n";
    for (std::size_t at = 0; at < size; at += 16)
    {
        // The record at offset 320 is left out of the file, while the image gets 16 bytes of 0xFF
        // there, the value the upload must use for gaps. A size of 320 or less has no hole.
        if (at == 320)
        {
            image.insert(image.end(), 16, 0xFF); // a record missing from the file
            continue;
        }
        const std::uint32_t addr = FIRMWARE_BASE + static_cast<std::uint32_t>(at);
        // The last record may be shorter: for 611 bytes the one at offset 608 carries 3.
        const std::size_t n = std::min<std::size_t>(16, size - at);
        // The count covers three address bytes, the data and the checksum byte, so a full record
        // says 0x14. The count is itself part of the sum.
        unsigned sum = static_cast<unsigned>(n + 4);
        std::string line = "S2" + Hex2(static_cast<unsigned>(n + 4)) + Hex2(addr >> 16) +
                           Hex2(addr >> 8) + Hex2(addr);
        sum += (addr >> 16) + ((addr >> 8) & 0xFF) + (addr & 0xFF);
        for (std::size_t i = 0; i < n; ++i)
        {
            // As 13 is odd, the pattern takes all 256 values before it repeats, so data shifted by
            // less than 256 bytes cannot match the image.
            const auto b = static_cast<std::uint8_t>((at + i) * 13 + 1);
            image.push_back(b);
            line += Hex2(b);
            sum += b;
        }
        // The checksum is the inverted low byte of the sum. In the header record 06 + 48 + 44 + 52
        // is E4, which gives 1B.
        out << line << Hex2(~sum) << "\n";
    }
    // An S8 record ends a file of S2 records. Its count of 04 and three zero address bytes add up
    // to 04, which inverts to FB.
    out << "S804000000FB\n";
    return image;
}
} // namespace

TEST_P(Sim, FirmwareUploadDeliversTheWholeImage)
{
    zorve::test::CTempDir dir;
    const std::string out = dir.File("firmware.bin");
    CSimProcess sim({"--firmware-out", out});
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    // Odd in length, with a hole, and longer than two blocks.
    const Bytes image = WriteFirmware(dir.File("fw.hex"), 611);
    // The order matters: the boot loader must be running before the upload, which is refused
    // otherwise, as the next test shows. The written file is read only after the last command has
    // been answered.
    ASSERT_EQ(RunRequest(comm, MSG_EXECUTE_BOOT), COMM_OK);
    EXPECT_EQ(comm.UploadDriverExecToPanel(dir.File("fw.hex"), nullptr, false), COMM_OK);
    EXPECT_EQ(RunRequest(comm, MSG_EXECUTE_EXEC), COMM_OK);
    std::ifstream in(out, std::ios::binary);
    ASSERT_TRUE(in.is_open());
    const Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The comparison covers length as well as content: 611 bytes of image and one pad byte make
    // 612.
    Bytes expected = image;
    expected.push_back(0xFF); // the pad that keeps the last block even
    EXPECT_EQ(written, expected);
}

TEST_P(Sim, FirmwareOutsideTheBootLoaderIsRefused)
{
    zorve::test::CTempDir dir;
    CSimProcess sim;
    CSerialComm comm;
    ASSERT_TRUE(Connect(comm, sim, GetParam()));
    WriteFirmware(dir.File("fw.hex"), 64);
    // The file exists and is well formed, with four full records and no hole. The refusal
    // therefore comes from the device not being in its boot loader, although the status is the one
    // for a file that cannot be opened.
    EXPECT_EQ(comm.UploadDriverExecToPanel(dir.File("fw.hex"), nullptr, false),
              COMM_FILE_OPEN_FAILED);
}

// Runs each Sim test once per medium, each time with a simulator of its own.
INSTANTIATE_TEST_SUITE_P(Both, Sim, ::testing::Values(EMedium::Pty, EMedium::Tcp), MediumName);
