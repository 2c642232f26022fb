// System attribute setters, the ModZ rules with their message boxes, reset, and the 108-byte image.

#include "AppFixture.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "SystemAttributes.h"
#include "TextUtil.h"

#include <functional>

namespace
{
// Each row names one setter with a value it must take and one it must refuse, mostly the two sides
// of the upper limit. For the scale factor the refused value is 0, just below the lower limit.
TEST_F(AppFixture, SystemAttributeRanges)
{
    CSystemAttributes& sa = theApp.m_sysAttr;
    const struct
    {
        const char* name;
        std::function<bool(uint32_t)> set;
        uint32_t good;
        uint32_t bad;
        const char* error;
    } cases[] = {
        {"IgnoreModZ", [&](uint32_t v) { return sa.SetIgnoreModZ(v, 2); }, 359, 360,
         "Ignore ModZ Scale counts should be between 0 and 359."},
        {"MachineOffset", [&](uint32_t v) { return sa.SetMachineOffset(v); }, 359, 360,
         "Machine offset should be between 0 and 359."},
        {"ScaleFactor", [&](uint32_t v) { return sa.SetScaleFactor(v); }, 4096, 0,
         "Scale factor should be between 1 and 4096."},
        {"UpdateTime", [&](uint32_t v) { return sa.SetSpeedCompUpdateTime(v); }, 65535, 65536,
         "Speed compensation update time should be between 0 and 65535."},
        {"MinimumRpm", [&](uint32_t v) { return sa.SetMinimumRPM(v); }, 1023, 1024,
         "Minimin RPM should be between 0 and 1023."},
        {"ModZInput", [&](uint32_t v) { return sa.SetModZInput(v, 0); }, 3, 4,
         "ModZ input should be between 0 and 3."},
    };
    for (const auto& c : cases)
    {
        // Starts each row from the default scale factor of 360, on which the ranges for the ignore
        // counts and the machine offset depend. The row that sets it to 4096 would otherwise widen
        // them for later rows.
        theApp.ResetProject();
        EXPECT_FALSE(c.set(c.bad)) << c.name;
        EXPECT_EQ(theApp.m_strLastError, c.error) << c.name;
        EXPECT_TRUE(c.set(c.good)) << c.name;
    }
    theApp.ResetProject();
    EXPECT_TRUE(sa.SetMachineOffset(std::string("12")));
    EXPECT_EQ(sa.GetMachineOffset(), 12u);
    EXPECT_FALSE(sa.SetIgnoreModZ(1u, 3)); // elements 3 .. 7 are reserved
    EXPECT_TRUE(sa.SetPassword(std::string(16, 'p')));
    // Sixteen characters are the most a password can have. The longer one is refused as a whole
    // and not cut, so the earlier password stays.
    EXPECT_FALSE(sa.SetPassword(std::string(17, 'p')));
    EXPECT_EQ(sa.GetPassword(), std::string(16, 'p'));
    EXPECT_TRUE(sa.SetFastDebounce(true, 15));
    // The debounce flags have indexes 0 to 15.
    EXPECT_FALSE(sa.SetFastDebounce(true, 16));
    EXPECT_TRUE(sa.SetModZInput(std::string("ModZ - 2"), 4));
    EXPECT_EQ(sa.GetModZInput(4), ModZ2);
    // The index is zero-based, so 31 stands for channel 32 and 32 is already outside.
    EXPECT_FALSE(sa.SetModZInput(ModZ1, 32));
}

TEST_F(AppFixture, LoweringTheSystemScaleFactorBelowASetPointIsRefused)
{
    CProgram program = MakeProgram(1, "abc");
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(1, 10, 300)));
    ASSERT_TRUE(theApp.m_programs.AddProgram(program));
    // A scale factor of 300 allows angles up to 299, which would leave the off value of 300
    // outside. With 301 the highest angle is exactly 300, so that is the lowest value accepted
    // here.
    EXPECT_FALSE(theApp.m_sysAttr.SetScaleFactor(300));
    EXPECT_EQ(theApp.m_strLastError, AppText::SetPointsOutsideScale);
    EXPECT_EQ(theApp.m_sysAttr.GetScaleFactor(), 360u);
    EXPECT_TRUE(theApp.m_sysAttr.SetScaleFactor(301));
}

