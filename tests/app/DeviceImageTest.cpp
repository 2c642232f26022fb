// Program images: layout, checksum, cutting into program-write blocks, decoding.

#include "AppFixture.h"

#include "AppStrings.h"
#include "Crc16.h"
#include "DwellType.h"
#include "Program.h"
#include "ProgramList.h"
#include "RecordingBlockSink.h"
#include "TextUtil.h"

#include <cstring>

namespace
{
// Reference CRC-16/XMODEM, bit by bit, to check the device's byte-wise form against.
uint16_t BitwiseCrc(const ByteString& bytes)
{
    // Starting from 0 is part of the XMODEM variant, and it makes the checksum of no bytes 0.
    uint16_t crc = 0;
    for (uint8_t byte : bytes)
    {
        // The byte enters at the high end because bits are taken most significant first.
        crc ^= static_cast<uint16_t>(byte << 8);
        for (int bit = 0; bit < 8; ++bit)
        {
            // The top bit is tested before it is shifted out; if it was set, the polynomial 0x1021
            // is applied. The casts cut the result back to 16 bits, since the shift is done in
            // int.
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021)
                                 : static_cast<uint16_t>(crc << 1);
        }
    }
    return crc;
}

// Channels run from 1 to 32 and start again, while the on value keeps counting: set point 32 is
// channel 1 with on value 32. So no two on the same channel share an on value. EXPECT is used
// because ASSERT cannot return from a function that yields a value.
CProgram Program(uint32_t number, const std::string& name, int setPoints)
{
    CProgram program;
    EXPECT_TRUE(program.SetNumber(number));
    EXPECT_TRUE(program.SetName(name));
    for (int i = 0; i < setPoints; ++i)
    {
        EXPECT_TRUE(program.AddSetPoint(CSetPoint(1 + i % 32, static_cast<uint32_t>(i), 300)));
    }
    return program;
}

TEST(Crc16Test, MatchesTheCheckValueAndTheBitwiseForm)
{
    const char* check = "123456789";
    // 0x31C3 is the published XMODEM result for these nine digits, so the two implementations are
    // not merely compared with each other.
    EXPECT_EQ(Crc16(reinterpret_cast<const uint8_t*>(check), std::strlen(check)), 0x31C3);
    EXPECT_EQ(Crc16(nullptr, 0), 0);
    ByteString bytes;
    for (int i = 0; i < 300; ++i)
    {
        // Multiplying by the odd number 37 takes the byte through all 256 values before it
        // repeats. The check after each byte covers each length from 1 to 300.
        bytes.push_back(static_cast<uint8_t>(i * 37 + 11));
        ASSERT_EQ(Crc16(bytes.data(), bytes.size()), BitwiseCrc(bytes)) << i;
    }
}

TEST_F(AppFixture, ThreeCharacterProgramIsA22ByteImageInOneBlock)
{
    CProgram program = Program(0x0102, "abc", 0);
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    // Numbers are stored high byte first. The first four bytes are the full length, 0x16 = 22 with
    // checksum. Then come 0x0D, the header size 12 plus 1, the number 0x0102, and 0x0168 = 360 as
    // scale factor. The name starts at 12 with its closing 0, the compensation mask is at 16 and
    // the set point count at 18.
    const ByteString head = {0,    0,    0,   0x16, 0,   0x0D, 0x01, 0x02, 0, 0,
                             0x01, 0x68, 'a', 'b',  'c', 0,    0,    0,    0, 0};
    ASSERT_EQ(image.size(), 22u);
    EXPECT_EQ(ByteString(image.begin(), image.begin() + 20), head);
    // The checksum covers everything before itself and is appended high byte first.
    const uint16_t crc = BitwiseCrc(head);
    EXPECT_EQ(program.ComputeChecksum(), crc);
    EXPECT_EQ(image[20], crc >> 8);
    EXPECT_EQ(image[21], crc & 0xFF);

    CRecordingBlockSink sink;
    ASSERT_TRUE(program.SendImage(sink));
    ASSERT_EQ(sink.Blocks().size(), 1u);
    // Each block has three bytes of its own in front: sequence number, flags and number of set
    // points. The flags are 1 for the first block and 2 for the last, so a lone block carries 3.
    ByteString block = {0, 3, 0};
    block.insert(block.end(), image.begin(), image.end());
    EXPECT_EQ(sink.Blocks()[0], block);
}

