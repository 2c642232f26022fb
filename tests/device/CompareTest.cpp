// Comparing two projects: the device's against the file's, program by program and field by
// field, and against draxo-sim after a transfer with one setpoint changed on the device side.
#include "DeviceFixture.h"
#include "DwellType.h"
#include "ProjectCompare.h"
#include "ReadSequence.h"
#include "TransferSequence.h"

#include <functional>

namespace
{
class Compare : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};

// Takes the program number, not the position in the list: number 40 of the fixture project is at
// index 3. The number must exist, as the result of the search goes straight into GetAt. The
// pointer leads into the open project, so edits through it change theApp.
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

// Each case changes one coded value and expects exactly one field, named and worded as the user
// sees it. The calls count channels and outputs from 0 and the texts from 1, so SetSpeedComp(true,
// 4) is told as Output 5.
TEST_F(Compare, CodedFieldsAreToldByTheNamesTheProgramUsesElsewhere)
{
    struct SCase
    {
        const char* what;
        // Gets both the attributes and the program, and each case changes just one of them. A
        // failed ASSERT in here leaves only the lambda; the test goes on to the checks below.
        std::function<void(CSystemAttributes&, CProgram&)> change;
        std::string field;
        std::string left;
        std::string right;
    };
    const std::vector<SCase> cases = {
        {"ModZ input", [](CSystemAttributes& a, CProgram&) { ASSERT_TRUE(a.SetModZInput(ModZ1, 2)); },
         "ModZ Input Channel 3", "PLS", "ModZ - 1"},
        {"fast debounce", [](CSystemAttributes& a, CProgram&) { ASSERT_TRUE(a.SetFastDebounce(true, 0)); },
         "Fast Debounce 1", "Off", "On"},
        {"direction", [](CSystemAttributes& a, CProgram&) { a.SetDirection(0u); }, "Direction",
         "Counterclockwise", "Clockwise"},
        {"dwell type", [](CSystemAttributes&, CProgram& p) { ASSERT_TRUE(p.SetDwellType(DwellAngleOnTimeOff, 1)); },
         "Dwell Type Channel 2", "Angle On Angle Off", "Angle On Time Off"},
        {"speed compensation of an output",
         [](CSystemAttributes&, CProgram& p) { p.SetSpeedComp(true, 4); },
         "Speed Compensation Output 5", "Off", "On"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        theApp.ResetProject();
        CProgram program;
        ASSERT_TRUE(program.SetNumber(1));
        ASSERT_TRUE(program.SetName("p"));
        CProgramList left;
        ASSERT_TRUE(left.AddProgram(program));
        // The left side is complete before the change runs: its list has been given the unchanged
        // program, and its attributes are copied here.
        CSystemAttributes leftAttr = theApp.m_sysAttr;
        CSystemAttributes rightAttr = leftAttr;
        c.change(rightAttr, program);
        CProgramList right;
        ASSERT_TRUE(right.AddProgram(program));
        const SProjectDiff diff = CompareProjects(leftAttr, left, rightAttr, right);
        // The one difference is either in the attributes or in the single program, depending on
        // the case, so take whichever side has it.
        std::vector<SFieldDiff> fields = diff.sysAttr;
        if (!diff.programs.empty())
            fields = diff.programs.front().fields;
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0].strField, c.field);
        EXPECT_EQ(fields[0].strLeft, c.left);
        EXPECT_EQ(fields[0].strRight, c.right);
    }
}