TEST_F(AppFixture, ModZInputRefusalsShowTheirBox)
{
    CProgram twoOnFive = MakeProgram(1, "abc");
    ASSERT_TRUE(twoOnFive.AddSetPoint(CSetPoint(5, 10, 20)));
    ASSERT_TRUE(twoOnFive.AddSetPoint(CSetPoint(5, 30, 40)));
    CProgram speedSwitchOnSix = MakeProgram(2, "def");
    ASSERT_TRUE(speedSwitchOnSix.SetDwellType(DwellSpeedSwitch, 5));
    // Both programs must be in the open project before the inputs are set, because the setter
    // looks through its programs for conflicts.
    ASSERT_TRUE(theApp.m_programs.AddProgram(twoOnFive));
    ASSERT_TRUE(theApp.m_programs.AddProgram(speedSwitchOnSix));

    CSystemAttributes& sa = theApp.m_sysAttr;
    // Index 4 is channel 5, which has two setpoints in the first program. The message names the
    // channel by its number, so it says 5 and not 4.
    EXPECT_FALSE(sa.SetModZInput(ModZ1, 4));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, StrFormat(AppText::ModZMultipleSetPoints, 5));
    EXPECT_EQ(messages.Last().flags, MB_OK);
    EXPECT_EQ(theApp.m_strLastError, messages.Last().text);

    // Channel 6 has no setpoints at all here; its speed switch in the second program is reason
    // enough to refuse.
    EXPECT_FALSE(sa.SetModZInput(ModZ3, 5));
    ASSERT_EQ(messages.Count(), 2u);
    EXPECT_EQ(messages.Last().text, StrFormat(AppText::ModZSpeedSwitch, 6));

    EXPECT_TRUE(sa.SetModZInput(ModZNone, 4)); // "PLS" is always taken
    EXPECT_TRUE(sa.SetModZInput(ModZNone, 5));
    // No program uses channel 7 in a way that conflicts, so the input is accepted. The count of
    // two boxes below confirms that successful calls open none.
    EXPECT_TRUE(sa.SetModZInput(ModZ2, 6));
    EXPECT_EQ(messages.Count(), 2u);
    EXPECT_EQ(sa.GetModZInput(4), ModZNone);
    // HasModZInput takes a channel number from 1 to 32, so 7 asks about the input just set at
    // index 6. Numbers outside that range simply give false.
    EXPECT_TRUE(sa.HasModZInput(7));
    EXPECT_FALSE(sa.HasModZInput(0));
    EXPECT_FALSE(sa.HasModZInput(33));
}

TEST_F(AppFixture, ResetKeepsTheCarriedFields)
{
    CSystemAttributes sa;
    sa.SetReservedIgnoreModZ(77, 3);
    sa.SetReservedIgnoreModZ(78, 7);
    // The reserved elements are 3 to 7, and element 2 belongs to SetIgnoreModZ. If this call got
    // through, the check after the reset could still pass, since Reset clears element 2.
    sa.SetReservedIgnoreModZ(1, 2); // not a reserved element: ignored
    sa.SetProgramCount(9);
    ASSERT_TRUE(sa.SetIgnoreModZ(5u, 0));
    sa.SetWideValues(1);
    sa.SetDirection(0u);
    ASSERT_TRUE(sa.SetMinimumRPM(100u));
    // Reset puts the editable settings back to their defaults but carries over the reserved ignore
    // counts and the program count.
    sa.Reset();
    EXPECT_EQ(sa.GetIgnoreModZ(0), 0u);
    EXPECT_EQ(sa.GetIgnoreModZ(2), 0u);
    EXPECT_EQ(sa.GetIgnoreModZ(3), 77u);
    EXPECT_EQ(sa.GetIgnoreModZ(7), 78u);
    EXPECT_EQ(sa.GetProgramCount(), 9u);
    EXPECT_EQ(sa.GetWideValues(), 0u);
    EXPECT_EQ(sa.GetDirection(), 1u);
    EXPECT_EQ(sa.GetMinimumRPM(), 3u);
    EXPECT_EQ(sa.GetScaleFactor(), 360u);
}

TEST_F(AppFixture, DefaultSystemAttributesImage)
{
    const ByteString image = CSystemAttributes().EncodeImage();
    // Starts from zeros, so each byte not set below is checked to be 0 as well. Numbers are stored
    // with the high byte first: 0x01 and 0xF4 make 500, and 0x01 and 0x68 make 360.
    ByteString expected(108, 0);
    expected[3] = 108;
    expected[57] = 1; // counterclockwise
    expected[90] = 0x00;
    expected[91] = 0x3F;
    expected[92] = 0xF6;
    expected[93] = 0x9D;
    expected[99] = 3;     // minimum RPM
    expected[100] = 0x01; // reserved 500
    expected[101] = 0xF4;
    expected[102] = 4;
    expected[103] = 11;
    expected[106] = 0x01; // scale factor 360
    expected[107] = 0x68;
    EXPECT_EQ(image, expected);
}