TEST_F(AppFixture, CompensationAndSetPointEntriesInTheImage)
{
    CProgram program = Program(1, "abc", 0);
    program.SetSpeedComp(true, 0);
    program.SetSpeedComp(true, 3);
    ASSERT_TRUE(program.SetSpeedCompOn(-1, 0));
    ASSERT_TRUE(program.SetSpeedCompOff(4095, 0));
    ASSERT_TRUE(program.SetSpeedCompOn(-4095, 3));
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 6));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(7, 0x0102, 0x0304)));
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    ASSERT_EQ(image.size(), program.GetImageSize());
    EXPECT_EQ(image[5], program.GetHeaderSize() + 1);
    // The mask has one bit per output, so indexes 0 and 3 give 1 + 8 = 9, and only those outputs
    // have entries. Compensation is stored as sign and magnitude, not two's complement: -1 is
    // 0x8001 and -4095 is 0x8FFF. The set point is dwell type 3, channel 7, then on and off
    // values. Dwell types are indexed from 0, so index 6 belongs to channel 7.
    const ByteString tail = {0x00, 0x09,             // mask: outputs 1 and 4
                             0x80, 0x01, 0x0F, 0xFF, // output 1: -1, 4095
                             0x8F, 0xFF, 0x00, 0x00, // output 4: -4095, 0
                             0x00, 0x01,             // one setpoint
                             0x03, 0x07, 0x01, 0x02, 0x03, 0x04};
    EXPECT_EQ(ByteString(image.begin() + 16, image.end() - 2), tail);

    // The width is a setting of the project, not of the program, so the same program now encodes
    // differently: on and off take four bytes each, and an entry grows from 6 to 10 bytes.
    theApp.m_sysAttr.SetWideValues(1);
    ASSERT_TRUE(program.EncodeImage(image));
    EXPECT_EQ(image.size(), program.GetImageSize());
    EXPECT_EQ(ByteString(image.end() - 12, image.end() - 2),
              (ByteString{0x03, 0x07, 0, 0, 0x01, 0x02, 0, 0, 0x03, 0x04}));
}

TEST_F(AppFixture, FortySetPointsGoOutAsBlocksOf32And8)
{
    CProgram program = Program(5, "abc", 40);
    CRecordingBlockSink sink;
    ASSERT_TRUE(program.SendImage(sink));
    ASSERT_EQ(sink.Blocks().size(), 2u);
    const auto& first = sink.Blocks()[0];
    const auto& second = sink.Blocks()[1];
    // The split agrees with a limit of 219 bytes that keeps room for the checksum: 20 + 32 * 6 + 2
    // = 214 fits, and a 33rd entry would make 220.
    EXPECT_EQ(ByteString(first.begin(), first.begin() + 3), (ByteString{0, 1, 32}));
    EXPECT_EQ(ByteString(second.begin(), second.begin() + 3), (ByteString{1, 2, 8}));
    EXPECT_EQ(first.size(), 3u + 20 + 32 * 6);
    // The checksum travels at the end of the last block.
    EXPECT_EQ(second.size(), 3u + 8 * 6 + 2);
    // The blocks were numbered 0 and 1, so the counter now stands at the next number.
    EXPECT_EQ(program.GetPacketSeq(), 2);
}

// Whatever the shape, the blocks carry the image in order, within the block limit.
TEST_F(AppFixture, BlocksJoinBackIntoTheImage)
{
    // The cases lie around the points where another block is needed. With 16 compensated outputs
    // the head is 48 + 64 = 112 bytes, and 17 entries and the checksum make 216, while 18 make
    // 222, over 219. In wide form 48 + 16 * 10 + 2 = 210 fits, and a 17th entry would make 220.
    const struct
    {
        int setPoints;
        int compensated;
        bool wide;
        size_t blocks;
    } cases[] = {
        // 31-character name: the head is 48 bytes + 4 per compensated output.
        {0, 0, false, 1},  {17, 16, false, 1},  {18, 16, false, 2},
        {40, 0, false, 2}, {256, 0, false, 8},  {16, 0, true, 1},
        {17, 0, true, 2},  {256, 16, true, 13}, {128, 3, true, 7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(
            StrFormat("%d setpoints, %d compensated, wide %d", c.setPoints, c.compensated, c.wide));
        theApp.m_sysAttr.SetWideValues(c.wide ? 1 : 0);
        CProgram program = Program(9, std::string(31, 'n'), 0);
        for (int i = 0; i < c.compensated; ++i)
        {
            program.SetSpeedComp(true, i);
        }
        for (int i = 0; i < c.setPoints; ++i)
        {
            ASSERT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(1 + i % 32, 0, 1), true));
        }
        ByteString image;
        ASSERT_TRUE(program.EncodeImage(image));
        CRecordingBlockSink sink;
        ASSERT_TRUE(program.SendImage(sink));
        EXPECT_EQ(sink.Blocks().size(), c.blocks);
        ByteString joined;
        int carried = 0;
        for (size_t i = 0; i < sink.Blocks().size(); ++i)
        {
            const auto& block = sink.Blocks()[i];
            ASSERT_GE(block.size(), 3u);
            EXPECT_LE(block.size(), 3u + 219);
            EXPECT_EQ(block[0], i);
            // For a single block both conditions hold and the flags add up to 3.
            const uint8_t flags = (i == 0 ? 1 : 0) | (i + 1 == sink.Blocks().size() ? 2 : 0);
            EXPECT_EQ(block[1], flags);
            carried += block[2];
            joined.insert(joined.end(), block.begin() + 3, block.end());
        }
        EXPECT_EQ(carried, c.setPoints);
        // Comparing the joined bytes catches a lost, repeated or reordered piece that the counts
        // alone would miss.
        EXPECT_EQ(joined, image);
    }
}

