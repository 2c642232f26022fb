/*
 * Drives a CSimDevice with complete request frames and checks its replies and the memory it keeps.
 * Send builds a CRC-16 frame, passes it to Serve in raw and parsed form, and parses the reply, so
 * tests see the code, the data and the raw bytes. ProgramImage makes a program image,
 * ProgramBlocks cuts it into write requests, and ReadProgram joins read replies into an image
 * again. Programs are written after StartLoad. Tests that change the options do so before Restart,
 * which replaces the device and its memory.
 */
#include "Codes.h"
#include "SimDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "TempDir.h"

using namespace draxosim;

namespace
{

struct SSetpoint
{
    std::uint8_t channel;
    std::uint16_t on, off;
};

// A program's device image with 16-bit values and no speed compensation.
Bytes ProgramImage(std::uint16_t number, const std::string& name, std::size_t setpoints)
{
    // Bytes 2 and 3 stay zero until the total length is known. Byte 5 plus 7 is the length of the
    // head up to and including the setpoint count: "abc" gives 13, so the head takes 20 bytes.
    Bytes image{0, 0, 0, 0, 0, static_cast<std::uint8_t>(9 + name.size() + 1)};
    image.push_back(static_cast<std::uint8_t>(number >> 8));
    image.push_back(static_cast<std::uint8_t>(number));
    image.insert(image.end(), {0, 0, 0x01, 0x68});
    image.insert(image.end(), name.begin(), name.end());
    image.insert(image.end(), {0, 0, 0});
    image.push_back(static_cast<std::uint8_t>(setpoints >> 8));
    image.push_back(static_cast<std::uint8_t>(setpoints));
    // Each entry takes 6 bytes. The second byte runs from 1 to 32 and starts over, while the two
    // 16-bit values are i and i + 1 with only their low bytes filled.
    for (std::size_t i = 0; i < setpoints; ++i)
        image.insert(image.end(),
                     {1, static_cast<std::uint8_t>(i % 32 + 1), 0, static_cast<std::uint8_t>(i), 0,
                      static_cast<std::uint8_t>(i + 1)});
    // The length includes the two checksum bytes still to come. It must be in place before the CRC
    // is taken, because the CRC covers it. "abc" without setpoints gives 22.
    const std::size_t total = image.size() + 2;
    image[2] = static_cast<std::uint8_t>(total >> 8);
    image[3] = static_cast<std::uint8_t>(total);
    const std::uint16_t crc = Crc16(image.data(), image.size());
    image.push_back(static_cast<std::uint8_t>(crc >> 8));
    image.push_back(static_cast<std::uint8_t>(crc));
    return image;
}

// Cuts an image (6-byte setpoint entries) into program-write blocks of at most 32 setpoints.
std::vector<Bytes> ProgramBlocks(const Bytes& image)
{
    // The last two bytes of the head hold the setpoint count, high byte first.
    const std::size_t headEnd = std::size_t(image[5]) + 7;
    const std::size_t count = std::size_t(image[headEnd - 2]) << 8 | image[headEnd - 1];
    std::vector<Bytes> blocks;
    std::size_t at = 0, done = 0;
    std::uint8_t seq = 0;
    // The body runs at least once, so a program without setpoints still gives one block, marked
    // both first and last (flags 3). With 200 setpoints there are seven blocks: six of 32 and one
    // of 8.
    do
    {
        const std::size_t take = std::min<std::size_t>(32, count - done);
        // The first block carries the whole head in front of its setpoints; later blocks carry
        // setpoints from where the previous one ended.
        const std::size_t end = (at == 0 ? headEnd : at) + take * 6;
        const bool last = done + take == count;
        // Block head: sequence number, flags (1 for first, 2 for last) and the number of setpoints
        // in this block.
        Bytes block{seq++, static_cast<std::uint8_t>((at == 0 ? 1 : 0) | (last ? 2 : 0)),
                    static_cast<std::uint8_t>(take)};
        // The last block runs to the end of the image and so takes the checksum along, which the
        // setpoint count does not include.
        block.insert(block.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
                     image.begin() + static_cast<std::ptrdiff_t>(last ? image.size() : end));
        blocks.push_back(block);
        at = end;
        done += take;
    } while (done < count);
    return blocks;
}

class SimDeviceTest : public ::testing::Test
{
protected:
    struct SReply
    {
        std::uint8_t code = 0;
        Bytes data;
        Bytes raw;
        Bytes request;
        // An error reply has code 0 and two data bytes, the refused request's code and the error.
        // The result 0 can also mean an error reply with error 0, so such a case must be checked
        // through code and data.
        std::uint8_t Error() const { return code == 0 && data.size() == 2 ? data[1] : 0; }
    };

