/*
 * Checks how frames are built, parsed and picked out of a byte stream, all in memory with no
 * simulator process. BuildFrame is first held against literal bytes, and its output then serves as
 * input for ParseFrame and CFrameAssembler. A frame is AA, a length that counts itself and what
 * follows it, two address bytes, a code, the data and the check bytes. The assembler takes bytes
 * through Feed and hands out whole frames through Next.
 */
#include "Frame.h"

#include <gtest/gtest.h>

#include <string>

using namespace draxosim;

TEST(SimFrame, Crc16CheckValue)
{
    const std::string text = "123456789";
    EXPECT_EQ(Crc16(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), 0x31C3);
}

TEST(SimFrame, InformationRequestWithEveryChecksumType)
{
    struct Case
    {
        EChecksum type;
        Bytes frame;
    };
    // The first check byte covers what follows AA, here in hex: 06^10^01^12 is 05, 06|10|01|12 is
    // 17 and 06+10+01+12 is 29. With no check bytes the length drops from 6 to 4.
    const Case cases[] = {
        {EChecksum::Crc16, {0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}},
        {EChecksum::Xor, {0xAA, 0x06, 0x10, 0x01, 0x12, 0x05, 0xFA}},
        {EChecksum::Or, {0xAA, 0x06, 0x10, 0x01, 0x12, 0x17, 0xE9}},
        {EChecksum::Sum, {0xAA, 0x06, 0x10, 0x01, 0x12, 0x29, 0xD6}},
        {EChecksum::None, {0xAA, 0x04, 0x10, 0x01, 0x12}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(BuildFrame(c.type, 0x1001, 0x12, {}), c.frame);
        SFrame parsed;
        ASSERT_EQ(ParseFrame(c.type, c.frame.data(), c.frame.size(), parsed), EParse::Ok);
        EXPECT_EQ(parsed.wAddress, 0x1001);
        EXPECT_EQ(parsed.byCode, 0x12);
        EXPECT_TRUE(parsed.data.empty());
    }
}

TEST(SimFrame, PassThroughWorkedExample)
{
    Bytes inner = BuildFrame(EChecksum::Crc16, 0x1001, 0x12, {});
    EXPECT_EQ(BuildFrame(EChecksum::Crc16, 0x2005, 0x60, inner),
              (Bytes{0xAA, 0x0D, 0x20, 0x05, 0x60, 0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65, 0x13,
                     0xA7}));
}

TEST(SimFrame, ParseRejectsDamagedFrames)
{
    Bytes good = BuildFrame(EChecksum::Crc16, 0x1001, 0x21, {1, 2, 3});
    SFrame parsed;
    Bytes badSum = good;
    badSum.back() ^= 1;
    EXPECT_EQ(ParseFrame(EChecksum::Crc16, badSum.data(), badSum.size(), parsed),
              EParse::BadChecksum);
    Bytes badLength = good;
    // The length goes from 09 to 0A and so promises 11 bytes where the buffer holds 10.
    badLength[1] += 1;
    EXPECT_EQ(ParseFrame(EChecksum::Crc16, badLength.data(), badLength.size(), parsed),
              EParse::BadLength);
}

TEST(SimFrame, AssemblerFindsFramesInAStream)
{
    using Clock = CFrameAssembler::Clock;
    const auto t0 = Clock::now();
    Bytes a = BuildFrame(EChecksum::Crc16, 0x1001, 0x12, {});
    // Start bytes inside the data must not begin a new frame: the length, 4 + 30 + 2 = 36, has to
    // carry the assembler across them.
    Bytes b = BuildFrame(EChecksum::Crc16, 0x1001, 0x21, Bytes(30, 0xAA));
    // Junk, a start byte with an impossible length, then two frames fed a few bytes at a time.
    Bytes stream{0x00, 0x13, 0xAA, 0x02};
    stream.insert(stream.end(), a.begin(), a.end());
    stream.insert(stream.end(), b.begin(), b.end());

    CFrameAssembler assembler;
    std::vector<Bytes> frames;
    for (std::size_t i = 0; i < stream.size(); i += 3)
    {
        assembler.Feed(stream.data() + i, std::min<std::size_t>(3, stream.size() - i), t0);
        Bytes frame;
        // The fourth feed ends frame a and brings the first byte of b, so that byte must survive
        // until the next feed.
        while (assembler.Next(frame))
            frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], a);
    EXPECT_EQ(frames[1], b);
    EXPECT_EQ(assembler.TakeJunk(), (Bytes{0x00, 0x13, 0xAA, 0x02}));
    EXPECT_FALSE(assembler.HasPartial());
}

TEST(SimFrame, AssemblerGivesUpATornFrame)
{
    using Clock = CFrameAssembler::Clock;
    const auto t0 = Clock::now();
    CFrameAssembler assembler;
    Bytes torn{0xAA, 0x20, 0x10};
    // Times are computed from t0, so nothing sleeps. The length 0x20 promises 33 bytes and 3 have
    // come.
    assembler.Feed(torn.data(), torn.size(), t0);
    Bytes dropped;
    EXPECT_FALSE(assembler.ExpireStale(t0 + std::chrono::milliseconds(100),
                                       std::chrono::milliseconds(500), dropped));
    EXPECT_TRUE(assembler.ExpireStale(t0 + std::chrono::milliseconds(600),
                                      std::chrono::milliseconds(500), dropped));
    EXPECT_EQ(dropped, torn);

    // The next request is then read on its own instead of filling up the torn one.
    Bytes next = BuildFrame(EChecksum::Crc16, 0x1001, 0x12, {});
    assembler.Feed(next.data(), next.size(), t0 + std::chrono::milliseconds(700));
    Bytes frame;
    ASSERT_TRUE(assembler.Next(frame));
    EXPECT_EQ(frame, next);
}