TEST_F(AppFixture, ARefusedBlockEndsTheProgram)
{
    CProgram program = Program(5, "abc", 100); // three blocks
    // The argument is the index of the block to refuse. The sink records that block before
    // refusing it, hence two recorded blocks, and the third is never offered.
    CRecordingBlockSink sink(1);
    EXPECT_FALSE(program.SendImage(sink));
    EXPECT_EQ(sink.Blocks().size(), 2u);
}

TEST_F(AppFixture, SendAllReportsEachProgramAndTheFirstFailure)
{
    CProgramList empty;
    CRecordingBlockSink none;
    // With nothing to send, the result is success and the sink is not called.
    EXPECT_TRUE(empty.SendAll(none));
    EXPECT_TRUE(none.Blocks().empty());

    CProgramList list;
    ASSERT_TRUE(list.AddProgram(Program(11, "abc", 0)));
    ASSERT_TRUE(list.AddProgram(Program(22, "def", 40)));
    ASSERT_TRUE(list.AddProgram(Program(33, "ghi", 0)));
    std::vector<std::string> status;
    CRecordingBlockSink sink;
    ASSERT_TRUE(list.SendAll(sink, [&](const std::string& text) { status.push_back(text); }));
    EXPECT_EQ(status, (std::vector<std::string>{"Sending program 1 / 3", "Sending program 2 / 3",
                                                "Sending program 3 / 3"}));
    // The middle program needs two blocks and the others one each, so index 1 is the start of
    // program 22 and index 3 the start of program 33.
    ASSERT_EQ(sink.Blocks().size(), 4u);
    EXPECT_EQ(sink.Blocks()[1][0], 0); // every program starts its own sequence
    EXPECT_EQ(sink.Blocks()[3][0], 0);

    // Block 2 is the second one of program 22. The error names the program's number, not its place
    // in the list, and program 33 is not started.
    CRecordingBlockSink refusing(2);
    EXPECT_FALSE(list.SendAll(refusing));
    EXPECT_EQ(theApp.m_strLastError, "Error while sending program 22");
    EXPECT_EQ(refusing.Blocks().size(), 3u);
}

TEST_F(AppFixture, AnOverlongNameIsRefusedBeforeAnyImageIsBuilt)
{
    CProgramList list;
    ASSERT_TRUE(list.AddProgram(Program(1, "abc", 3)));
    CProgram longName = Program(2, "def", 3);
    // SetStoredName takes the text without the length limit, so the check has to happen again when
    // an image is built.
    longName.SetStoredName(std::string(200, 'x')); // as a project file may hold it
    ASSERT_TRUE(list.AddProgram(longName));

    CRecordingBlockSink sink;
    EXPECT_FALSE(list.SendAll(sink));
    // The whole list is checked before the first block goes out; otherwise the device would be
    // left with program 1 alone.
    EXPECT_TRUE(sink.Blocks().empty()); // not even the program before it
    EXPECT_EQ(theApp.m_strLastError, StrFormat(AppText::ImageNameTooLong, 2, 31));
    ByteString image;
    EXPECT_FALSE(list.GetAt(1)->EncodeImage(image));
    EXPECT_FALSE(list.GetAt(1)->SendImage(sink));
    EXPECT_TRUE(sink.Blocks().empty());

    longName.SetStoredName(std::string(31, 'x'));
    EXPECT_TRUE(longName.SendImage(sink));
}