    void SetUp() override { Restart(); }
    // Builds a new device from the current options, with empty memory unless some is passed in.
    void Restart(SDeviceMemory memory = {})
    {
        device = std::make_unique<CSimDevice>(options, std::move(memory));
    }

    SReply Send(std::uint8_t code, const Bytes& data = {})
    {
        SReply reply;
        reply.request = BuildFrame(EChecksum::Crc16, 0x1001, code, data);
        SFrame request;
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_EQ(ParseFrame(EChecksum::Crc16, reply.request.data(), reply.request.size(), request),
                  EParse::Ok);
        std::string note;
        reply.raw = device->Serve(reply.request, request, options.faults, note);
        SFrame parsed;
        EXPECT_EQ(ParseFrame(EChecksum::Crc16, reply.raw.data(), reply.raw.size(), parsed),
                  EParse::Ok);
        reply.code = parsed.byCode;
        reply.data = parsed.data;
        return reply;
    }

    // A failed ASSERT leaves only this helper; the calling test goes on.
    void StartLoad()
    {
        ASSERT_EQ(Send(kMsgClearMemory).code, kMsgClearMemory);
        ASSERT_EQ(Send(kMsgLoadMemory, {0}).code, kMsgLoadMemory);
    }

    // Sends the blocks in order and stops at the first refusal. StartLoad must have run before.
    void WriteProgram(const Bytes& image)
    {
        for (const auto& block : ProgramBlocks(image))
        {
            auto reply = Send(kMsgWriteProgram, block);
            ASSERT_EQ(reply.code, kMsgWriteProgram) << "error " << int(reply.Error());
        }
    }

    // Reads one program as the host does; every reply must fit a master's wrapping.
    Bytes ReadProgram(bool first)
    {
        Bytes image;
        std::uint8_t seq = 0, flags = 1;
        // Selector 0000 reads from the first program and FFFF moves on to the next one. All blocks
        // of one program use the same selector.
        const std::uint8_t sel = first ? 0x00 : 0xFF;
        for (;;)
        {
            auto reply = Send(kMsgReadProgram, {seq, flags, sel, sel});
            EXPECT_EQ(reply.code, kMsgReadProgram) << "error " << int(reply.Error());
            // An empty image makes the caller's comparison fail and ends a loop that would
            // otherwise wait for the last flag.
            if (reply.code != kMsgReadProgram)
                return {};
            EXPECT_LE(reply.raw.size() + 7, 255u);
            EXPECT_EQ(reply.data[0], seq);
            EXPECT_EQ(reply.data[2], sel);
            // The image bytes follow a five-byte block head.
            image.insert(image.end(), reply.data.begin() + 5, reply.data.end());
            if (reply.data[1] & kFlagLast)
                return image;
            ++seq;
            flags = 0;
        }
    }

    SOptions options;
    std::unique_ptr<CSimDevice> device;
};

} // namespace

