// The project size rule and the limit it enforces on adding programs and setpoints.

#include "AppFixture.h"

#include "AppStrings.h"
#include "Limits.h"
#include "TextUtil.h"

namespace
{
// Builds a program of a chosen image size: each compensated channel adds 4 bytes and each setpoint
// 6 in the narrow width or 10 in the wide one. The channels cycle through 1 to 32, so large counts
// still use valid channel numbers.
CProgram ProgramWith(uint32_t number, const std::string& name, int setPoints, int compensated)
{
    CProgram program;
    EXPECT_TRUE(program.SetNumber(number));
    EXPECT_TRUE(program.SetName(name));
    for (int i = 0; i < compensated; ++i)
    {
        program.SetSpeedComp(true, i);
    }
    for (int i = 0; i < setPoints; ++i)
    {
        // Appended directly: only the size matters here, not the program's rules.
        EXPECT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(1 + i % 32, 0, 1), true));
    }
    return program;
}

TEST_F(AppFixture, ImageSizeRule)
{
    const struct
    {
        const char* name;
        int setPoints;
        int compensated;
        bool wide;
        uint32_t size;
    } cases[] = {
        {"abc", 0, 0, false, 22}, {"abc", 4, 2, false, 54},
        {"abc", 4, 2, true, 70},  {"a", 1, 16, false, 1 + 19 + 64 + 6},
        {"ab", 0, 0, false, 22}, // stored as "ab "
    };
    // The second row is 22 bytes for the bare program plus 4 * 6 for setpoints and 2 * 4 for
    // compensation, 54 in all. The third is the same program with 10-byte setpoints: 22 + 40 + 8 =
    // 70.
    for (const auto& c : cases)
    {
        theApp.m_sysAttr.SetWideValues(c.wide ? 1 : 0);
        const CProgram program = ProgramWith(1, c.name, c.setPoints, c.compensated);
        EXPECT_EQ(program.GetImageSize(), c.size) << c.name << " " << c.setPoints;
        EXPECT_EQ(program.GetHeaderSize(),
                  program.GetImageSize() - 10 -
                      static_cast<uint32_t>(c.setPoints) * (c.wide ? 10u : 6u));
    }
}

TEST_F(AppFixture, ProjectSizeIsTheSystemImagePlusEveryProgram)
{
    EXPECT_EQ(theApp.GetProjectSize(), 108u);
    EXPECT_EQ(theApp.GetProjectSizeText(), "Project size: 108 bytes    (Max 125952 bytes)");
    ASSERT_TRUE(theApp.m_programs.AddProgram(ProgramWith(1, "abc", 4, 2)));
    ASSERT_TRUE(theApp.m_programs.AddProgram(ProgramWith(2, "def", 0, 0)));
    EXPECT_EQ(theApp.GetProjectSize(), 108u + 54 + 22);
    // The size is worked out from the width in force at the call, so programs already in the list
    // grow too: the first goes from 54 to 70, while the second has no setpoints and stays at 22.
    theApp.m_sysAttr.SetWideValues(1);
    EXPECT_EQ(theApp.GetProjectSize(), 108u + 70 + 22);
}

// 80 programs of 256 setpoints fill the project to 124748 bytes, 1204 below the limit.
class FullProjectTest : public AppFixture
{
protected:
    // Each program takes 22 + 256 * 6 = 1558 bytes, because "P1" is padded to the same three
    // characters as "P10". With the 108-byte system image that makes 108 + 80 * 1558 = 124748.
    void SetUp() override
    {
        AppFixture::SetUp();
        for (uint32_t n = 1; n <= 80; ++n)
        {
            ASSERT_TRUE(theApp.m_programs.AddProgram(ProgramWith(n, "P" + IntText(n), 256, 0)))
                << theApp.m_strLastError;
        }
        ASSERT_EQ(theApp.GetProjectSize(), 124748u);
    }
};

TEST_F(FullProjectTest, AProgramIsAddedOnlyWhileTheSizeStaysBelowTheLimit)
{
    const CProgram exactlyToLimit = ProgramWith(100, "abc", 197, 0); // 1204 bytes
    ASSERT_EQ(exactlyToLimit.GetImageSize(), 1204u);
    EXPECT_FALSE(theApp.m_programs.AddProgram(exactlyToLimit));
    EXPECT_EQ(theApp.m_strLastError, AppText::ProjectSizeLimit);

    ASSERT_TRUE(theApp.m_programs.AddProgram(ProgramWith(100, "a", 197, 0))); // 1202 bytes
    EXPECT_EQ(theApp.GetProjectSize(), MAX_PROJECT_SIZE - 2);
    // The sum must stay strictly below the limit: 2 more bytes would reach it exactly and are
    // refused, 1 more byte still fits.
    EXPECT_FALSE(theApp.CanAdd(2));
    EXPECT_TRUE(theApp.CanAdd(1));
}

TEST_F(FullProjectTest, SetPointsNeedTenBytesWhateverTheWidth)
{
    ASSERT_TRUE(theApp.m_programs.AddProgram(ProgramWith(100, "a", 197, 0))); // 1202 bytes
    ASSERT_EQ(theApp.GetProjectSize(), MAX_PROJECT_SIZE - 2);
    CProgram* last = theApp.m_programs.GetAt(80);
    CSetPointList& list = last->GetSetPoints();
    EXPECT_FALSE(list.AddSetPoint(CSetPoint(2, 5, 6)));
    EXPECT_EQ(theApp.m_strLastError, AppText::ProjectSizeLimit);

    // Modifying frees 6 bytes first, but 10 are needed: the old setpoint must survive.
    const CSetPoint old = list.GetAt(3);
    // The narrow width would need just the 6 bytes freed, but the check asks for 10: 125950 - 6 +
    // 10 = 125954, which is past 125952.
    EXPECT_FALSE(list.ModifySetPoint(CSetPoint(9, 9, 9), 3));
    EXPECT_EQ(list.GetCount(), 197);
    EXPECT_EQ(list.GetAt(3), old);

    // The program's own add shows the list's refusal.
    EXPECT_FALSE(last->AddSetPoint(CSetPoint(2, 5, 6)));
    // A count of one also shows that the two refusals by the list itself set the error text
    // without opening a box.
    ASSERT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, AppText::ProjectSizeLimit);
}
} // namespace
