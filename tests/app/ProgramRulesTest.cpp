// The editing rules of one program: fields, dwell types, scale factor, adding setpoints.

#include "AppFixture.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "Program.h"
#include "RecordingBlockSink.h"
#include "TextUtil.h"

namespace
{
TEST_F(AppFixture, NewProgramTakesTheSystemScaleFactorAndDefaults)
{
    // The constructor reads the scale factor from theApp.m_sysAttr, 360 here. Once the system
    // value is 1000, a program made afterwards starts with 1000.
    CProgram fresh;
    EXPECT_EQ(fresh.GetScaleFactor(), 360u);
    EXPECT_EQ(fresh.GetNumber(), 0u);
    for (int ch = 0; ch < 32; ++ch)
    {
        EXPECT_EQ(fresh.GetDwellType(ch), DwellAngleOnAngleOff);
    }
    ASSERT_TRUE(theApp.m_sysAttr.SetScaleFactor(1000));
    EXPECT_EQ(CProgram().GetScaleFactor(), 1000u);
}

TEST_F(AppFixture, ProgramNameRules)
{
    const struct
    {
        std::string text;
        bool accepted;
        // Short names are filled up with spaces to three characters, so "ab" is stored as "ab ". A
        // refused name leaves the new program's empty name in place.
        std::string stored;
        std::string error;
    } cases[] = {
        {"", false, "", AppText::NameEmpty},
        {"ab", true, "ab ", ""},
        {"abc", true, "abc", ""},
        {std::string(31, 'x'), true, std::string(31, 'x'), ""},
        {std::string(32, 'x'), false, "",
         "Length of program name must be less than 31 characters."},
    };
    for (const auto& c : cases)
    {
        // A new program for each case, so an accepted name cannot remain and look like the result
        // of the next one.
        CProgram program;
        theApp.m_strLastError.clear();
        EXPECT_EQ(program.SetName(c.text), c.accepted) << c.text;
        EXPECT_EQ(program.GetName(), c.stored) << c.text;
        EXPECT_EQ(theApp.m_strLastError, c.error) << c.text;
    }
}

TEST_F(AppFixture, ProgramNumberRange)
{
    CProgram program;
    EXPECT_FALSE(program.SetNumber(0u));
    EXPECT_EQ(theApp.m_strLastError, "Program number should be between 1 and 65535.");
    EXPECT_TRUE(program.SetNumber(65535u));
    EXPECT_FALSE(program.SetNumber(65536u));
    // The refused 65536 must leave the last accepted number; cut to 16 bits it would have become
    // 0.
    EXPECT_EQ(program.GetNumber(), 65535u);
    EXPECT_TRUE(program.SetNumber(std::string("12")));
    EXPECT_EQ(program.GetNumberText(), "12");
}

TEST_F(AppFixture, SpeedCompensationRules)
{
    CProgram program;
    ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 0));
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 1));

    // A marker text: if it is still there after the refusals, they wrote no message, unlike the
    // range errors further down.
    theApp.m_strLastError = "before";
    EXPECT_FALSE(program.SetSpeedCompOn(5, 0)); // type 2: no compensation, no new text
    EXPECT_FALSE(program.SetSpeedCompOff(5, 0));
    EXPECT_FALSE(program.SetSpeedCompOff(5, 1)); // type 3: on edge only
    EXPECT_EQ(theApp.m_strLastError, "before");
    // On the same channel that refused 5, the value 0 is accepted, as it asks for no compensation.
    EXPECT_TRUE(program.SetSpeedCompOn(0, 0));
    EXPECT_TRUE(program.SetSpeedCompOn(-4095, 1));
    EXPECT_EQ(program.GetSpeedCompOn(1), -4095);

    // Channel 2 has the default dwell type, so here the value itself is at fault, and this kind of
    // refusal does set a text. Both ends, -4095 and 4095, are allowed.
    EXPECT_FALSE(program.SetSpeedCompOn(4096, 2));
    EXPECT_EQ(theApp.m_strLastError, "On Value should be between -4095 and 4095.");
    EXPECT_FALSE(program.SetSpeedCompOff(-4096, 2));
    EXPECT_EQ(theApp.m_strLastError, "Off Value should be between -4095 and 4095.");
    EXPECT_TRUE(program.SetSpeedCompOff(std::string("4095"), 2));

    // Outputs 17 .. 32 have no compensation: accepted and ignored.
    EXPECT_TRUE(program.SetSpeedCompOn(99999, 16));
    // -1 is treated like the outputs without compensation: the call returns true and the value
    // 99999 is not looked at.
    EXPECT_TRUE(program.SetSpeedCompOff(99999, -1));
    program.SetSpeedComp(true, 16);
    program.SetSpeedComp(true, 15);
    // Index 16 is ignored and index 15, output 16, is the last that counts, so two calls give 1.
    EXPECT_EQ(program.GetSpeedCompCount(), 1);
}