TEST_F(SimDeviceTest, AcknowledgementsNeverRepeatTheRequest)
{
    // Block head in front of the attributes: sequence 0, flags 3 for first and last in one, and
    // 0x6C for 108 bytes.
    Bytes sysAttr{0x00, 0x03, 0x6C};
    Bytes image = DefaultSysAttrImage();
    sysAttr.insert(sysAttr.end(), image.begin(), image.end());
    Bytes block{0, 3, 0};
    Bytes program = ProgramImage(1, "abc", 0);
    block.insert(block.end(), program.begin(), program.end());

    // The order matters, since the device keeps its state between the requests: both writes must
    // come between the load requests with 0 and 2.
    const std::pair<std::uint8_t, Bytes> requests[] = {
        {kMsgClearMemory, {}},     {kMsgLoadMemory, {0}}, {kMsgWriteSysAttr, sysAttr},
        {kMsgWriteProgram, block}, {kMsgLoadMemory, {2}}, {kMsgExecuteBoot, {}},
        {kMsgExecuteExec, {}},     {kMsgReboot, {}},
    };
    for (const auto& [code, data] : requests)
    {
        SCOPED_TRACE(int(code));
        auto reply = Send(code, data);
        EXPECT_EQ(reply.code, code) << "error " << int(reply.Error());
        // Requests such as kMsgClearMemory carry no data, so a data byte in the reply is what sets
        // it apart from an echo.
        EXPECT_GE(reply.data.size(), 1u);
        EXPECT_NE(reply.raw, reply.request);
    }
}

TEST_F(SimDeviceTest, ProgramsWrittenInBlocksReadBackWhole)
{
    // One tiny program, one across several write and read blocks, one more tiny one: the two
    // tiny reads with selector FFFF are identical requests and must still give different programs.
    const Bytes a = ProgramImage(1, "abc", 0);
    // 200 setpoints with this name make 29 + 1200 + 2 = 1231 bytes, sent in seven write blocks.
    const Bytes b = ProgramImage(7, "long program", 200);
    const Bytes c = ProgramImage(9, "xyz", 1);
    const Bytes d = ProgramImage(10, "xy", 2);
    StartLoad();
    for (const Bytes* image : {&a, &b, &c, &d})
        WriteProgram(*image);
    EXPECT_EQ(Send(kMsgLoadMemory, {2}).code, kMsgLoadMemory);

    EXPECT_EQ(ReadProgram(true), a);
    EXPECT_EQ(ReadProgram(false), b);
    EXPECT_EQ(ReadProgram(false), c);
    EXPECT_EQ(ReadProgram(false), d);
    // The fourth program was the last, so asking for another one is an error rather than a wrap to
    // the first.
    EXPECT_EQ(Send(kMsgReadProgram, {0, 1, 0xFF, 0xFF}).Error(), kErrInvalidDataByte);
    // Reading starts over with selector 0000.
    EXPECT_EQ(ReadProgram(true), a);
}

TEST_F(SimDeviceTest, BadProgramsAreRefused)
{
    struct Case
    {
        const char* what;
        std::uint32_t userMemoryKb;
        bool loadStarted;
        void (*damage)(std::vector<Bytes>& blocks);
        std::uint8_t error;
    };
    // The damage functions see the finished blocks. Index 3 + 3 skips the block head to reach the
    // low byte of the image's length. The "memory" case leaves the blocks intact: 1222 bytes
    // simply do not fit into 1 KB.
    const Case cases[] = {
        {"checksum", 128, true, [](auto& b) { b.back().back() ^= 1; }, kErrInvalidLoadFormat},
        {"length field", 128, true, [](auto& b) { b.front()[3 + 3] += 1; }, kErrInvalidLoadFormat},
        {"setpoint count", 128, true, [](auto& b) { b.back()[2] += 1; }, kErrInvalidLoadFormat},
        {"sequence", 128, true, [](auto& b) { b.back()[0] += 1; }, kErrInvalidMessageNumber},
        {"no load start", 128, false, [](auto&) {}, kErrStartLoadNotRequested},
        {"memory", 1, true, [](auto&) {}, kErrInsufficientMemory},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        options.info.dwUserMemoryKb = c.userMemoryKb;
        // A new device takes up the changed memory size and holds nothing from the previous case.
        Restart();
        if (c.loadStarted)
            StartLoad();
        auto blocks = ProgramBlocks(ProgramImage(3, "abc", 200));
        c.damage(blocks);
        std::uint8_t error = 0;
        // Stops at the first error, as the damage may lie in the last block and the ones before it
        // are then accepted.
        for (const auto& block : blocks)
            if ((error = Send(kMsgWriteProgram, block).Error()) != 0)
                break;
        EXPECT_EQ(error, c.error);
        // Blocks accepted before the refusal must not leave a partial program behind.
        EXPECT_TRUE(device->Memory().programs.empty());
    }
}

