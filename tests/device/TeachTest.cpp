// A setpoint value taken from the shaft's position: where a position lands on a program's scale,
// which values are angles, and the editing rules the new value passes.
#include "DwellType.h"
#include "Program.h"
#include "Teach.h"
#include "TeachTexts.h"
#include "ZORVEApp.h"

#include <gtest/gtest.h>

#include <climits>

// The value is the position modulo the scale, brought into the range from 0 to scale - 1 for
// negative positions too: -370 on 360 is -370 + 720 = 350. A scale of 0 gives 0 instead of a
// division.
TEST(Teach, PositionsLandOnTheScaleAsTheLiveLineShowsThem)
{
    struct SCase
    {
        std::int32_t position;
        std::uint32_t scale;
        std::uint32_t value;
    };
    // The extremes check the arithmetic at the limits of 32 bits: INT32_MIN leaves -128 on a scale
    // of 360, which becomes 232.
    const SCase cases[] = {
        {0, 360, 0},        {90, 360, 90},         {359, 360, 359},
        {360, 360, 0},      {725, 360, 5},         {-1, 360, 359},
        {-370, 360, 350},   {-10, 720, 710},       {1500, 720, 60},
        {4095, 4096, 4095}, {INT32_MIN, 360, 232}, {INT32_MAX, 360, 127},
        {17, 1, 0},         {17, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.position) + " on " + std::to_string(c.scale));
        EXPECT_EQ(Teach::ValueOnScale(c.position, c.scale), c.value);
    }
}

// The on and off values are judged separately, because a channel that switches on at an angle may
// switch off after a time. The refusal text is empty exactly when the off value is an angle.
TEST(Teach, OnlyAnglesCanBeTaken)
{
    struct SCase
    {
        std::uint32_t type;
        bool on;
        bool off;
    };
    const SCase cases[] = {
        {DwellNotUsed, true, true},
        {DwellAngleOnAngleOff, true, true},
        {DwellSpeedSwitch, false, false},
        {DwellAngleOnTimeOff, true, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(DwellTypeText(c.type));
        EXPECT_EQ(Teach::IsAngle(c.type, true), c.on);
        EXPECT_EQ(Teach::IsAngle(c.type, false), c.off);
        EXPECT_EQ(Teach::RefusalFor(c.type, false).empty(), c.off);
    }
    EXPECT_EQ(Teach::RefusalFor(DwellAngleOnTimeOff, false),
              "The off value of a channel of type \"Angle On Time Off\" is not an angle; it "
              "cannot be taken from the shaft's position.");
}

namespace
{
// Puts one program with scale 720 into the global project and edits that stored program, as the
// tests do through program_.
class TeachSetValue : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theApp.ResetProject();
        CProgram program;
        ASSERT_TRUE(program.SetNumber(7));
        ASSERT_TRUE(program.SetScaleFactor(720));
        // The channel index here counts from 0 while set points count channels from 1, so 2 and 3
        // are channels 3 and 4 in the rows below.
        ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 2));
        ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 3));
        ASSERT_TRUE(theApp.m_programs.AddProgram(program));
        theApp.SetSelectedProgramIndex(0);
        CProgram* stored = theApp.m_programs.GetAt(0);
        // Rows: 1: ch 1 10..20, 2: ch 1 300..400, 3: ch 3 on 50 time 500, 4: ch 4 100..200 rpm.
        for (const CSetPoint& sp : {CSetPoint(1, 10, 20), CSetPoint(1, 300, 400),
                                    CSetPoint(3, 50, 500), CSetPoint(4, 100, 200)})
            ASSERT_TRUE(stored->AddSetPoint(sp)) << theApp.m_strLastError;
        program_ = stored;
    }
    void TearDown() override { theApp.ResetProject(); }

    // Points into theApp's project, so it must not be used once TearDown has reset it.
    CProgram* program_ = nullptr;
};
} // namespace

TEST_F(TeachSetValue, StoresTheMappedValueAndFollowsTheSetPointToItsPlace)
{
    // Both an input and an output: SetValue takes the row to change and leaves the row where the
    // set point ends up after sorting.
    int index = 0;
    std::uint32_t value = 0;
    // -10 on a 720 scale is 710: the first setpoint of channel 1 now sorts after the second.
    ASSERT_TRUE(Teach::SetValue(*program_, index, true, -10, value)) << theApp.m_strLastError;
    EXPECT_EQ(value, 710u);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(program_->GetSetPoints().GetAt(1), CSetPoint(1, 710, 20));

    index = 2;
    // Two whole turns of 720 and 33 more, so 33 is stored. The off value of this channel is a time
    // and must stay 500.
    ASSERT_TRUE(Teach::SetValue(*program_, index, true, 1440 + 33, value));
    EXPECT_EQ(value, 33u);
    EXPECT_EQ(program_->GetSetPoints().GetAt(index), CSetPoint(3, 33, 500));
}

TEST_F(TeachSetValue, RefusalsLeaveTheProgramAsItWas)
{
    struct SCase
    {
        const char* name;
        int index;
        bool on;
        const char* reason;
    };
    // Covers values that are not angles and rows outside the list. The message counts rows from 1,
    // so index 4 is reported as 5 and -1 as 0.
    const SCase cases[] = {
        {"a time", 2, false, "is not an angle"},
        {"a speed switch's on speed", 3, true, "is not an angle"},
        {"a speed switch's off speed", 3, false, "is not an angle"},
        {"no such row", 4, true, "has no setpoint at index 5"},
        {"before the first row", -1, true, "has no setpoint at index 0"},
    };
    const CSetPointList before = program_->GetSetPoints();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Cleared so that the text found below must come from this case and not from the one
        // before.
        theApp.m_strLastError.clear();
        int index = c.index;
        std::uint32_t value = 0;
        // 90 fits the scale of 720, so the refusal can come only from the row or from the kind of
        // value.
        EXPECT_FALSE(Teach::SetValue(*program_, index, c.on, 90, value));
        EXPECT_NE(theApp.m_strLastError.find(c.reason), std::string::npos)
            << theApp.m_strLastError;
        EXPECT_EQ(program_->GetSetPoints().Items(), before.Items());
    }
}