// Makes one difference of each kind in a single project and checks that each is reported once,
// under the right program. Programs 1 and 41 are not touched and must not appear.
TEST_F(Compare, FindsEveryKindOfDifference)
{
    BuildProject();
    const CSystemAttributes leftAttr = theApp.m_sysAttr;
    const CProgramList left = theApp.m_programs;

    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9));
    theApp.m_sysAttr.SetProgramCount(99); // a transfer sets it; no difference of content
    ASSERT_TRUE(Program(2)->SetScaleFactor(720));
    CSetPointList& points = Program(3)->GetSetPoints();
    // Copied by value, because the next step removes the setpoint from the list and the checks at
    // the end still need its channel and off value.
    const CSetPoint first = points.GetAt(0);
    ASSERT_TRUE(points.RemoveAt(0));
    // Same channel and on value with a new off value: the comparison must pair it with the removed
    // one and report one change, not a removal and an addition.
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

    // One entry for each program that differs, in the order 2, 3, 40, 42, 77.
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
    // A removed and an added program do not count as another order; the programs found on both
    // sides still follow each other as before.
    EXPECT_FALSE(diff.bOrderDiffers);
    // One line for the Minimum RPM and one for each of the five programs, which have a single
    // difference each.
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
    // The copy keeps the off value that the device received; the project gets it raised by 1.
    const CSetPoint old = points.GetAt(5);
    ASSERT_TRUE(points.RemoveAt(5));
    ASSERT_TRUE(Program(41)->AddSetPoint(CSetPoint(old.GetChannel(), old.GetOn(), old.GetOff() + 1)));
    // These copies must be taken before the read, which replaces the open project with the
    // device's content.
    const CSystemAttributes fileAttr = theApp.m_sysAttr;
    const CProgramList filePrograms = theApp.m_programs;

    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    const SProjectDiff diff =
        CompareProjects(fileAttr, filePrograms, theApp.m_sysAttr, theApp.m_programs);
    EXPECT_TRUE(diff.sysAttr.empty());
    // A full comparison, not limited to stored fields, finds nothing but the edited setpoint, so
    // the rest of the fixture project survives the way to the device and back.
    ASSERT_EQ(diff.programs.size(), 1u);
    EXPECT_EQ(diff.programs[0].nNumber, 41u);
    ASSERT_EQ(diff.programs[0].setPoints.size(), 1u);
    // The file is the left side and has the raised value; the right side comes from the device and
    // still has the old one.
    EXPECT_EQ(diff.programs[0].setPoints[0].nLeftOff, old.GetOff() + 1);
    EXPECT_EQ(diff.programs[0].setPoints[0].nRightOff, old.GetOff());
}

namespace
{
// One change to the fixture project and the texts it must give, first in a full comparison and
// then in one limited to stored fields. An empty list in lines also means that IsEqual must be
// true.
struct SPairCase
{
    const char* name;
    // Turns the fixture project (theApp's) into the right side.
    std::function<void()> change;
    std::vector<std::string> lines;       // every difference
    std::vector<std::string> storedLines; // only what a DRAXO keeps
};

// Googletest finds this by its name and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const SPairCase& pair, std::ostream* out)
{
    *out << pair.name;
}

// The index counts in the list's own order, by channel and then by on value, not in the order of
// adding. In program 3, index 1 is therefore the second setpoint of channel 1 (on 20 off 27), not
// the first of channel 2.
void Replace(std::uint32_t number, int index, const CSetPoint& setPoint)
{
    ASSERT_TRUE(Program(number)->GetSetPoints().RemoveAt(index));
    ASSERT_TRUE(Program(number)->AddSetPoint(setPoint)) << theApp.m_strLastError;
}

// Takes a copy before the removal, since the pointer from Program leads to the entry being
// removed. MoveToEnd(1) turns 1, 2, 3, 40, 41, 42 into 2, 3, 40, 41, 42, 1.
void MoveToEnd(std::uint32_t number)
{
    const CProgram copy = *Program(number);
    ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(number)));
    ASSERT_TRUE(theApp.m_programs.AddProgram(copy));
}