TEST_F(SimDeviceTest, ARetriedRequestGetsTheSameReplyWithoutBeingServedTwice)
{
    const Bytes image = ProgramImage(5, "retry", 100);
    StartLoad();
    auto blocks = ProgramBlocks(image);
    // 100 setpoints make four blocks, so first, middle and last blocks are all retried.
    ASSERT_GE(blocks.size(), 3u);
    for (const auto& block : blocks)
    {
        auto first = Send(kMsgWriteProgram, block);
        // Taking the repeat as a new block would break the sequence or store the setpoints twice;
        // the device must give its earlier reply again.
        auto again = Send(kMsgWriteProgram, block);
        EXPECT_EQ(again.raw, first.raw);
    }
    ASSERT_EQ(device->Memory().programs.size(), 1u);
    EXPECT_EQ(device->Memory().programs[0], image);

    auto block0 = Send(kMsgReadProgram, {0, 1, 0, 0});
    auto repeat = Send(kMsgReadProgram, {0, 1, 0, 0});
    EXPECT_EQ(repeat.raw, block0.raw);
    auto block1 = Send(kMsgReadProgram, {1, 0, 0, 0});
    ASSERT_EQ(block1.code, kMsgReadProgram);
    EXPECT_EQ(block1.data[0], 1);
    // The second block starts at kReadBlockSize, which shows that the repeated read did not move
    // the position on.
    EXPECT_TRUE(
        std::equal(block1.data.begin() + 5, block1.data.end(), image.begin() + kReadBlockSize));
}

TEST_F(SimDeviceTest, FirmwareUploadNeedsTheBootLoaderAndEvenBlocks)
{
    zorve::test::CTempDir dir;
    options.strFirmwareOut = dir.File("fw.bin");
    Restart();
    // The device starts outside the boot loader, where firmware data is refused. Once
    // kMsgExecuteBoot is served, the attribute write below is refused instead.
    EXPECT_EQ(Send(kMsgFirmwareData, {1, 1, 2, 0xAB, 0xCD}).Error(), kErrFunctionProtected);
    ASSERT_EQ(Send(kMsgExecuteBoot).code, kMsgExecuteBoot);
    EXPECT_EQ(Send(kMsgWriteSysAttr, {0, 3, 0}).Error(), kErrFunctionProtected);
    // Byte 16 is 0 in the boot loader and 1 again after kMsgExecuteExec, as checked at the end.
    EXPECT_EQ(device->InfoRecord('p')[16], 0);

    // 300 blocks: the sequence runs 1 .. 255, 0, 1 ...; bytes 8 and 9 name revision C.4.
    Bytes sent;
    std::uint8_t seq = 1;
    for (int i = 0; i < 300; ++i, ++seq)
    {
        Bytes block{seq, static_cast<std::uint8_t>(i == 0 ? 1 : i == 299 ? 2 : 0), 240};
        // The pattern shifts by 7 from block to block, so neighbouring blocks differ and a lost or
        // swapped one shows in the file.
        for (int k = 0; k < 240; ++k)
            block.push_back(static_cast<std::uint8_t>(i * 7 + k));
        if (i == 0)
        {
            // Index 3 skips the block head. The revision must be set before the block is added to
            // sent, or the file comparison would fail.
            block[3 + 8] = 'C';
            block[3 + 9] = 4;
        }
        sent.insert(sent.end(), block.begin() + 3, block.end());
        auto reply = Send(kMsgFirmwareData, block);
        ASSERT_EQ(reply.code, kMsgFirmwareData) << "block " << i << " error " << int(reply.Error());
    }
    std::ifstream in(options.strFirmwareOut, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    Bytes written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, sent);

    ASSERT_EQ(Send(kMsgExecuteExec).code, kMsgExecuteExec);
    Bytes info = device->InfoRecord('p');
    EXPECT_EQ(info[3], 'C');
    EXPECT_EQ(info[4], 4);
    EXPECT_EQ(info[16], 1);

    // An odd block is refused: the flash takes 16-bit words.
    ASSERT_EQ(Send(kMsgExecuteBoot).code, kMsgExecuteBoot);
    EXPECT_EQ(Send(kMsgFirmwareData, {1, 3, 3, 1, 2, 3}).Error(), kErrInvalidLoadFormat);
}