TEST_F(AppFixture, DwellTypeChangeRules)
{
    CProgram program = MakeProgram(1, "abc");
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(2, 10, 20)));
    EXPECT_TRUE(program.SetDwellType(DwellSpeedSwitch, 1)); // one setpoint: accepted
    // Back to two angles first, because a speed switch channel takes a single setpoint and the
    // next add would be refused.
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnAngleOff, 1));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(2, 30, 40)));
    // Both types allow one setpoint per channel, and channel 2 now has two. The refused change
    // must leave the old type in force.
    for (uint32_t type : {DwellSpeedSwitch, DwellAngleOnTimeOff})
    {
        EXPECT_FALSE(program.SetDwellType(type, 1));
        EXPECT_EQ(theApp.m_strLastError, AppText::DwellMultipleSetPoints);
        EXPECT_EQ(program.GetDwellType(1), DwellAngleOnAngleOff);
    }
    // A channel that is not used has no such limit, so the same two setpoints do not stand in the
    // way.
    EXPECT_TRUE(program.SetDwellType(DwellNotUsed, 1));

    // An off time of 500 on a type 3 channel does not fit angles of 0 .. 359.
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 3));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(4, 10, 500)));
    EXPECT_FALSE(program.SetDwellType(DwellAngleOnAngleOff, 3));
    EXPECT_EQ(theApp.m_strLastError, AppText::DwellOffAboveScale);
    EXPECT_EQ(program.GetDwellType(3), DwellAngleOnTimeOff);
}

TEST_F(AppFixture, DwellTypeOutsideTheTableOrChannelsIsRefused)
{
    CProgram program;
    EXPECT_FALSE(program.SetDwellType(4, 0));
    EXPECT_EQ(theApp.m_strLastError, "Dwell type should be between 0 and 3.");
    // The largest unsigned value would be -1 if taken as signed and would then slip under an upper
    // limit of 3.
    EXPECT_FALSE(program.SetDwellType(0xFFFFFFFFu, 0));
    EXPECT_FALSE(program.SetDwellType(DwellNotUsed, 32));
    EXPECT_FALSE(program.SetDwellType(DwellNotUsed, -1));
    EXPECT_EQ(theApp.m_strLastError, "Channel number should be between 1 and 32.");
    // Reading a channel outside 0 .. 31 gives 0 and not an error, so 0 alone does not prove that
    // the channel exists.
    EXPECT_EQ(program.GetDwellType(32), 0u);
    EXPECT_EQ(program.GetDwellType(0), DwellAngleOnAngleOff);
}

TEST_F(AppFixture, ScaleFactorMustCoverTheSetPoints)
{
    CProgram program = MakeProgram(1, "abc");
    ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 1));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(1, 10, 200)));   // type 1
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(2, 150, 4000))); // type 3: the time is no angle

    EXPECT_FALSE(program.SetScaleFactor(0u));
    EXPECT_EQ(theApp.m_strLastError, "Scale factor should be between 1 and 4096.");
    EXPECT_FALSE(program.SetScaleFactor(4097u));

    theApp.m_strLastError = "before";
    // The largest angle allowed is the scale factor less 1. The refusal leaves the text alone,
    // while a factor outside 1 .. 4096 sets one.
    EXPECT_FALSE(program.SetScaleFactor(200u)); // off 200 > 199
    EXPECT_EQ(theApp.m_strLastError, "before");
    // 201 is enough for the off angle 200 and the on angle 150; the off time 4000 does not count.
    EXPECT_TRUE(program.SetScaleFactor(201u));
    EXPECT_FALSE(program.IsScaleFactorValid(150u)); // type 3 on value 150 > 149
    EXPECT_TRUE(program.SetScaleFactor(std::string("4096")));
    EXPECT_EQ(program.GetScaleFactor(), 4096u);
}

