/*
 * Builds programs and projects in theApp for tests to encode and save. The small helpers wrap one
 * validating call each and turn a refusal into a test failure; BuildRichProject combines them into
 * three programs with distinct values, so a swapped or dropped field shows after a round trip. The
 * ones that fill theApp expect it freshly reset, as AppFixture leaves it.
 */
#pragma once
// Projects that the suites save, read, export and import; built through the validating operations,
// so they are projects a user could have made.

#include "Program.h"
#include "ZORVEApp.h"

#include <gtest/gtest.h>

#include <string>

namespace filetest
{
inline CProgram MakeProgram(uint32_t number, const std::string& name)
{
    CProgram program;
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
    // returning void.
    EXPECT_TRUE(program.SetNumber(number));
    EXPECT_TRUE(program.SetName(name));
    return program;
}

inline void AddSetPoint(CProgram& program, uint32_t channel, uint32_t on, uint32_t off)
{
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(channel, on, off))) << theApp.m_strLastError;
}

inline void AddProgram(const CProgram& program)
{
    // A fatal failure leaves this helper only; the calling test runs on unless it checks
    // HasFatalFailure().
    ASSERT_TRUE(theApp.m_programs.AddProgram(program)) << theApp.m_strLastError;
}

// Fills theApp with a project that uses every field a file stores.
inline void BuildRichProject()
{
    CProjectInfo& info = theApp.m_projectInfo;
    info.SetPlant("North plant");
    info.SetMachine("Press 4");
    info.SetJob("Job 17");
    info.SetComments("Retimed after the cam change");

    CSystemAttributes& sys = theApp.m_sysAttr;
    ASSERT_TRUE(sys.SetScaleFactor(720u));
    ASSERT_TRUE(sys.SetMachineOffset(500u));
    sys.SetDirection(0u);
    ASSERT_TRUE(sys.SetIgnoreModZ(5u, 0));
    ASSERT_TRUE(sys.SetIgnoreModZ(6u, 1));
    ASSERT_TRUE(sys.SetIgnoreModZ(700u, 2));
    // Gives 103 to 107, a different value for each entry, so an exchange of two would be seen.
    for (int i = 3; i < 8; ++i)
        sys.SetReservedIgnoreModZ(100u + static_cast<uint32_t>(i), i);
    ASSERT_TRUE(sys.SetModZInput(2u, 4));  // channel 5
    ASSERT_TRUE(sys.SetModZInput(3u, 31)); // channel 32
    ASSERT_TRUE(sys.SetFastDebounce(true, 0));
    ASSERT_TRUE(sys.SetFastDebounce(true, 6));
    ASSERT_TRUE(sys.SetFastDebounce(true, 15));
    ASSERT_TRUE(sys.SetSpeedCompUpdateTime(250u));
    ASSERT_TRUE(sys.SetMinimumRPM(12u));
    ASSERT_TRUE(sys.SetPassword("secret"));
    // Has to agree with the three programs added below; it is set by hand here.
    sys.SetProgramCount(3);
    // Four different bytes in each reserved value reveal a wrong byte order.
    sys.SetReserved1(0xDEADBEEF);
    sys.SetReserved2(0x12345678);

    CProgram main = MakeProgram(1, "Main");
    main.SetDescription("Main cycle, both cams");
    ASSERT_TRUE(main.SetScaleFactor(720u));
    main.SetSpeedComp(true, 0);
    ASSERT_TRUE(main.SetSpeedCompOn(5, 0));
    ASSERT_TRUE(main.SetSpeedCompOff(-6, 0));
    main.SetSpeedComp(true, 15);
    // Output 15 takes -4095 and 4095 while output 0 has small values, so both signs are stored
    // with small and large amounts.
    ASSERT_TRUE(main.SetSpeedCompOn(-4095, 15));
    ASSERT_TRUE(main.SetSpeedCompOff(4095, 15));
    ASSERT_TRUE(main.SetDwellType(DwellNotUsed, 1));
    ASSERT_TRUE(main.SetDwellType(DwellSpeedSwitch, 2));
    ASSERT_TRUE(main.SetDwellType(DwellAngleOnTimeOff, 3));
    // Output 3 gets compensation for switching on only, next to its own dwell type.
    main.SetSpeedComp(true, 3);
    ASSERT_TRUE(main.SetSpeedCompOn(-12, 3));
    AddSetPoint(main, 1, 10, 20);
    AddSetPoint(main, 1, 10, 30); // same channel and on value: goes in front
    AddSetPoint(main, 1, 400, 719);
    AddSetPoint(main, 2, 0, 5);
    AddSetPoint(main, 3, 100, 200);
    // Channel 4 is output index 3, set to DwellAngleOnTimeOff above. Its off value is a time, so
    // 1000 may lie beyond 719, the last angle at scale 720; the dwell type must therefore be set
    // first.
    AddSetPoint(main, 4, 30, 1000);
    AddSetPoint(main, 5, 50, 60);
    AddProgram(main);

    // No setpoints, and not the last program.
    CProgram empty = MakeProgram(20, "Idle");
    empty.SetDescription("Nothing switches");
    AddProgram(empty);

    // 65535 is the largest number the two-byte field holds.
    CProgram last = MakeProgram(65535, "L");
    ASSERT_TRUE(last.SetScaleFactor(4096u));
    // On at 4095 and off at 1 runs through zero, at the last position of scale 4096 and on the
    // last channel.
    AddSetPoint(last, 32, 4095, 1);
    AddProgram(last);
}
} // namespace filetest