// The device reads the name up to its first 0 byte; the image must agree with its own length.
TEST_F(AppFixture, ANameHoldingAZeroByteEndsThere)
{
    CProgram program = Program(4, "abc", 2);
    ASSERT_TRUE(program.SetName(std::string("a\0c", 3))); // as an imported cell may hold it
    CProgram plain = Program(4, "a", 2);
    // The size has to stop at the 0 byte as well: if it counted all three characters, the length
    // field would disagree with the bytes that follow.
    EXPECT_EQ(program.GetImageSize(), plain.GetImageSize());
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    ByteString expected;
    ASSERT_TRUE(plain.EncodeImage(expected));
    EXPECT_EQ(image, expected);
    EXPECT_TRUE(IsProgramImageIntact(image.data(), image.size()));

    // 102 bytes are stored, but the name ends after "b", so the limit of 31 applies to one
    // character.
    program.SetStoredName(std::string("b\0", 2) + std::string(100, 'x'));
    CRecordingBlockSink sink;
    EXPECT_TRUE(program.SendImage(sink)); // one character as far as the device is concerned
}

TEST_F(AppFixture, ASetPointOnAChannelThatDoesNotExistIsNotSent)
{
    CProgram program = Program(3, "abc", 0);
    // The list takes channel 0 when called with true, so the refusal has to come from the image
    // code.
    ASSERT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(0, 1, 2), true));
    CRecordingBlockSink sink;
    EXPECT_FALSE(program.SendImage(sink));
    EXPECT_EQ(theApp.m_strLastError, StrFormat(AppText::ImageBadChannel, 3, 0));
    EXPECT_TRUE(sink.Blocks().empty());
    // The result is not compared; the call only has to return without using the channel as an
    // index.
    program.ComputeChecksum(); // still safe to ask
}

TEST_F(AppFixture, DecodeImageRestoresTheProgram)
{
    CProgram program = Program(0x1234, "name", 0);
    ASSERT_TRUE(program.SetScaleFactor(1000u));
    program.SetDescription("not in the image");
    program.SetSpeedComp(true, 15);
    ASSERT_TRUE(program.SetSpeedCompOn(-20, 15));
    ASSERT_TRUE(program.SetSpeedCompOff(30, 15));
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 1));
    ASSERT_TRUE(program.SetDwellType(DwellNotUsed, 20));
    // Index 21 is channel 22. A dwell type is carried in set point entries, so without one it is
    // lost, and decoding gives DwellAngleOnAngleOff below.
    ASSERT_TRUE(program.SetDwellType(DwellNotUsed, 21)); // no setpoint: not in the image
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(2, 100, 200)));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(21, 5000, 6000)));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(1, 999, 0)));
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));

    CProgram back;
    ASSERT_TRUE(back.DecodeImage(image));
    EXPECT_EQ(back.GetNumber(), 0x1234u);
    // The name and its closing 0 take an even number of bytes. "name" with its 0 would be 5, so a
    // space is added, and it stays in the decoded name.
    EXPECT_EQ(back.GetName(), "name ");
    EXPECT_EQ(back.GetScaleFactor(), 1000u);
    // The description has no place in the image, so it comes back empty.
    EXPECT_EQ(back.GetDescription(), "");
    EXPECT_TRUE(back.GetSpeedComp(15));
    EXPECT_EQ(back.GetSpeedCompOn(15), -20);
    EXPECT_EQ(back.GetSpeedCompOff(15), 30);
    EXPECT_EQ(back.GetDwellType(1), DwellSpeedSwitch);
    EXPECT_EQ(back.GetDwellType(20), DwellNotUsed);
    EXPECT_EQ(back.GetDwellType(21), DwellAngleOnAngleOff);
    EXPECT_EQ(back.GetSetPoints().Items(), program.GetSetPoints().Items());
    ByteString again;
    ASSERT_TRUE(back.EncodeImage(again));
    // Encoding again gives the same bytes: the added space is now part of the name, which needs no
    // further filling.
    EXPECT_EQ(again, image);
}

TEST_F(AppFixture, DecodeImageKeepsTheOrderOfSetPointsWithTheSameOnValue)
{
    CProgram program = Program(1, "abc", 0);
    // Three entries share channel 3 and on value 50 and differ only in the off value, so a swap
    // among them would show.
    for (const CSetPoint& setPoint : {CSetPoint(3, 50, 60), CSetPoint(2, 10, 20),
                                      CSetPoint(3, 50, 70), CSetPoint(3, 50, 80)})
        ASSERT_TRUE(program.AddSetPoint(setPoint));
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));

    CProgram back;
    ASSERT_TRUE(back.DecodeImage(image));
    EXPECT_EQ(back.GetSetPoints().Items(), program.GetSetPoints().Items());
}

