// Comparing two projects: the device's against the file's, program by program and field by
// field, and against draxo-sim after a transfer with one setpoint changed on the device side.
#include "DeviceFixture.h"
#include "ProjectCompare.h"
#include "ReadSequence.h"
#include "TransferSequence.h"

namespace
{
class Compare : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};

CProgram* Program(std::uint32_t number)
{
    return theApp.m_programs.GetAt(theApp.m_programs.FindIndex(number));
}
} // namespace

TEST_F(Compare, EqualProjectsHaveNoDifferences)
{
    BuildProject();
    const SProjectDiff diff =
        CompareProjects(theApp.m_sysAttr, theApp.m_programs, theApp.m_sysAttr, theApp.m_programs);
    EXPECT_TRUE(diff.IsEqual());
    EXPECT_TRUE(DescribeDiff(diff).empty());
}

TEST_F(Compare, FindsEveryKindOfDifference)
{
    BuildProject();
    const CSystemAttributes leftAttr = theApp.m_sysAttr;
    const CProgramList left = theApp.m_programs;

    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9));
    theApp.m_sysAttr.SetProgramCount(99); // a transfer sets it; no difference of content
    ASSERT_TRUE(Program(2)->SetScaleFactor(720));
    CSetPointList& points = Program(3)->GetSetPoints();
    const CSetPoint first = points.GetAt(0);
    ASSERT_TRUE(points.RemoveAt(0));
    ASSERT_TRUE(Program(3)->AddSetPoint(CSetPoint(first.GetChannel(), first.GetOn(), 300)));
    ASSERT_TRUE(Program(40)->AddSetPoint(CSetPoint(32, 100, 110)));
    ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(42)));
    CProgram added;
    ASSERT_TRUE(added.SetNumber(77));
    ASSERT_TRUE(added.SetName("new"));
    ASSERT_TRUE(theApp.m_programs.AddProgram(added));

    const SProjectDiff diff = CompareProjects(leftAttr, left, theApp.m_sysAttr, theApp.m_programs);
    ASSERT_EQ(diff.sysAttr.size(), 1u);
    EXPECT_EQ(diff.sysAttr[0].strField, "Minimum RPM");
    EXPECT_EQ(diff.sysAttr[0].strLeft, "7");
    EXPECT_EQ(diff.sysAttr[0].strRight, "9");

    ASSERT_EQ(diff.programs.size(), 5u);
    const SProgramDiff& scale = diff.programs[0];
    EXPECT_EQ(scale.nNumber, 2u);
    ASSERT_EQ(scale.fields.size(), 1u);
    EXPECT_EQ(scale.fields[0].strField, "Scale Factor");
    EXPECT_TRUE(scale.setPoints.empty());

    const SProgramDiff& changed = diff.programs[1];
    EXPECT_EQ(changed.nNumber, 3u);
    EXPECT_TRUE(changed.fields.empty());
    ASSERT_EQ(changed.setPoints.size(), 1u);
    EXPECT_EQ(changed.setPoints[0].eKind, SSetPointDiff::EKind::Changed);
    EXPECT_EQ(changed.setPoints[0].nChannel, first.GetChannel());
    EXPECT_EQ(changed.setPoints[0].nLeftOff, first.GetOff());
    EXPECT_EQ(changed.setPoints[0].nRightOff, 300u);

    ASSERT_EQ(diff.programs[2].setPoints.size(), 1u);
    EXPECT_EQ(diff.programs[2].setPoints[0].eKind, SSetPointDiff::EKind::Added);
    EXPECT_EQ(diff.programs[3].eKind, SProgramDiff::EKind::Removed);
    EXPECT_EQ(diff.programs[3].nNumber, 42u);
    EXPECT_EQ(diff.programs[4].eKind, SProgramDiff::EKind::Added);
    EXPECT_EQ(diff.programs[4].nNumber, 77u);
    EXPECT_FALSE(diff.bOrderDiffers);
    EXPECT_EQ(DescribeDiff(diff).size(), 6u);
}

TEST_F(Compare, TheDeviceAgainstTheFileAfterATransfer)
{
    zorve::test::CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    BuildProject();
    CTransferSequence transfer(*link);
    ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded);
    // The file changes after the transfer: one off value.
    CSetPointList& points = Program(41)->GetSetPoints();
    const CSetPoint old = points.GetAt(5);
    ASSERT_TRUE(points.RemoveAt(5));
    ASSERT_TRUE(Program(41)->AddSetPoint(CSetPoint(old.GetChannel(), old.GetOn(), old.GetOff() + 1)));
    const CSystemAttributes fileAttr = theApp.m_sysAttr;
    const CProgramList filePrograms = theApp.m_programs;

    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    const SProjectDiff diff =
        CompareProjects(fileAttr, filePrograms, theApp.m_sysAttr, theApp.m_programs);
    EXPECT_TRUE(diff.sysAttr.empty());
    ASSERT_EQ(diff.programs.size(), 1u);
    EXPECT_EQ(diff.programs[0].nNumber, 41u);
    ASSERT_EQ(diff.programs[0].setPoints.size(), 1u);
    EXPECT_EQ(diff.programs[0].setPoints[0].nLeftOff, old.GetOff() + 1);
    EXPECT_EQ(diff.programs[0].setPoints[0].nRightOff, old.GetOff());
}
