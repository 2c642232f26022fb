// Several masters on one line, each with its own DRAXO: a frame reaches only the unit it is
// addressed to, and each unit keeps its own memory, over TCP and over the pseudo-terminal alike.
#include "Codes.h"
#include "Frame.h"
#include "Line.h"
#include "RawLink.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

using namespace draxosim;
using namespace simtest;
using zorve::test::CSimProcess;
using zorve::test::SSimEndpoints;

namespace
{

constexpr std::uint16_t kUnitA = 0x2005; // 2,5
constexpr std::uint16_t kUnitB = 0x3102; // 3,258

Bytes Direct(std::uint16_t address, std::uint8_t code, const Bytes& data = {})
{
    return BuildFrame(EChecksum::Crc16, address, code, data);
}

// The host's frame to the DRAXO behind the master at address.
Bytes Wrapped(std::uint16_t address, std::uint8_t code, const Bytes& data = {})
{
    return BuildFrame(EChecksum::Crc16, address, kCodePassThrough,
                      Direct(kInnerAddress, code, data));
}

// The inner reply of a pass-through exchange; code 0xFF when no wrapped reply came.
SFrame Unwrapped(const SReceived& received, std::uint16_t address)
{
    SFrame outer, inner;
    inner.byCode = 0xFF;
    const Bytes frame = received.Frame();
    if (ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), outer) != EParse::Ok ||
        outer.byCode != kCodePassThrough || outer.wAddress != address)
        return inner;
    if (ParseFrame(EChecksum::Crc16, outer.data.data(), outer.data.size(), inner) != EParse::Ok)
        inner.byCode = 0xFF;
    return inner;
}

Bytes SysAttrRequest(std::uint8_t fill)
{
    Bytes data{0x00, 0x03, 0x6C, 0x00, 0x00, 0x00, 0x6C};
    data.resize(3 + 108, fill);
    return data;
}

using Exchange = std::function<SReceived(const Bytes&)>;

// Writes a system-attributes image to each unit through the given links and reads both back.
void EachUnitKeepsItsOwnMemory(const Exchange& toA, const Exchange& toB)
{
    for (auto [exchange, address, fill] :
         {std::tuple{toA, kUnitA, std::uint8_t{0xA1}}, std::tuple{toB, kUnitB, std::uint8_t{0xB2}}})
    {
        SCOPED_TRACE(address);
        ASSERT_EQ(Unwrapped(exchange(Wrapped(address, kMsgLoadMemory, {0})), address).byCode,
                  kMsgLoadMemory);
        ASSERT_EQ(
            Unwrapped(exchange(Wrapped(address, kMsgWriteSysAttr, SysAttrRequest(fill))), address)
                .byCode,
            kMsgWriteSysAttr);
        ASSERT_EQ(Unwrapped(exchange(Wrapped(address, kMsgLoadMemory, {2})), address).byCode,
                  kMsgLoadMemory);
    }
    // Read each back through the other link, so the two endpoints also share the units.
    EXPECT_EQ(Unwrapped(toB(Wrapped(kUnitA, kMsgReadSysAttr, {0, 1})), kUnitA).data,
              SysAttrRequest(0xA1));
    EXPECT_EQ(Unwrapped(toA(Wrapped(kUnitB, kMsgReadSysAttr, {0, 1})), kUnitB).data,
              SysAttrRequest(0xB2));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(SimStations, EachMasterAnswersOnlyItsOwnAddress)
{
    CSimProcess sim({"--station", "2,5", "--station", "3,258"}, SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const auto port = sim.TcpPort();

    // Found as masters, each reporting its own address in the record.
    for (std::uint16_t address : {kUnitA, kUnitB})
    {
        SFrame own;
        const Bytes frame = TcpExchange(port, Direct(address, kMsgGetInfo)).Frame();
        ASSERT_EQ(ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), own), EParse::Ok);
        EXPECT_EQ(own.wAddress, address);
        ASSERT_EQ(own.data.size(), 18u);
        EXPECT_EQ(own.data[0], 'S');
        EXPECT_EQ(own.data[13], address >> 12);
        EXPECT_EQ(own.data[14] << 8 | own.data[15], address & 0x0FFF);

        SFrame inner = Unwrapped(TcpExchange(port, Wrapped(address, kMsgGetInfo)), address);
        ASSERT_EQ(inner.data.size(), 18u);
        EXPECT_EQ(inner.data[0], 'p');
        EXPECT_EQ(inner.data[14] << 8 | inner.data[15], address & 0x0FFF);
    }
    // Nobody answers for a unit that is not on the line, directly, wrapped, or at 1,1: on one
    // connection, the first reply is the one to the request that follows them.
    int fd = TcpConnect(port);
    ASSERT_GE(fd, 0);
    Bytes unanswered = Direct(0x4004, kMsgGetInfo);
    for (const Bytes& frame : {Wrapped(0x4004, kMsgGetInfo), Direct(kInnerAddress, kMsgGetInfo),
                               Wrapped(kInnerAddress, kMsgGetInfo)})
        unanswered.insert(unanswered.end(), frame.begin(), frame.end());
    ASSERT_EQ(::send(fd, unanswered.data(), unanswered.size(), MSG_NOSIGNAL),
              ssize_t(unanswered.size()));
    const SReceived first = ExchangeOn(fd, Direct(kUnitB, kMsgClearMemory));
    ::close(fd);
    SFrame reply;
    const Bytes frame = first.Frame();
    ASSERT_EQ(ParseFrame(EChecksum::Crc16, frame.data(), frame.size(), reply), EParse::Ok);
    EXPECT_EQ(reply.wAddress, kUnitB);
    EXPECT_EQ(reply.data, (Bytes{kMsgClearMemory, kErrInvalidMessageNumber})); // not wrapped
    EXPECT_EQ(first.bytes.size(), frame.size());
}