// The table is built when googletest collects the parameters, but the lambdas run later inside the
// test, once BuildProject has filled theApp.
const std::vector<SPairCase>& PairCases()
{
    static const std::vector<SPairCase> cases = {
        {"Same", [] {}, {}, {}},
        {"SystemAttribute", [] { ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9)); },
         {"System attributes: Minimum RPM 7 -> 9"},
         {"System attributes: Minimum RPM 7 -> 9"}},
        {"ProgramOnlyOnOneSide",
         []
         {
             ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(42)));
             CProgram added;
             ASSERT_TRUE(added.SetNumber(77));
             ASSERT_TRUE(added.SetName("new"));
             ASSERT_TRUE(theApp.m_programs.AddProgram(added));
         },
         {"Program 42 \"u\": only in A", "Program 77 \"new\": only in B"},
         {"Program 42 \"u\": only in A", "Program 77 \"new\": only in B"}},
        {"SetPointChangedAddedRemoved",
         []
         {
             Replace(2, 0, CSetPoint(1, 0, 9));
             // The replaced setpoint is back at index 0 because the list is ordered by channel, so
             // index 2 is still channel 3.
             ASSERT_TRUE(Program(2)->GetSetPoints().RemoveAt(2));
             ASSERT_TRUE(Program(40)->AddSetPoint(CSetPoint(32, 100, 110)));
         },
         {"Program 2 \"one\": setpoint on channel 1 changed (on 0 off 7 -> on 0 off 9)",
          "Program 2 \"one\": setpoint on channel 3 removed (on 0 off 7)",
          "Program 40 \"t\": setpoint on channel 32 added (on 100 off 110)"},
         {"Program 2 \"one\": setpoint on channel 1 changed (on 0 off 7 -> on 0 off 9)",
          "Program 2 \"one\": setpoint on channel 3 removed (on 0 off 7)",
          "Program 40 \"t\": setpoint on channel 32 added (on 100 off 110)"}},
        // The n-th setpoint of a channel meets the n-th of the other side.
        {"SecondSetPointOfAChannel", [] { Replace(3, 1, CSetPoint(1, 20, 30)); },
         {"Program 3 \"Long program name here \": setpoint on channel 1 changed (on 20 off 27 -> "
          "on 20 off 30)"},
         {"Program 3 \"Long program name here \": setpoint on channel 1 changed (on 20 off 27 -> "
          "on 20 off 30)"}},
        {"ProgramFields",
         []
         {
             ASSERT_TRUE(Program(41)->SetScaleFactor(720));
             // "wider" has five letters and gets no blank. The lines still name the program as
             // "wide ", the name on the left side.
             ASSERT_TRUE(Program(41)->SetName("wider"));
         },
         // A name of even length is kept with a blank at its end.
         {"Program 41 \"wide \": Name wide  -> wider",
          "Program 41 \"wide \": Scale Factor 360 -> 720"},
         {"Program 41 \"wide \": Name wide  -> wider",
          "Program 41 \"wide \": Scale Factor 360 -> 720"}},
        // What stays on the PC: the description, the values of an output without compensation,
        // the dwell type of a channel without setpoints.
        {"OnlyThePcKeeps",
         []
         {
             Program(2)->SetDescription("new");
             // Program 1 has no compensated output and no setpoints, so neither this on value nor
             // the dwell type below is kept by the device. That is why the stored list is empty.
             ASSERT_TRUE(Program(1)->SetSpeedCompOn(5, 7));
             ASSERT_TRUE(Program(1)->SetDwellType(2, 4));
         },
         {"Program 1 \"abc\": Speed Compensation On Output 8 0 -> 5",
          "Program 1 \"abc\": Dwell Type Channel 5 Angle On Angle Off -> Speed Switch", "Program 2 \"one\": Description  -> new"},
         {}},
        {"OtherOrderOnly", [] { MoveToEnd(1); }, {}, {}},
    };
    return cases;
}

class ComparePairs : public ::testing::TestWithParam<SPairCase>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

TEST_P(ComparePairs, ListsTheExpectedDifferences)
{
    BuildProject();
    // The left side must be copied before the change, which works directly on theApp.
    const CSystemAttributes leftAttr = theApp.m_sysAttr;
    const CProgramList left = theApp.m_programs;
    GetParam().change();
    // Taken after the change and before the first comparison, so the check at the end covers both
    // comparisons.
    const std::vector<std::uint8_t> right = ProjectBytes();
    SDiffSides sides;
    sides.strLeft = "A";
    sides.strRight = "B";

    SProjectDiff diff = CompareProjects(leftAttr, left, theApp.m_sysAttr, theApp.m_programs);
    // Tied to the name of the case in the table; renaming that case there makes this check fail.
    EXPECT_EQ(diff.bOrderDiffers, std::string(GetParam().name) == "OtherOrderOnly");
    // The order has been checked by now. Clearing the flag leaves the lines and IsEqual to speak
    // of content alone.
    diff.bOrderDiffers = false;
    EXPECT_EQ(DescribeDiff(diff, sides), GetParam().lines);
    EXPECT_EQ(diff.IsEqual(), GetParam().lines.empty());

    SCompareOptions stored;
    stored.bStoredOnly = true;
    diff = CompareProjects(leftAttr, left, theApp.m_sysAttr, theApp.m_programs, stored);
    diff.bOrderDiffers = false;
    EXPECT_EQ(DescribeDiff(diff, sides), GetParam().storedLines);
    // Comparing never changes the open project.
    EXPECT_EQ(ProjectBytes(), right);
}

// The case names become part of the test names, so they must be unique and consist of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Pairs, ComparePairs, ::testing::ValuesIn(PairCases()),
                         [](const ::testing::TestParamInfo<SPairCase>& param)
                         { return std::string(param.param.name); });
