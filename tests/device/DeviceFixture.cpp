/*
 * Builds the project that the device tests share and encodes it to bytes, so that a test can
 * compare it before and after a step. BuildProject empties theApp and fills it again through
 * AddProgram, and the byte functions encode whatever theApp holds at the time of the call.
 */
#include "DeviceFixture.h"

#include "file/ProjectFile.h"

namespace
{
void AddProgram(std::uint32_t number, const std::string& name, int setPoints,
                const std::vector<int>& compensated = {})
{
    CProgram program;
    ASSERT_TRUE(program.SetNumber(number));
    ASSERT_TRUE(program.SetName(name));
    for (int output : compensated)
    {
        program.SetSpeedComp(true, output);
        // Output 5 gets on 6 and off -7, so mixed-up outputs or lost signs show.
        ASSERT_TRUE(program.SetSpeedCompOn(output + 1, output));
        ASSERT_TRUE(program.SetSpeedCompOff(-(output + 2), output));
    }
    for (int c = 0; c < 32; ++c)
        ASSERT_TRUE(program.SetDwellType(1, c));
    for (int i = 0; i < setPoints; ++i)
    {
        // Goes round the 32 channels and moves on by 20 each round: i = 33 gives channel 2, on 20,
        // off 27.
        const auto channel = static_cast<std::uint32_t>(i % 32 + 1);
        const auto on = static_cast<std::uint32_t>(i / 32 * 20);
        ASSERT_TRUE(program.AddSetPoint(CSetPoint(channel, on, on + 7))) << theApp.m_strLastError;
    }
    ASSERT_TRUE(theApp.m_programs.AddProgram(program)) << theApp.m_strLastError;
}
} // namespace

void BuildProject()
{
    theApp.ResetProject();
    ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(12));
    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(7));
    AddProgram(1, "abc", 0);
    AddProgram(2, "one", 3);
    AddProgram(3, "Long program name here", 250, {0, 5, 15});
    AddProgram(40, "t", 1);
    AddProgram(41, "wide", 40, {2});
    AddProgram(42, "u", 0);
}

std::vector<std::uint8_t> ProjectBytes()
{
    const ByteString bytes = CProjectFile::Encode();
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> ProjectBytesAsSent()
{
    // Changes the open project itself, not a copy, as a transfer does.
    theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
    return ProjectBytes();
}
