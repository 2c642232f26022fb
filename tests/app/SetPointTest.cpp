// Setpoint field ranges, sorted insertion and the setpoint list's limits.

#include "AppFixture.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "SetPoint.h"
#include "SetPointList.h"
#include "TextUtil.h"

namespace
{
// Selects which setter a row calls and which getter reads the value back.
enum class Field
{
    Channel,
    On,
    Off
};

// One row for a setter: the value to try and the expected outcome. The label and the bounds are
// read when the value is refused, so accepted rows leave them empty and zero.
struct FieldCase
{
    const char* name;
    Field field;
    uint32_t dwellType;
    // For dwell type 2 the off value must be above the on value: with 100 held, the range starts
    // at 101. For type 1 it may be lower, so an off angle of 0 after an on angle of 100 is
    // accepted.
    uint32_t onBefore; // the on value already held (the speed-switch off range depends on it)
    uint32_t value;
    bool accepted;
    const char* label; // expected range label when refused
    int min;
    int max;
};

// GoogleTest finds this function by argument-dependent lookup and prints the name of the row in
// its messages instead of the raw bytes of the struct.
void PrintTo(const FieldCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetPointFieldTest : public AppFixture, public ::testing::WithParamInterface<FieldCase>
{
};

TEST_P(SetPointFieldTest, AcceptsOrRefusesWithRangeText)
{
    const FieldCase& c = GetParam();
    // Only the on value varies between rows. It is put in by the constructor, so the setter under
    // test is the first one to run on this setpoint.
    CSetPoint setPoint(1, c.onBefore, 1);
    // Kept so that a refusal can be shown to leave all three fields as they were, not just the one
    // being set.
    const CSetPoint before = setPoint;
    // Emptied so that a message left by earlier work cannot pass for the one this setter has to
    // write.
    theApp.m_strLastError.clear();
    bool ok = false;
    switch (c.field)
    {
    case Field::Channel:
        ok = setPoint.SetChannel(c.value);
        break;
    case Field::On:
        ok = setPoint.SetOn(c.dwellType, c.value);
        break;
    case Field::Off:
        ok = setPoint.SetOff(c.dwellType, c.value);
        break;
    }
    EXPECT_EQ(ok, c.accepted);
    if (c.accepted)
    {
        const uint32_t stored = c.field == Field::Channel ? setPoint.GetChannel()
                                : c.field == Field::On    ? setPoint.GetOn()
                                                          : setPoint.GetOff();
        EXPECT_EQ(stored, c.value);
    }
    else
    {
        EXPECT_EQ(setPoint, before);
        EXPECT_EQ(theApp.m_strLastError, StrFormat(AppText::RangeError, c.label, c.min, c.max));
    }
}

// Scale factor 360 (a fresh project, nothing selected).
INSTANTIATE_TEST_SUITE_P(
    Ranges, SetPointFieldTest,
    ::testing::Values(
        FieldCase{"ChannelLow", Field::Channel, 1, 0, 0, false, "Channel number", 1, 32},
        FieldCase{"ChannelFirst", Field::Channel, 1, 0, 1, true, "", 0, 0},
        FieldCase{"ChannelLast", Field::Channel, 1, 0, 32, true, "", 0, 0},
        FieldCase{"ChannelHigh", Field::Channel, 1, 0, 33, false, "Channel number", 1, 32},
        FieldCase{"OnAngleTop", Field::On, 1, 0, 359, true, "", 0, 0},
        FieldCase{"OnAngleAtScale", Field::On, 1, 0, 360, false, "On angle", 0, 359},
        FieldCase{"OnAngleNotUsed", Field::On, 0, 0, 360, false, "On angle", 0, 359},
        FieldCase{"OnAngleTimeOff", Field::On, 3, 0, 360, false, "On angle", 0, 359},
        FieldCase{"OnRpmTop", Field::On, 2, 0, 1023, true, "", 0, 0},
        FieldCase{"OnRpmHigh", Field::On, 2, 0, 1024, false, "On RPM", 0, 1023},
        FieldCase{"OffAngleAtScale", Field::Off, 1, 100, 360, false, "Off angle", 0, 359},
        FieldCase{"OffAngleZero", Field::Off, 1, 100, 0, true, "", 0, 0},
        FieldCase{"OffRpmEqualsOn", Field::Off, 2, 100, 100, false, "Off RPM", 101, 1023},
        FieldCase{"OffRpmAboveOn", Field::Off, 2, 100, 101, true, "", 0, 0},
        FieldCase{"OffRpmHigh", Field::Off, 2, 100, 1024, false, "Off RPM", 101, 1023},
        FieldCase{"OffTimeZero", Field::Off, 3, 0, 0, false, "Off angle", 1, 4095},
        FieldCase{"OffTimeTop", Field::Off, 3, 0, 4095, true, "", 0, 0},
        FieldCase{"OffTimeHigh", Field::Off, 3, 0, 4096, false, "Off angle", 1, 4095},
        // A value that does not fit a signed int must not wrap into the range.
        FieldCase{"OnHuge", Field::On, 1, 0, 0xFFFFFFFFu, false, "On angle", 0, 359}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(AppFixture, SetPointAngleRangeFollowsTheSelectedProgram)
{
    CProgram program = MakeProgram(1, "abc");
    ASSERT_TRUE(program.SetScaleFactor(100));
    ASSERT_TRUE(theApp.m_programs.AddProgram(program));
    CSetPoint setPoint;
    // The angle range follows the selected program's scale factor of 100, so 99 is the highest
    // value and 100 is refused. With no selection the system's 360 applies, and the same 100 is
    // accepted.
    theApp.SetSelectedProgramIndex(0);
    EXPECT_FALSE(setPoint.SetOn(DwellAngleOnAngleOff, 100));
    EXPECT_EQ(theApp.m_strLastError, "On angle should be between 0 and 99.");
    theApp.SetSelectedProgramIndex(-1);
    EXPECT_TRUE(setPoint.SetOn(DwellAngleOnAngleOff, 100));
}

TEST_F(AppFixture, SetPointTextFormsReadLikeAtoi)
{
    CSetPoint setPoint;
    EXPECT_TRUE(setPoint.SetChannel(std::string("  12abc")));
    EXPECT_EQ(setPoint.GetChannel(), 12u);
    // Text without digits reads as 0, which is below the first channel, so the setter refuses it
    // and the 12 stored before stays.
    EXPECT_FALSE(setPoint.SetChannel(std::string("x"))); // no digits: 0
    EXPECT_EQ(setPoint.GetChannel(), 12u);
    EXPECT_FALSE(setPoint.SetOn(DwellAngleOnAngleOff, std::string("-1")));
    EXPECT_TRUE(setPoint.SetOff(DwellAngleOnTimeOff, std::string("+250")));
    EXPECT_EQ(setPoint.GetOffText(), "250");
}

// Needs no application state, so it runs without the fixture. Reading stops at the first character
// that is not a digit, a sign must stand directly before the digits, and numbers too large for an
// int stop at its limits instead of wrapping.
TEST(AtoiLikeTest, ReadsTheWayAtoiDoes)
{
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"", 0},
                 {"abc", 0},
                 {"  42", 42},
                 {"\t-7x", -7},
                 {"+3", 3},
                 {"12 34", 12},
                 {"- 5", 0},
                 {"99999999999", 2147483647},
                 {"-99999999999", -2147483647 - 1}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(AtoiLike(c.text), c.value) << c.text;
    }
}

// Lists channel and on value in list order, the two parts of the sort key. The off value is left
// out, so setpoints with equal keys look alike here and are told apart by separate checks.
std::vector<std::pair<uint32_t, uint32_t>> Keys(const CSetPointList& list)
{
    std::vector<std::pair<uint32_t, uint32_t>> keys;
    for (const CSetPoint& sp : list.Items())
    {
        keys.emplace_back(sp.GetChannel(), sp.GetOn());
    }
    return keys;
}

TEST_F(AppFixture, SortedInsertionPutsTheNewestInFrontOfEqualKeys)
{
    CSetPointList list;
    ASSERT_TRUE(list.AddSetPoint(CSetPoint(2, 50, 60)));
    ASSERT_TRUE(list.AddSetPoint(CSetPoint(1, 80, 90)));
    ASSERT_TRUE(list.AddSetPoint(CSetPoint(2, 10, 20)));
    ASSERT_TRUE(list.AddSetPoint(CSetPoint(2, 50, 70)));
    // The last add lands at index 2, in front of the older setpoint with the same key, and the
    // list remembers that place as its last index.
    EXPECT_EQ(list.GetLastIndex(), 2);
    using K = std::pair<uint32_t, uint32_t>;
    EXPECT_EQ(Keys(list), (std::vector<K>{{1, 80}, {2, 10}, {2, 50}, {2, 50}}));
    EXPECT_EQ(list.GetAt(2).GetOff(), 70u); // newest of the equal keys first
    EXPECT_EQ(list.GetAt(3).GetOff(), 60u);

    // By its key this setpoint would sort to the very front, since channel 1 with on value 0 comes
    // before channel 1 with 80. Appending puts it at index 4 regardless.
    ASSERT_TRUE(list.AddSetPoint(CSetPoint(1, 0, 5), true)); // append: no sorting
    EXPECT_EQ(list.GetLastIndex(), 4);
    EXPECT_EQ(list.GetAt(4).GetChannel(), 1u);
}

TEST_F(AppFixture, ReadingAMissingIndexGivesADefaultSetPoint)
{
    CSetPointList list;
    for (uint32_t ch = 1; ch <= 3; ++ch)
    {
        ASSERT_TRUE(list.AddSetPoint(CSetPoint(ch, 5, 6)));
    }
    EXPECT_EQ(list.GetAt(5), CSetPoint(1, 0, 1));
    EXPECT_EQ(list.GetAt(-1), CSetPoint(1, 0, 1));
    // Called for its side effect: reading a valid index makes it the last index. The adds before
    // had left that at 2, so the 1 checked next can only come from this read.
    list.GetAt(1);
    EXPECT_EQ(list.GetLastIndex(), 1);
}

TEST_F(AppFixture, The257thSetPointIsRefused)
{
    CSetPointList list;
    for (uint32_t i = 0; i < 256; ++i)
    {
        // Even steps append and odd steps insert in order, so the list fills up through both paths
        // and both count towards the same limit of 256.
        ASSERT_TRUE(list.AddSetPoint(CSetPoint(1 + i % 32, i, i + 1), i % 2 == 0));
    }
    EXPECT_FALSE(list.AddSetPoint(CSetPoint(1, 0, 1)));
    EXPECT_EQ(theApp.m_strLastError, AppText::MaxSetPoints);
    EXPECT_FALSE(list.AddSetPoint(CSetPoint(1, 0, 1), true));
    EXPECT_EQ(list.GetCount(), 256);
}

TEST_F(AppFixture, ModifySetPointMovesItToItsSortedPlace)
{
    CSetPointList list;
    list.AddSetPoint(CSetPoint(1, 10, 20));
    list.AddSetPoint(CSetPoint(2, 10, 20));
    list.AddSetPoint(CSetPoint(3, 10, 20));
    // The changed setpoint leaves index 0, the other two move up, and it goes back in behind
    // channel 3 at index 2. An index held from before the call may therefore name another setpoint
    // afterwards.
    ASSERT_TRUE(list.ModifySetPoint(CSetPoint(4, 1, 2), 0));
    EXPECT_EQ(list.GetLastIndex(), 2);
    EXPECT_EQ(list.GetAt(2), CSetPoint(4, 1, 2));
    EXPECT_EQ(list.GetAt(0).GetChannel(), 2u);
    // With three setpoints the valid indexes are 0 to 2, so one past the end and -1 are both
    // refused.
    EXPECT_FALSE(list.ModifySetPoint(CSetPoint(4, 1, 2), 3));
    EXPECT_FALSE(list.ModifySetPoint(CSetPoint(4, 1, 2), -1));
}

TEST_F(AppFixture, RemoveAtRefusesIndexesOutsideTheList)
{
    CSetPointList list;
    EXPECT_FALSE(list.RemoveAt(0));
    list.AddSetPoint(CSetPoint(1, 1, 2));
    EXPECT_FALSE(list.RemoveAt(1));
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_TRUE(list.IsEmpty());
}

TEST_F(AppFixture, ChannelQueries)
{
    CSetPointList list;
    list.AddSetPoint(CSetPoint(5, 10, 300));
    // The list takes an off value of 400 without checking it against the scale factor. That is
    // what later gives OffValuesFit something to refuse on channel 5, where 359 is the highest
    // angle.
    list.AddSetPoint(CSetPoint(5, 20, 400));
    list.AddSetPoint(CSetPoint(6, 20, 30));
    EXPECT_TRUE(list.HasSetPointOn(6));
    EXPECT_FALSE(list.HasSetPointOn(7));
    EXPECT_EQ(list.CountOn(5), 2);
    EXPECT_TRUE(list.HasMultipleOn(5));
    EXPECT_FALSE(list.HasMultipleOn(6));
    EXPECT_TRUE(list.OffValuesFit(6));
    EXPECT_FALSE(list.OffValuesFit(5));
    EXPECT_EQ(theApp.m_strLastError, "Off angle should be between 0 and 359.");
    EXPECT_TRUE(list.Exists(CSetPoint(6, 20, 30)));
    // Channel and on value match a stored setpoint here and the off value does not, so all three
    // fields count for Exists.
    EXPECT_FALSE(list.Exists(CSetPoint(6, 20, 31)));
}

TEST_F(AppFixture, SetPointRecordNarrowAndWide)
{
    const CSetPoint setPoint(7, 0x1234, 0x00ABCDEF);
    CByteWriter narrow;
    // The record is the channel in one byte, then on and off with the high byte first: 1 + 2 + 2 =
    // 5 bytes narrow and 1 + 4 + 4 = 9 wide. The narrow form drops the 0xAB of the off value, so
    // just the wide one can be read back unchanged below.
    setPoint.EncodeFile(narrow, false);
    EXPECT_EQ(narrow.Bytes(), (ByteString{0x07, 0x12, 0x34, 0xCD, 0xEF})); // cut to 16 bits
    CByteWriter wide;
    setPoint.EncodeFile(wide, true);
    EXPECT_EQ(wide.Bytes(), (ByteString{0x07, 0, 0, 0x12, 0x34, 0x00, 0xAB, 0xCD, 0xEF}));

    CSetPoint back;
    CByteReader in(wide.Bytes());
    ASSERT_TRUE(back.Decode(in, true));
    EXPECT_EQ(back, setPoint);
    // One byte short of the 9 needed. The failed Decode must leave the reader at its start, so
    // that a caller can tell that nothing was consumed.
    CByteReader shortIn(wide.Bytes().data(), 8);
    EXPECT_FALSE(back.Decode(shortIn, true));
    EXPECT_EQ(shortIn.Tell(), 0u);
}
} // namespace

namespace
{
// Values read unchecked from a file or device reach the range checks of later edits.
TEST_F(AppFixture, UncheckedValuesKeepTheRangeChecksSound)
{
    // One above this on value would be far outside the RPM range. The lower bound stops at 1024
    // instead, which makes the range empty, so no off value is accepted until the on value is
    // corrected.
    CSetPoint highOn(1, 0xFFFFFFF0u, 1);
    EXPECT_FALSE(highOn.SetOff(DwellSpeedSwitch, 500u));
    EXPECT_EQ(theApp.m_strLastError, "Off RPM should be between 1024 and 1023.");

    CProgram huge;
    ASSERT_TRUE(huge.SetNumber(1u));
    ASSERT_TRUE(huge.SetName("abc"));
    ByteString image;
    ASSERT_TRUE(huge.EncodeImage(image));
    // The scale factor starts at byte 8 with its high byte first, so this sets the top bit of 360,
    // or 0x168. Taken as a signed int it would be negative and every angle would be refused.
    image[8] = 0x80; // scale factor 0x80000168
    ASSERT_TRUE(huge.DecodeImage(image));
    ASSERT_TRUE(theApp.m_programs.AddProgram(huge));
    theApp.SetSelectedProgramIndex(0);
    CSetPoint setPoint;
    // The huge program is the selected one, so its scale factor sets the range and 100000 lies
    // within it.
    EXPECT_TRUE(setPoint.SetOn(DwellAngleOnAngleOff, 100000u));
    EXPECT_TRUE(CSetPointList().OffValuesFit(1));
    EXPECT_FALSE(huge.SetDwellType(DwellAngleOnAngleOff, 40));
    EXPECT_EQ(theApp.m_strLastError, "Channel number should be between 1 and 32.");
    // Taken as a signed int this channel would be negative, so it must be refused before it can
    // serve as an index.
    EXPECT_FALSE(huge.AddSetPoint(CSetPoint(0x80000000u, 1, 2)));
}
} // namespace
