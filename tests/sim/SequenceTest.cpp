// The program's device sequences (transfer, read, information, clear, auto-zero, I/O monitor,
// firmware upgrade) run through DRAXOComm against draxo-sim, as the panel link drives them: the
// medium is prepared anew for every request, the device type is detected first, and a master in
// front makes every request after the detection travel wrapped.
#include "DRAXOComm/SerialComm.h"
#include "SimProcess.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

using zorve::test::CSimProcess;
using Bytes = std::vector<std::uint8_t>;

namespace
{

// Appends the low size bytes of value, highest first: 3600 with size 4 gives 00 00 0E 10. Bits
// above size bytes are cut without notice, so the caller picks a size that holds the value.
void PutBE(Bytes& b, std::uint32_t value, int size)
{
    for (int i = size - 1; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A bitwise CRC-16 with polynomial 0x1021, start value 0, high bit first and no final inversion.
// The single byte 0x01 enters as 0x0100, reaches 0x8000 after seven shifts and becomes 0x1021 on
// the eighth.
std::uint16_t ImageCrc(const Bytes& bytes)
{
    std::uint16_t crc = 0;
    for (std::uint8_t b : bytes)
    {
        crc ^= static_cast<std::uint16_t>(b << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<std::uint16_t>(crc << 1);
    }
    return crc;
}

struct SProgram
{
    std::uint16_t number = 1;
    std::string name;
    std::vector<std::uint16_t> compensated; // outputs 0..15 with on/off compensation
    std::size_t setpoints = 0;
    // Makes both values of a setpoint 4 bytes instead of 2, so an entry takes 10 bytes instead of
    // 6.
    bool wide = false;
};

struct SEncoded
{
    Bytes image;
    std::vector<Bytes> blocks; // program-write blocks as the program cuts them
};

// The device image of a program and its write blocks, built the way the program builds them.
SEncoded Encode(const SProgram& p)
{
    Bytes head;
    // Counts the bytes from the program number up to the last compensation pair: 2 + 4 + name + 1
    // + 2 + 4 per pair. For "abc" without compensation that is 12, and 13 is stored. The stored
    // value is one byte, so name and pairs together must keep it at 255 or less.
    const std::size_t headerSize = 9 + p.name.size() + 4 * p.compensated.size();
    std::uint16_t mask = 0;
    for (auto output : p.compensated)
        mask = static_cast<std::uint16_t>(mask | 1u << output);
    // Holds the place of the total length, which is known once the setpoints are appended and is
    // filled in below.
    PutBE(head, 0, 4);
    head.push_back(0);
    head.push_back(static_cast<std::uint8_t>(headerSize + 1));
    PutBE(head, p.number, 2);
    PutBE(head, 3600, 4);
    head.insert(head.end(), p.name.begin(), p.name.end());
    head.push_back(0);
    PutBE(head, mask, 2);
    for (std::size_t i = 0; i < p.compensated.size(); ++i)
    {
        // The pairs follow the position in the list, not the output number: outputs {0, 5, 15}
        // give 1/0x8001, 2/0x8002 and 3/0x8003, while the mask before them, 0x8021, tells which
        // outputs they belong to.
        PutBE(head, static_cast<std::uint32_t>(i + 1), 2);
        PutBE(head, 0x8000 + static_cast<std::uint32_t>(i + 1), 2);
    }
    PutBE(head, static_cast<std::uint32_t>(p.setpoints), 2);
    std::vector<Bytes> entries;
    for (std::size_t i = 0; i < p.setpoints; ++i)
    {
        // The values differ from one setpoint to the next, so an entry lost, doubled or moved
        // changes the image. With 300 setpoints the largest value is 898, which still fits the
        // 2-byte form.
        Bytes e{static_cast<std::uint8_t>(i % 3 + 1), static_cast<std::uint8_t>(i % 32 + 1)};
        PutBE(e, static_cast<std::uint32_t>(i * 3), p.wide ? 4 : 2);
        PutBE(e, static_cast<std::uint32_t>(i * 3 + 1), p.wide ? 4 : 2);
        entries.push_back(e);
    }

    SEncoded out;
    out.image = head;
    for (const auto& e : entries)
        out.image.insert(out.image.end(), e.begin(), e.end());
    // The length counts itself and the two checksum bytes still to come: "abc" without setpoints
    // has a head of 20 bytes and a total of 22.
    const std::uint32_t total = static_cast<std::uint32_t>(out.image.size() + 2);
    for (int i = 0; i < 4; ++i)
        out.image[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(total >> (24 - 8 * i));
    // Must come after the length is filled in, as the checksum covers those four bytes too.
    const std::uint16_t crc = ImageCrc(out.image);
    PutBE(out.image, crc, 2);

    // Blocks: the head first, as many setpoints as fit the 225-byte rule, the checksum last.
    std::uint8_t seq = 0;
    bool first = true;
    // Taken from out.image and not from head, whose first four bytes are still zero.
    Bytes buffer(out.image.begin(), out.image.begin() + static_cast<std::ptrdiff_t>(head.size()));
    std::uint8_t k = 0;
    // Closes the block being gathered: sequence number, flags (1 first, 2 last, 3 when one block
    // is both), the count of setpoints in it, then the bytes. It resets buffer and k for the next
    // block.
    auto send = [&](bool last)
    {
        Bytes block{seq++, static_cast<std::uint8_t>((first ? 1 : 0) | (last ? 2 : 0)), k};
        block.insert(block.end(), buffer.begin(), buffer.end());
        out.blocks.push_back(block);
        buffer.clear();
        k = 0;
        first = false;
    };
    for (std::size_t i = 0; i < entries.size();)
    {
        // Leaves at most 217 bytes in the buffer, so the three leading bytes and a final checksum
        // bring a block to 222 at the most. The 300-setpoint program has a head of 51 bytes: 27
        // setpoints go with it, then seven blocks take 36 each and the last takes 21, nine blocks
        // in all. When an entry does not fit, i stays put and the same entry is tried again on the
        // emptied buffer.
        if (buffer.size() + entries[i].size() + 8 <= 225)
        {
            buffer.insert(buffer.end(), entries[i].begin(), entries[i].end());
            ++k;
            ++i;
        }
        else
            send(false);
    }
    // Needs no size check of its own, since the limit above has kept room for these two bytes.
    PutBE(buffer, crc, 2);
    send(true);
    return out;
}

// A system-attributes image with the program count in bytes 67-68.
Bytes SystemAttributes(std::size_t programs)
{
    // Every byte from 5 on gets a different value before the length and the count are set, so a
    // shifted or swapped byte shows when the image is compared. The order matters: the pattern
    // would otherwise overwrite the count.
    Bytes image(108, 0);
    for (std::size_t i = 5; i < 108; ++i)
        image[i] = static_cast<std::uint8_t>(i * 7);
    image[0] = image[1] = image[2] = 0;
    image[3] = 108;
    image[67] = static_cast<std::uint8_t>(programs >> 8);
    image[68] = static_cast<std::uint8_t>(programs);
    return image;
}

enum class EMedium
{
    Pty,
    Tcp,
};

// The program's side of the link: the requests and checks of its panel connection.
class CProgramSide
{
public:
    // Keeps a reference to the simulator process, which must therefore outlive this object.
    CProgramSide(const CSimProcess& sim, EMedium medium) : m_sim(sim), m_medium(medium) {}
    ~CProgramSide() { m_comm.Free_CommunicationMedium(); }

    // The address for the next request; detection may overwrite both.
    std::uint8_t group = 1;
    std::uint16_t unit = 1;
    CSerialComm& Comm() { return m_comm; }
    bool ThroughMaster() const { return m_comm.m_eEndProduct == ENDPRODUCT_THROUGH_MASTER; }

    // One request with the medium prepared first; the status, 0 on success.
    std::uint32_t Request(std::uint8_t code, const Bytes& data = {}, Bytes* reply = nullptr)
    {
        // The group goes into the top four bits and the unit into the lower twelve: group 3, unit
        // 258 gives 0x3102. A unit of 4096 or more would spill into the group.
        m_comm.m_wGroupAndUnit = static_cast<std::uint16_t>(group << 12 | unit);
        if (m_medium == EMedium::Tcp)
        {
            m_comm.m_bSocketMode = true;
            m_comm.m_strIPAddress = m_sim.TcpHost();
            m_comm.m_wIPPort = m_sim.TcpPort();
        }
        else
        {
            m_comm.m_bSocketMode = false;
            m_comm.SetComPortDevice(1, m_sim.PtyLink());
            m_comm.m_nComPort = 1;
            if (std::uint32_t st = m_comm.InitializeCommMode())
                return st;
        }
        // The library is given pointers to these two locals, so the function has to stay until the
        // exchange is over.
        std::uint8_t buffer[255] = {};
        std::uint32_t length = 0;
        if (std::uint32_t st = m_comm.ProccessMsgCode(code, false, data.data(),
                                                      static_cast<std::uint32_t>(data.size()),
                                                      buffer, 255, &length))
            return st;
        std::uint32_t st = COMM_BUSY;
        // Waits in slices of up to a second until the status is no longer COMM_BUSY; that status,
        // success or error, is the result.
        while ((st = m_comm.GetCommunicationStatusOfDll()) == COMM_BUSY)
            m_comm.WaitForCompletion(std::chrono::seconds(1));
        // The status is already kept in st, so the library can be put back to idle for the next
        // request.
        m_comm.m_dwCommErrorCode = COMM_IDLE;
        // Filled even when the exchange failed, but left untouched by the early returns above;
        // callers look at the status first.
        if (reply)
            reply->assign(buffer, buffer + length);
        return st;
    }

    // Asked directly; a master answering type 'S' makes every later request go wrapped, any
    // other device is addressed as group 1, unit 1 from then on.
    ::testing::AssertionResult DetectDeviceType()
    {
        // Undoes what an earlier detection chose, so that the question itself goes out unwrapped.
        m_comm.m_eEndProduct = ENDPRODUCT_DIRECT;
        Bytes info;
        if (std::uint32_t st = Request(MSG_GET_INFO, {}, &info))
            return ::testing::AssertionFailure() << "detection status " << st;
        // The tests index the information up to byte 16, which this check covers.
        if (info.size() < 18)
            return ::testing::AssertionFailure() << "information of " << info.size() << " bytes";
        if (info[0] == 'S')
            m_comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
        else
            group = 1, unit = 1;
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult GetInfo(Bytes& info)
    {
        if (std::uint32_t st = Request(MSG_GET_INFO, {}, &info))
            return ::testing::AssertionFailure() << "information status " << st;
        if (info.size() < 18)
            return ::testing::AssertionFailure() << "information of " << info.size() << " bytes";
        return ::testing::AssertionSuccess();
    }

    // The transfer and read dialogs release the medium when they end, whatever the outcome.
    ::testing::AssertionResult Transfer(const Bytes& sysAttr, const std::vector<SEncoded>& programs)
    {
        // The steps can return from many places; the result is held here so that one release
        // serves them all.
        auto result = TransferSteps(sysAttr, programs);
        m_comm.Free_CommunicationMedium();
        return result;
    }

    ::testing::AssertionResult Read(Bytes& sysAttr, std::vector<Bytes>& programs)
    {
        auto result = ReadSteps(sysAttr, programs);
        m_comm.Free_CommunicationMedium();
        return result;
    }

private:
    // The opening of every transfer and read: detect the unit, then make sure it is a DRAXO.
    ::testing::AssertionResult ConnectToDraxo()
    {
        Bytes info;
        if (auto r = DetectDeviceType(); !r)
            return r;
        // Asked a second time because behind a master the first answer, 'S', is the master's own.
        // This request goes wrapped and brings the answer of the unit behind it. On a direct link
        // the second answer is a repeat of the first.
        if (auto r = GetInfo(info); !r)
            return r;
        if (info[0] != 'p')
            return ::testing::AssertionFailure() << "device connected is not DRAXO";
        return ::testing::AssertionSuccess();
    }

    ::testing::AssertionResult TransferSteps(const Bytes& sysAttr,
                                             const std::vector<SEncoded>& programs)
    {
        if (auto r = ConnectToDraxo(); !r)
            return r;
        // The order is clear, load start (0x00), attributes, all program blocks, load end (0x02).
        // The first request that fails ends the transfer, without a load end being sent.
        if (std::uint32_t st = Request(MSG_CLEAR_MEMORY))
            return ::testing::AssertionFailure() << "clear status " << st;
        if (std::uint32_t st = Request(MSG_LOAD_MEMORY, {0x00}))
            return ::testing::AssertionFailure() << "load start status " << st;
        // The size travels in a single byte, so the image may have 255 bytes at most; the 108-byte
        // image gives 0x6C.
        Bytes attributes{0x00, 0x03, static_cast<std::uint8_t>(sysAttr.size())};
        attributes.insert(attributes.end(), sysAttr.begin(), sysAttr.end());
        if (std::uint32_t st = Request(MSG_WRITE_SYSATTR, attributes))
            return ::testing::AssertionFailure() << "system attributes status " << st;
        for (std::size_t p = 0; p < programs.size(); ++p)
            for (const auto& block : programs[p].blocks)
                if (std::uint32_t st = Request(MSG_WRITE_PROGRAM, block))
                    return ::testing::AssertionFailure()
                           << "program " << p << " block " << int(block[0]) << " status " << st;
        if (std::uint32_t st = Request(MSG_LOAD_MEMORY, {0x02}))
            return ::testing::AssertionFailure() << "load end status " << st;
        return ::testing::AssertionSuccess();
    }

    // One program, block by block: sequence from 0, the selector echoed, flags 2 or 3 end it.
    ::testing::AssertionResult ReadProgram(bool first, Bytes& image)
    {
        image.clear();
        // The selector does not carry a program number: 0x0000 asks for the first program and
        // 0xFFFF for each one after it. The programs therefore have to be read in order, from the
        // first to the last.
        const std::uint16_t selector = first ? 0x0000 : 0xFFFF;
        std::uint8_t seq = 0, flags = 1;
        for (;;)
        {
            Bytes reply;
            const Bytes ask{seq, flags, static_cast<std::uint8_t>(selector >> 8),
                            static_cast<std::uint8_t>(selector)};
            if (std::uint32_t st = Request(MSG_READ_PROGRAM, ask, &reply))
                return ::testing::AssertionFailure() << "program read status " << st;
            if (reply.size() < 5)
                return ::testing::AssertionFailure() << "program block of " << reply.size();
            if (reply[0] != seq)
                return ::testing::AssertionFailure() << "sequence does not match";
            if ((reply[2] << 8 | reply[3]) != selector)
                return ::testing::AssertionFailure() << "program number does not match";
            // The first five bytes of a reply are its header; what follows belongs to the image,
            // so the joined pieces include the length and the checksum.
            image.insert(image.end(), reply.begin() + 5, reply.end());
            ++seq;
            // Flag 1 marks the opening request of a program; the requests for its further blocks
            // carry 0.
            flags = 0;
            if (reply[1] == 2 || reply[1] == 3)
                return ::testing::AssertionSuccess();
            if (image.size() > 128 * 1024)
                return ::testing::AssertionFailure() << "program does not end";
        }
    }

    ::testing::AssertionResult ReadSteps(Bytes& sysAttr, std::vector<Bytes>& programs)
    {
        if (auto r = ConnectToDraxo(); !r)
            return r;
        Bytes reply;
        if (std::uint32_t st = Request(MSG_READ_SYSATTR, {0x00, 0x01}, &reply))
            return ::testing::AssertionFailure() << "system attributes status " << st;
        if (reply.size() < 3)
            return ::testing::AssertionFailure() << "system attributes of " << reply.size();
        // Drops the three bytes in front of the image, the same number TransferSteps puts before
        // it.
        sysAttr.assign(reply.begin() + 3, reply.end());
        if (sysAttr.size() < 69)
            return ::testing::AssertionFailure() << "image of " << sysAttr.size() << " bytes";
        // The image just read decides how many programs are asked for: bytes 00 06 lead to six
        // calls of ReadProgram. The size check above makes both bytes present.
        const std::size_t count = std::size_t(sysAttr[67]) << 8 | sysAttr[68];
        programs.clear();
        for (std::size_t i = 0; i < count; ++i)
        {
            Bytes image;
            if (auto r = ReadProgram(i == 0, image); !r)
                return r << " (program " << i << ")";
            programs.push_back(image);
        }
        return ::testing::AssertionSuccess();
    }

    const CSimProcess& m_sim;
    EMedium m_medium;
    CSerialComm m_comm;
};

std::string Hex2(unsigned v)
{
    // Masking to one byte keeps the text at two digits plus the terminator, and lets callers pass
    // a shifted address without masking it.
    char b[4];
    std::snprintf(b, sizeof b, "%02X", v & 0xFF);
    return b;
}

// An S2 firmware file of 32-byte records from the base address; bytes 8 and 9 name the revision.
Bytes WriteFirmware(const std::string& path, std::size_t size, char letter, std::uint8_t number)
{
    // The size must be at least 10, as bytes 8 and 9 are overwritten. The returned image is what
    // the device should end up with.
    Bytes image;
    for (std::size_t i = 0; i < size; ++i)
        image.push_back(static_cast<std::uint8_t>(i * 31 + 5));
    image[8] = static_cast<std::uint8_t>(letter);
    image[9] = number;
    std::ofstream out(path);
    for (std::size_t at = 0; at < size; at += 32)
    {
        const std::uint32_t addr = 0x20000 + static_cast<std::uint32_t>(at);
        const std::size_t n = std::min<std::size_t>(32, size - at);
        // The record's count byte covers three address bytes, the data and the checksum, hence n +
        // 4. The first record has count 0x24 and address 02 00 00, so its sum starts at 0x26
        // before the data is added.
        unsigned sum =
            static_cast<unsigned>(n + 4) + (addr >> 16) + ((addr >> 8) & 0xFF) + (addr & 0xFF);
        std::string line = "S2" + Hex2(static_cast<unsigned>(n + 4)) + Hex2(addr >> 16) +
                           Hex2(addr >> 8) + Hex2(addr);
        for (std::size_t i = 0; i < n; ++i)
        {
            line += Hex2(image[at + i]);
            sum += image[at + i];
        }
        // An S-record checksum is the ones' complement of the sum's low byte, which Hex2 cuts out.
        out << line << Hex2(~sum) << "\n";
    }
    out << "S804000000FB\n";
    return image;
}

// Programs that exercise the block rules: several programs of one block in a row (their first
// read requests are identical), one across many write and read blocks, compensation and wide
// values.
std::vector<SEncoded> Programs()
{
    return {
        Encode({1, "abc", {}, 0, false}),
        Encode({2, "one", {}, 3, false}),
        Encode({3, "Long program name here", {0, 5, 15}, 300, false}),
        Encode({40, "t", {}, 1, false}),
        Encode({41, "wide", {2}, 40, true}),
        Encode({42, "u", {}, 0, false}),
    };
}

// One way of attaching the device. The group and unit are where the program side starts and must
// agree with --address in args; throughMaster is the expected result of detection, not a setting.
struct SSetup
{
    const char* name;
    std::vector<std::string> args;
    std::uint8_t group;
    std::uint16_t unit;
    bool throughMaster;
};

class Sequences : public ::testing::TestWithParam<std::tuple<EMedium, SSetup>>
{
protected:
    // Has to run before Program(), which dereferences m_sim. The extra arguments come after those
    // of the setup.
    CSimProcess& Start(std::vector<std::string> extra = {})
    {
        auto args = std::get<1>(GetParam()).args;
        args.insert(args.end(), extra.begin(), extra.end());
        m_sim = std::make_unique<CSimProcess>(args);
        return *m_sim;
    }
    std::unique_ptr<CProgramSide> Program()
    {
        auto side = std::make_unique<CProgramSide>(*m_sim, std::get<0>(GetParam()));
        side->group = std::get<1>(GetParam()).group;
        side->unit = std::get<1>(GetParam()).unit;
        return side;
    }
    bool ExpectMaster() const { return std::get<1>(GetParam()).throughMaster; }

    // Owned by the fixture, so it outlives the program sides that the tests hold as locals and
    // that refer to it.
    std::unique_ptr<CSimProcess> m_sim;
};

} // namespace

TEST_P(Sequences, TransferThenReadGivesTheProjectBack)
{
    ASSERT_TRUE(Start().IsRunning()) << m_sim->Error();
    const auto programs = Programs();
    const Bytes sysAttr = SystemAttributes(programs.size());
    auto side = Program();
    ASSERT_TRUE(side->Transfer(sysAttr, programs));
    EXPECT_EQ(side->ThroughMaster(), ExpectMaster());

    // A fresh program side with its own link and detection, so nothing remembered from the
    // transfer can help the read.
    auto reader = Program();
    Bytes readAttr;
    std::vector<Bytes> read;
    ASSERT_TRUE(reader->Read(readAttr, read));
    EXPECT_EQ(readAttr, sysAttr);
    ASSERT_EQ(read.size(), programs.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], programs[i].image) << "program " << i;

    // A transfer of an empty project leaves the device with no programs to read.
    ASSERT_TRUE(side->Transfer(SystemAttributes(0), {}));
    ASSERT_TRUE(reader->Read(readAttr, read));
    EXPECT_EQ(readAttr, SystemAttributes(0));
    EXPECT_TRUE(read.empty());
}

TEST_P(Sequences, LostAndDamagedRepliesAreRetriedWithoutHarm)
{
    // The first write block's and the first read block's replies are lost, a system-attributes
    // reply arrives damaged: the library's retries must neither store nor skip anything twice.
    ASSERT_TRUE(Start({"--fault", "drop:35:1", "--fault", "drop:36:1", "--fault", "badcrc:33:1",
                       "--fault", "drop:34:1"})
                    .IsRunning())
        << m_sim->Error();
    const auto programs = Programs();
    auto side = Program();
    side->Comm().SetTickMs(20); // 1.1 s an attempt: a local simulator answers long before
    ASSERT_TRUE(side->Transfer(SystemAttributes(programs.size()), programs));
    Bytes readAttr;
    std::vector<Bytes> read;
    ASSERT_TRUE(side->Read(readAttr, read));
    // A block stored or read twice would lengthen an image and a skipped one would shorten it, so
    // the count and the byte-for-byte comparison reveal both.
    ASSERT_EQ(read.size(), programs.size());
    for (std::size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(read[i], programs[i].image) << "program " << i;
}

TEST_P(Sequences, InformationClearAutoZeroAndMonitor)
{
    ASSERT_TRUE(Start({"--exec-rev", "B.7", "--io-position", "-2", "--io-inputs", "0x05",
                       "--io-outputs", "0x80000001", "--io-step", "5"})
                    .IsRunning())
        << m_sim->Error();
    auto side = Program();
    Bytes info;
    ASSERT_TRUE(side->DetectDeviceType());
    EXPECT_EQ(side->ThroughMaster(), ExpectMaster());
    ASSERT_TRUE(side->GetInfo(info));
    EXPECT_EQ(info[0], 'p');
    EXPECT_EQ(info[3], 'B');
    EXPECT_EQ(info[4], 7);
    // These numbers have their low byte first, unlike those in the programs and the I/O status:
    // 512 arrives as 00 02 00 00.
    EXPECT_EQ(info[5] | info[6] << 8 | info[7] << 16 | info[8] << 24, 512);
    EXPECT_EQ(info[9] | info[10] << 8 | info[11] << 16 | info[12] << 24, 128);
    EXPECT_NE(info[16], 0) << "running the firmware";

    // Gives the clear below a program to remove; without it an empty read would prove nothing.
    ASSERT_TRUE(side->Transfer(SystemAttributes(1), {Encode({1, "abc", {}, 2, false})}));
    ASSERT_TRUE(side->DetectDeviceType());
    EXPECT_EQ(side->Request(MSG_CLEAR_MEMORY), COMM_OK);
    Bytes readAttr;
    std::vector<Bytes> read;
    ASSERT_TRUE(side->Read(readAttr, read));
    EXPECT_EQ(readAttr.size(), 108u);
    EXPECT_TRUE(read.empty()) << "a cleared device announces no programs";

    // The monitor reads back to back, preparing the medium for every read.
    ASSERT_TRUE(side->DetectDeviceType());
    std::int32_t last = 0;
    for (int i = 0; i < 5; ++i)
    {
        Bytes status;
        ASSERT_EQ(side->Request(MSG_READ_IO_STATUS, {}, &status), COMM_OK);
        ASSERT_EQ(status.size(), 17u);
        // The top byte is widened to unsigned before the shift, so a negative position such as -2
        // (FF FF FF FE) does not overflow an int.
        const auto position = static_cast<std::int32_t>(
            std::uint32_t(status[4]) << 24 | status[5] << 16 | status[6] << 8 | status[7]);
        // The first read just sets the starting point; each later one must be exactly one
        // --io-step further.
        if (i > 0)
        {
            EXPECT_EQ(position, last + 5) << "the shaft moves between reads";
        }
        last = position;
        EXPECT_EQ(status[8], 0x05);
        EXPECT_EQ(Bytes(status.begin() + 9, status.begin() + 13), (Bytes{0x80, 0, 0, 1}));
    }

    ASSERT_TRUE(side->DetectDeviceType());
    Bytes zero;
    ASSERT_EQ(side->Request(MSG_AUTO_ZERO, {}, &zero), COMM_OK);
    ASSERT_EQ(zero.size(), 4u);
    const auto offset = static_cast<std::int32_t>(std::uint32_t(zero[0]) << 24 | zero[1] << 16 |
                                                  zero[2] << 8 | zero[3]);
    Bytes status;
    ASSERT_EQ(side->Request(MSG_READ_IO_STATUS, {}, &status), COMM_OK);
    // The offset returned by the auto-zero must also appear in the last four bytes of the I/O
    // status.
    EXPECT_EQ(static_cast<std::int32_t>(std::uint32_t(status[13]) << 24 | status[14] << 16 |
                                        status[15] << 8 | status[16]),
              offset);
}

TEST_P(Sequences, FirmwareUpgradeOnlyWhenAttachedDirectly)
{
    zorve::test::CTempDir dir;
    ASSERT_TRUE(Start({"--firmware-out", dir.File("fw.bin")}).IsRunning()) << m_sim->Error();
    auto side = Program();
    Bytes info;
    ASSERT_TRUE(side->DetectDeviceType());
    ASSERT_TRUE(side->GetInfo(info));
    if (side->ThroughMaster())
        return; // the program refuses the upgrade without sending anything
    // 1000 bytes are no multiple of 32, so the file ends with a short record of 8 data bytes after
    // 31 full ones.
    const Bytes image = WriteFirmware(dir.File("fw.hex"), 1000, 'C', 3);
    // The boot code has to be running before the upload, and the firmware is started again
    // afterwards; the information read below then shows the revision from bytes 8 and 9 of the new
    // image.
    ASSERT_EQ(side->Request(MSG_EXECUTE_BOOT), COMM_OK);
    EXPECT_EQ(side->Comm().UploadDriverExecToPanel(dir.File("fw.hex"), nullptr, false), COMM_OK);
    ASSERT_EQ(side->Request(MSG_EXECUTE_EXEC), COMM_OK);
    std::ifstream in(dir.File("fw.bin"), std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), image);

    ASSERT_TRUE(side->DetectDeviceType());
    ASSERT_TRUE(side->GetInfo(info));
    EXPECT_EQ(info[3], 'C');
    EXPECT_EQ(info[4], 3);
    EXPECT_NE(info[16], 0) << "running the new firmware";
}

namespace
{

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it must stay
// in the namespace of its type.
void PrintTo(EMedium m, std::ostream* os)
{
    *os << (m == EMedium::Pty ? "pty" : "tcp");
}

void PrintTo(const SSetup& s, std::ostream* os)
{
    *os << s.name;
}

} // namespace

// Two media times three setups run each test six times.
INSTANTIATE_TEST_SUITE_P(
    Both, Sequences,
    ::testing::Combine(
        ::testing::Values(EMedium::Pty, EMedium::Tcp),
        ::testing::Values(SSetup{"Direct", {}, 1, 1, false},
                          // A unit with an address of its own: after detection it is addressed 1,1.
                          SSetup{"DirectWithOwnAddress", {"--address", "3,258"}, 3, 258, false},
                          SSetup{"Master", {"--master", "--address", "2,5"}, 2, 5, true})),
    [](const auto& p)
    {
        // GoogleTest needs unique names made of letters, digits and underscores, such as
        // Pty_Master; a new setup's name has to keep to that.
        return std::string(std::get<0>(p.param) == EMedium::Pty ? "Pty_" : "Tcp_") +
               std::get<1>(p.param).name;
    });