TEST_F(SimDeviceTest, IoStatusMovesAndAutoZeroTakesThePosition)
{
    options.io.nPosition = -2;
    options.io.dwOutputs = 0x80000001;
    options.io.byInputs = 0x05;
    options.io.nStep = 10;
    Restart();
    auto status = Send(kMsgReadIoStatus);
    ASSERT_EQ(status.data.size(), 17u);
    // Position -2 as a 32-bit two's complement value, high byte first.
    EXPECT_EQ(Bytes(status.data.begin() + 4, status.data.begin() + 8),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFE}));
    EXPECT_EQ(status.data[8], 0x05);
    EXPECT_EQ(Bytes(status.data.begin() + 9, status.data.begin() + 13),
              (Bytes{0x80, 0x00, 0x00, 0x01}));
    // Two reads in a row are both served: the second sees the shaft moved on.
    auto next = Send(kMsgReadIoStatus);
    // Low byte of the position: -2 plus the step of 10 is 8.
    EXPECT_EQ(next.data[7], 0x08);

    auto zero = Send(kMsgAutoZero);
    // The shaft moved one more step before this request was answered, so the position taken is 8 +
    // 10 = 18, or 0x12. The next status carries it in its last byte.
    EXPECT_EQ(zero.data, (Bytes{0x00, 0x00, 0x00, 0x12}));
    EXPECT_EQ(Send(kMsgReadIoStatus).data[16], 0x12);
    EXPECT_EQ(device->Memory().nZeroOffset, 18);

    // Any speed other than zero counts as motion here, so taking the position is refused.
    options.io.wRpm = 100;
    Restart();
    EXPECT_EQ(Send(kMsgAutoZero).Error(), kErrNotDuringMotion);
}

TEST_F(SimDeviceTest, InjectedErrorsAndSequenceFaults)
{
    std::string reason;
    // The fields are the request code, the error to return and how many replies it applies to.
    options.faults.Add(*ParseFault("error:11:22:1", reason));
    options.faults.Add(*ParseFault("error:18:0", reason));
    options.faults.Add(*ParseFault("badseq:36:1", reason));
    Restart();
    EXPECT_EQ(Send(kMsgClearMemory).Error(), 22);
    EXPECT_EQ(Send(kMsgClearMemory).Error(), 22); // a retry: the same reply
    // Another request in between keeps the next kMsgClearMemory from being taken for a retry.
    EXPECT_EQ(Send(kMsgLoadMemory, {0}).code, kMsgLoadMemory);
    EXPECT_EQ(Send(kMsgClearMemory).code, kMsgClearMemory); // the count is used up
    auto info = Send(kMsgGetInfo);
    // Error 0 cannot be told from success through Error(), hence the look at code and data.
    EXPECT_EQ(info.code, 0);
    EXPECT_EQ(info.data, (Bytes{kMsgGetInfo, 0}));

    StartLoad();
    WriteProgram(ProgramImage(1, "abc", 0));
    // Sequence 0 was asked for, and the fault makes the reply carry 1.
    EXPECT_EQ(Send(kMsgReadProgram, {0, 1, 0, 0}).data[0], 1);
    EXPECT_EQ(Send(kMsgReadProgram, {0, 1, 0, 0}).data[0], 1); // a retry: the same reply
    EXPECT_EQ(Send(kMsgLoadMemory, {2}).code, kMsgLoadMemory);
    EXPECT_EQ(Send(kMsgReadProgram, {0, 1, 0, 0}).data[0], 0);
}