TEST_F(AppFixture, SystemAttributesImageFieldsAndRoundTrip)
{
    CSystemAttributes sa;
    // Must come first: the machine offset of 0x0A0B set further down is 2571, which fits below
    // 4000 but would be refused under the default scale factor of 360.
    ASSERT_TRUE(sa.SetScaleFactor(4000u));
    ASSERT_TRUE(sa.SetIgnoreModZ(0x0102u, 0));
    sa.SetReservedIgnoreModZ(0xBEEF, 7);
    ASSERT_TRUE(sa.SetModZInput(ModZ3, 31));
    ASSERT_TRUE(sa.SetMachineOffset(0x0A0Bu));
    sa.SetDirection(0u);
    sa.SetWideValues(1);
    sa.SetReserved1(0x11223344);
    sa.SetReserved2(0x55667788);
    // The image has two bytes for the count, so 0x12345 is stored as 0x2345, and that is also what
    // decoding gives back.
    sa.SetProgramCount(0x12345);
    ASSERT_TRUE(sa.SetPassword("abc"));
    ASSERT_TRUE(sa.SetFastDebounce(true, 0));
    // Each flag is one bit of a 16-bit value. Flags 0 and 9 give 0x0201, which appears as the
    // bytes 0x02 and 0x01 at offset 94.
    ASSERT_TRUE(sa.SetFastDebounce(true, 9));
    ASSERT_TRUE(sa.SetSpeedCompUpdateTime(0x1234u));
    ASSERT_TRUE(sa.SetMinimumRPM(1000u));

    const ByteString image = sa.EncodeImage();
    ASSERT_EQ(image.size(), 108u);
    EXPECT_EQ(ByteString(image.begin() + 5, image.begin() + 7), (ByteString{0x01, 0x02}));
    // The ignore counts start at byte 5 with two bytes each, so element 7 is at 5 + 7 * 2 = 19.
    EXPECT_EQ(ByteString(image.begin() + 19, image.begin() + 21), (ByteString{0xBE, 0xEF}));
    // The ModZ inputs follow from byte 21 with one byte per channel, so channel 32 is at 52,
    // directly before the machine offset.
    EXPECT_EQ(image[21 + 31], 3);
    EXPECT_EQ(ByteString(image.begin() + 53, image.begin() + 57), (ByteString{0, 0, 0x0A, 0x0B}));
    EXPECT_EQ(image[57], 0);
    EXPECT_EQ(image[58], 1);
    EXPECT_EQ(ByteString(image.begin() + 59, image.begin() + 67),
              (ByteString{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}));
    EXPECT_EQ(ByteString(image.begin() + 67, image.begin() + 69), (ByteString{0x23, 0x45}));
    ByteString password = {'a', 'b', 'c'};
    password.resize(16, 0);
    EXPECT_EQ(ByteString(image.begin() + 73, image.begin() + 89), password);
    EXPECT_EQ(ByteString(image.begin() + 94, image.begin() + 100),
              (ByteString{0x02, 0x01, 0x12, 0x34, 0x03, 0xE8}));
    EXPECT_EQ(ByteString(image.begin() + 104, image.end()), (ByteString{0, 0, 0x0F, 0xA0}));

    CSystemAttributes back;
    ASSERT_TRUE(back.DecodeImage(image));
    // Encoding again compares all 108 bytes at once, so a field that Decode misses shows up here
    // unless its value happened to be the default.
    EXPECT_EQ(back.EncodeImage(), image);
    EXPECT_EQ(back.GetPassword(), "abc");
    EXPECT_EQ(back.GetModZInput(31), ModZ3); // channel 32, though the sheet does not offer it
    EXPECT_EQ(back.GetProgramCount(), 0x2345u);
    EXPECT_TRUE(back.GetFastDebounce(9));
    EXPECT_FALSE(back.GetFastDebounce(8));
}

TEST_F(AppFixture, DecodingIgnoresTheReservedTail)
{
    ByteString image = CSystemAttributes().EncodeImage();
    // Bytes 100 to 103 hold three reserved values. Encoding writes them but decoding leaves them
    // alone, so the object keeps 500, 4 and 11 whatever the image says.
    for (size_t i = 100; i < 104; ++i)
    {
        image[i] = 0x99;
    }
    image[69] = 0x55; // skipped bytes
    image[89] = 0x55;
    image[80] = 0; // a 0 byte inside the password is left out
    image[73] = 'x';
    // The password field is bytes 73 to 88. A zero byte does not end it: the x at 73 and the y at
    // 81 are joined across the zeros between them.
    image[81] = 'y';
    CSystemAttributes back;
    ASSERT_TRUE(back.DecodeImage(image));
    EXPECT_EQ(back.GetReserved4(), 500u);
    EXPECT_EQ(back.GetReserved5(), 4);
    EXPECT_EQ(back.GetReserved6(), 11);
    EXPECT_EQ(back.GetPassword(), "xy");
}

TEST_F(AppFixture, AShortImageKeepsDefaultsBeyondItsEnd)
{
    CSystemAttributes sa;
    ASSERT_TRUE(sa.SetMachineOffset(42u));
    ASSERT_TRUE(sa.SetMinimumRPM(7u));
    const ByteString image = sa.EncodeImage();
    CSystemAttributes back;
    // The machine offset at bytes 53 to 56 lies within the first 70 bytes and is taken over. The
    // minimum RPM at 98 and 99 does not, so it stays at the default 3 instead of the encoded 7. A
    // false result therefore does not mean that the object is unchanged.
    EXPECT_FALSE(back.DecodeImage(image.data(), 70));
    EXPECT_EQ(back.GetMachineOffset(), 42u);
    EXPECT_EQ(back.GetMinimumRPM(), 3u);
    EXPECT_FALSE(back.DecodeImage(image.data(), 0));
}
} // namespace