TEST(SimStations, EachUnitKeepsItsOwnMemoryOnTcpAndOnThePseudoTerminal)
{
    zorve::test::CTempDir dir;
    const std::string states = dir.File("units");
    {
        CSimProcess sim({"--station", "2,5", "--station", "3,258", "--state", states});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        CPtyClient pty(sim.PtyLink());
        ASSERT_TRUE(pty.IsOpen());
        const auto port = sim.TcpPort();
        EachUnitKeepsItsOwnMemory([&](const Bytes& r) { return pty.Exchange(r); },
                                  [&](const Bytes& r) { return TcpExchange(port, r); });
        EXPECT_EQ(sim.Stop(), 0);
    }
    // One state file per unit, and a new run takes each unit's memory back from its own.
    const std::string fileA = CLine::StationFile(states, kUnitA, ".state");
    const std::string fileB = CLine::StationFile(states, kUnitB, ".state");
    EXPECT_NE(ReadFile(fileA).find("sysattr 00 00 00 6C A1"), std::string::npos) << fileA;
    EXPECT_NE(ReadFile(fileB).find("sysattr 00 00 00 6C B2"), std::string::npos) << fileB;

    CSimProcess again({"--station", "2,5", "--station", "3,258", "--state", states},
                      SSimEndpoints{true, false});
    ASSERT_TRUE(again.IsRunning()) << again.Error();
    EXPECT_EQ(
        Unwrapped(TcpExchange(again.TcpPort(), Wrapped(kUnitB, kMsgReadSysAttr, {0, 1})), kUnitB)
            .data,
        SysAttrRequest(0xB2));

    // A state "folder" that is a file stops the simulator with a message.
    std::ofstream(dir.File("plain")) << "x";
    CSimProcess refused({"--station", "2,5", "--state", dir.File("plain")},
                        SSimEndpoints{true, false});
    EXPECT_FALSE(refused.IsRunning());
}

TEST(SimStations, AFaultNamedForOneStationLeavesTheOthersAlone)
{
    // The next two load commands of unit 2,5 are refused; 3,258 is untouched, and a fault
    // without a station counts once for the whole line.
    CSimProcess sim({"--station", "2,5", "--station", "3,258", "--fault", "error:32:6:2@2,5",
                     "--fault", "error:34:9:1"},
                    SSimEndpoints{true, false});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const auto port = sim.TcpPort();
    auto error = [&](std::uint16_t address, std::uint8_t code, const Bytes& data)
    {
        SFrame inner = Unwrapped(TcpExchange(port, Wrapped(address, code, data)), address);
        return inner.byCode == 0 && inner.data.size() == 2 ? int(inner.data[1]) : -1;
    };
    EXPECT_EQ(error(kUnitB, kMsgLoadMemory, {0}), -1);
    EXPECT_EQ(error(kUnitA, kMsgLoadMemory, {0}), 6);
    EXPECT_EQ(error(kUnitA, kMsgLoadMemory, {2}), 6);
    EXPECT_EQ(error(kUnitA, kMsgLoadMemory, {0}), -1);

    EXPECT_EQ(error(kUnitB, kMsgReadSysAttr, {0, 1}), 9);
    EXPECT_EQ(error(kUnitA, kMsgReadSysAttr, {0, 1}), -1);
    // Something else first: the same request again would be a retry and get the same reply.
    EXPECT_EQ(error(kUnitB, kMsgLoadMemory, {2}), -1);
    EXPECT_EQ(error(kUnitB, kMsgReadSysAttr, {0, 1}), -1);
}