TEST_F(SimDeviceTest, ShortRepliesFallOneByteShortOfWhatTheHostNeeds)
{
    const std::pair<std::uint8_t, std::size_t> cases[] = {
        {kMsgGetInfo, 17},      {kMsgReadSysAttr, 110}, {kMsgReadProgram, 4},
        {kMsgReadIoStatus, 16}, {kMsgAutoZero, 3},      {kMsgExecuteBoot, 1},
    };
    for (const auto& [code, length] : cases)
    {
        SCOPED_TRACE(int(code));
        std::string reason;
        // The options outlive each case, so the faults of the previous one are dropped first.
        options.faults = CFaults();
        options.faults.Add(*ParseFault("short:" + std::to_string(code) + ":1", reason));
        Restart();
        StartLoad();
        WriteProgram(ProgramImage(1, "abc", 40));
        const Bytes data = code == kMsgReadSysAttr   ? Bytes{0, 1}
                           : code == kMsgReadProgram ? Bytes{0, 1, 0, 0}
                                                     : Bytes{};
        auto reply = Send(code, data);
        EXPECT_EQ(reply.code, code);
        EXPECT_EQ(reply.data.size(), length);
        // One reply only: the next request of that code is whole again (after another request,
        // since the same one again would be a retry and get the same reply).
        ASSERT_EQ(Send(kMsgGetInfo).code, kMsgGetInfo);
        if (code == kMsgReadProgram)
        {
            // The full length depends on the program here, so it only has to exceed the five-byte
            // block head.
            EXPECT_GT(Send(code, data).data.size(), 5u);
        }
        else if (code != kMsgExecuteBoot)
        {
            EXPECT_EQ(Send(code, data).data.size(), length + 1);
        }
    }
}

TEST_F(SimDeviceTest, ADeviceCanAnnounceProgramsItDoesNotHoldAndReadWithoutEnd)
{
    std::string reason;
    options.faults.Add(*ParseFault("overcount:2", reason));
    options.faults.Add(*ParseFault("nolast:36:3", reason));
    Restart();
    StartLoad();
    Bytes sysAttr{0x00, 0x03, 0x6C};
    Bytes image = DefaultSysAttrImage();
    // The count is stored high byte first, so this sets its low byte; the fault then adds 2 to
    // what is announced.
    image[kSysAttrProgramCount + 1] = 1;
    sysAttr.insert(sysAttr.end(), image.begin(), image.end());
    ASSERT_EQ(Send(kMsgWriteSysAttr, sysAttr).code, kMsgWriteSysAttr);
    const Bytes program = ProgramImage(4, "one", 2);
    WriteProgram(program);

    // One program stored, three announced.
    auto read = Send(kMsgReadSysAttr, {0, 1});
    ASSERT_EQ(read.data.size(), 3 + kSysAttrSize);
    EXPECT_EQ(read.data[3 + kSysAttrProgramCount] << 8 | read.data[3 + kSysAttrProgramCount + 1],
              3);
    EXPECT_EQ(device->Memory().sysAttr, image); // what was written stays as it was

    // The program fits one block, yet three blocks come without the last flag; the fourth, of
    // erased flash as well, ends it.
    std::uint8_t seq = 0;
    Bytes received;
    for (;; ++seq)
    {
        auto block = Send(kMsgReadProgram, {seq, std::uint8_t(seq == 0 ? 1 : 0), 0, 0});
        ASSERT_EQ(block.code, kMsgReadProgram) << "block " << int(seq);
        received.insert(received.end(), block.data.begin() + 5, block.data.end());
        if (block.data[1] & kFlagLast)
            break;
        // Ends the test should the last flag never come, instead of looping without end.
        ASSERT_LT(seq, 3);
    }
    EXPECT_EQ(seq, 3);
    EXPECT_EQ(Bytes(received.begin(), received.begin() + static_cast<long>(program.size())),
              program);
    // The program's 34 bytes come once, and the added blocks account for three full block sizes
    // more.
    EXPECT_EQ(received.size(), program.size() + 3 * kReadBlockSize);
    EXPECT_EQ(received.back(), 0xFF);
    // The announced second program is not there.
    EXPECT_EQ(Send(kMsgReadProgram, {0, 1, 0xFF, 0xFF}).Error(), kErrInvalidDataByte);
}