TEST_F(AppFixture, DecodeImageAppliesTheAddingRules)
{
    CProgram program = Program(1, "abc", 0);
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(5, 10, 20)));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(5, 30, 40)));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(6, 30, 40)));
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    // Set after encoding, so the image still holds two set points for channel 5, index 4. Decoding
    // follows the setting in force at that moment: the second one, 30 to 40, is left out and the
    // call still succeeds.
    ASSERT_TRUE(theApp.m_sysAttr.SetModZInput(ModZ1, 4)); // channel 5 takes one setpoint now

    CProgram back;
    ASSERT_TRUE(back.DecodeImage(image));
    ASSERT_EQ(back.GetSetPoints().GetCount(), 2);
    EXPECT_EQ(back.GetSetPoints().GetAt(0), CSetPoint(5, 10, 20));
    EXPECT_EQ(back.GetSetPoints().GetAt(1), CSetPoint(6, 30, 40));
}

TEST_F(AppFixture, DecodeImageToleratesStrangeEntries)
{
    CProgram program = Program(1, "abc", 0);
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(1, 10, 20)));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(2, 10, 20)));
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    // Entries start at 20: dwell byte, channel, on, off.
    image[20] = 0xFF;     // a dwell type outside the table
    // An entry is 6 bytes and the channel is its second byte, so the second entry's channel is at
    // 20 + 6 + 1 = 27. That entry is skipped, and the first one stays.
    image[20 + 7] = 0x40; // channel 64 does not exist
    CProgram back;
    ASSERT_TRUE(back.DecodeImage(image));
    ASSERT_EQ(back.GetSetPoints().GetCount(), 1);
    // The unknown dwell type is kept as a number for channel 1, so encoding the program again does
    // not change it.
    EXPECT_EQ(back.GetDwellType(0), 0xFFu);
    EXPECT_EQ(DwellTypeText(back.GetDwellType(0)), "255");
    ByteString again;
    ASSERT_TRUE(back.EncodeImage(again));
    EXPECT_EQ(again[20], 0xFF); // carried, not mended
}

TEST_F(AppFixture, DecodeImageOfEveryTruncationFailsSafely)
{
    CProgram program = Program(1, "abcde", 0);
    program.SetSpeedComp(true, 2);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(program.AddSetPoint(CSetPoint(3 + i, 10, 20)));
    }
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    const size_t withoutChecksum = image.size() - 2;
    // Stops one short of the full content: a part that lacks just the two checksum bytes decodes,
    // as the last check shows.
    for (size_t length = 0; length < withoutChecksum; ++length)
    {
        // The object held setpoints of its own before; none of them may survive the failure.
        CProgram back;
        // Channel 30 does not occur in the image, which uses 3 to 7, so finding it afterwards
        // could only mean an old set point was left behind.
        ASSERT_TRUE(back.AddSetPoint(CSetPoint(30, 1, 2)));
        const ByteString part(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_FALSE(back.DecodeImage(part)) << length;
        EXPECT_FALSE(back.GetSetPoints().HasSetPointOn(30)) << length;
    }
    CProgram back;
    EXPECT_TRUE(back.DecodeImage(image.data(), withoutChecksum)); // the checksum is not read
}
} // namespace

namespace
{
TEST_F(AppFixture, ImageIntegrityCheck)
{
    CProgram program = Program(1, "abc", 3);
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image));
    EXPECT_TRUE(IsProgramImageIntact(image.data(), image.size()));
    ByteString longer = image;
    // The length field in the image decides where it ends, not the size of the buffer.
    longer.push_back(0x55); // bytes after the image are not part of it
    EXPECT_TRUE(IsProgramImageIntact(longer.data(), longer.size()));
    EXPECT_FALSE(IsProgramImageIntact(image.data(), image.size() - 1));
    ByteString flipped = image;
    // Byte 14 is the third letter of the name. A CRC detects any single changed bit, so the length
    // still fits but the checksum does not.
    flipped[14] ^= 0x01;
    EXPECT_FALSE(IsProgramImageIntact(flipped.data(), flipped.size()));
    // The stated length is 2, just enough for a checksum over nothing. That checksum would be 0
    // and the first two bytes are 0, so it would match; the refusal has to come from the length.
    const ByteString tiny = {0, 0, 0, 2, 0, 0};
    EXPECT_FALSE(IsProgramImageIntact(tiny.data(), tiny.size()));
    EXPECT_FALSE(IsProgramImageIntact(nullptr, 0));
}
} // namespace