TEST_F(AppFixture, AddSetPointRefusals)
{
    const std::string onePerChannel = AppText::AddOnePerChannelHead;
    // The type and ModZ apply to channel 4, index 3. Where the first setpoint is on channel 5,
    // channel 4 is still empty, so a refusal of the second cannot come from the rule of one
    // setpoint per channel.
    const struct
    {
        const char* name;
        uint32_t type;
        bool modZ;
        CSetPoint first; // channel 4
        CSetPoint second;
        std::string error; // empty: the second is accepted
    } cases[] = {
        {"TimeOffOnePerChannel",
         DwellAngleOnTimeOff,
         false,
         {4, 10, 100},
         {4, 20, 100},
         onePerChannel + "Angle On Time Off" + AppText::AddOnePerChannelTail},
        {"SpeedSwitchOnePerChannel",
         DwellSpeedSwitch,
         false,
         {4, 10, 100},
         {4, 200, 300},
         onePerChannel + "Speed Switch" + AppText::AddOnePerChannelTail},
        {"ModZOnePerChannel",
         DwellAngleOnAngleOff,
         true,
         {4, 10, 20},
         {4, 30, 40},
         AppText::AddModZOnePerChannel},
        {"TwoAnglesWithoutModZ", DwellAngleOnAngleOff, false, {4, 10, 20}, {4, 30, 40}, ""},
        {"OffAtScaleIsAccepted", DwellAngleOnAngleOff, false, {4, 10, 20}, {4, 100, 360}, ""},
        {"OffAboveScale",
         DwellAngleOnAngleOff,
         false,
         {4, 10, 20},
         {4, 100, 361},
         AppText::AddAboveScale},
        {"OnAboveScale",
         DwellAngleOnAngleOff,
         false,
         {4, 10, 20},
         {5, 361, 10},
         AppText::AddAboveScale},
        {"TimeOffOnAboveScale",
         DwellAngleOnTimeOff,
         false,
         {5, 0, 1},
         {4, 361, 10},
         AppText::AddAboveScale},
        {"TimeOffLongTime", DwellAngleOnTimeOff, false, {5, 0, 1}, {4, 10, 4000}, ""},
        {"NotUsedIsNotChecked", DwellNotUsed, false, {5, 0, 1}, {4, 5000, 6000}, ""},
        {"ChannelOutsideTheDevice",
         DwellAngleOnAngleOff,
         false,
         {5, 0, 1},
         {33, 1, 2},
         "Channel number should be between 1 and 32."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The ModZ input is kept in theApp and would otherwise carry over into the following
        // cases. The reset must also come before the program is made, since the constructor reads
        // the system scale factor.
        theApp.ResetProject();
        if (c.modZ)
        {
            ASSERT_TRUE(theApp.m_sysAttr.SetModZInput(ModZ1, 3));
        }
        CProgram program = MakeProgram(1, "abc");
        ASSERT_TRUE(program.SetDwellType(c.type, 3));
        ASSERT_TRUE(program.AddSetPoint(c.first));
        theApp.m_strLastError.clear();
        // Adding accepts an angle equal to the scale factor: 360 passes and 361 is refused.
        // SetScaleFactor is stricter and wants every angle below the factor.
        EXPECT_EQ(program.AddSetPoint(c.second), c.error.empty());
        EXPECT_EQ(theApp.m_strLastError, c.error);
        // A refused setpoint must not be stored, so the first one remains alone.
        EXPECT_EQ(program.GetSetPoints().GetCount(), c.error.empty() ? 2 : 1);
    }
    EXPECT_EQ(messages.Count(), 0u); // the program's own rules show nothing
}

TEST_F(AppFixture, AddSetPointShowsTheListsRefusalInAStopBox)
{
    CProgram program = MakeProgram(1, "abc");
    for (uint32_t i = 0; i < 256; ++i)
    {
        // With i below 256, i % 300 is i itself, so no two setpoints are equal, and each of the 32
        // channels gets 8.
        ASSERT_TRUE(program.AddSetPoint(CSetPoint(1 + i % 32, i % 300, 1)));
    }
    // Channel 1 holds on values 0, 32, 64 and so on, so this setpoint is no duplicate; it is
    // refused because 256 are already stored.
    EXPECT_FALSE(program.AddSetPoint(CSetPoint(1, 1, 1)));
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, AppText::MaxSetPoints);
    EXPECT_EQ(messages.Last().flags, MB_OK | MB_ICONSTOP);
    // This is the setpoint made at i = 1, still there after the refusal.
    EXPECT_TRUE(program.SetPointExists(CSetPoint(2, 1, 1)));
}

TEST_F(AppFixture, CopyTakesTheSetPointsButNotTheTransferState)
{
    CProgram program = MakeProgram(7, "abc");
    program.SetDescription("first");
    program.SetSpeedComp(true, 2);
    ASSERT_TRUE(program.SetSpeedCompOn(-5, 2));
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(3, 1, 2)));
    CRecordingBlockSink sink;
    // Sending moves the packet sequence of the source to 1; without this step the 0 expected of
    // the copy would prove nothing.
    ASSERT_TRUE(program.SendImage(sink));
    ASSERT_EQ(program.GetPacketSeq(), 1);
    CProgram copy(program);
    EXPECT_EQ(copy.GetPacketSeq(), 0);
    EXPECT_EQ(copy.GetDescription(), "first");
    EXPECT_EQ(copy.GetSpeedCompOn(2), -5);
    ASSERT_EQ(copy.GetSetPoints().GetCount(), 1);
    copy.GetSetPoints().RemoveAll();
    EXPECT_EQ(program.GetSetPoints().GetCount(), 1); // deep copy
    CProgram assigned;
    // Assignment goes a different way than the copy constructor, so it is checked by itself for
    // the fields and the setpoints.
    assigned = program;
    EXPECT_EQ(assigned.GetNumber(), 7u);
    EXPECT_EQ(assigned.GetSetPoints().GetCount(), 1);
}

TEST_F(AppFixture, ResetKeepsTheSetPoints)
{
    CProgram program = MakeProgram(7, "abc");
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(3, 1, 2)));
    ASSERT_TRUE(program.SetDwellType(DwellNotUsed, 5));
    // Number, name and dwell types go back to those of a new program, but the setpoint stays. Code
    // that wants an empty program has to clear the setpoints itself.
    program.Reset();
    EXPECT_EQ(program.GetNumber(), 0u);
    EXPECT_EQ(program.GetName(), "");
    EXPECT_EQ(program.GetDwellType(5), DwellAngleOnAngleOff);
    EXPECT_EQ(program.GetSetPoints().GetCount(), 1);
}
} // namespace
