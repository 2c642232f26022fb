// The project as a value: a copy is independent of the open project, equality sees every field a
// file or a device could tell apart (channels 17 to 32 included) and nothing else, and swapping a
// whole project in reaches the views as one reset.

#include "AppFixture.h"
#include "Project.h"
#include "RecordingBlockSink.h"

#include <functional>

namespace
{
class ProjectValueTest : public AppFixture
{
protected:
    // A project with a little of everything, so that each change below has something to change.
    static CProject Sample()
    {
        // The setpoints go in out of order on purpose. Sorting puts channel 3 at index 0 and
        // channel 20 at index 1, and the setpoint change in the equality test relies on that
        // order.
        CProject project;
        CProgram program;
        EXPECT_TRUE(program.SetNumber(4));
        EXPECT_TRUE(program.SetName("Four"));
        // Dwell types are set by a zero-based index, so 19 is channel 20. GetChannelDwellType
        // takes the channel number itself, which is why later checks pass 20 for the same entry.
        EXPECT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 19));
        program.SetSpeedComp(true, 2);
        EXPECT_TRUE(program.SetSpeedCompOn(5, 2));
        EXPECT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(20, 10, 500)));
        EXPECT_TRUE(program.GetSetPoints().AddSetPoint(CSetPoint(3, 1, 2)));
        project.m_programs.AppendCopy(program);
        project.m_projectInfo.SetPlant("Plant");
        return project;
    }

    // Gives write access to the first program inside the project, so an edit through it changes
    // that project. The pointer is dereferenced directly, so the project must hold at least one
    // program.
    static CProgram& First(CProject& project) { return *project.m_programs.GetAt(0); }
};

// One edit that must make a project unequal to the sample, with the name shown in the trace when
// it does not.
struct SDifference
{
    const char* what;
    std::function<void(CProject&)> make;
};

// Counts resets apart from every other notification. A project swap should raise the first counter
// once and leave the second alone, so a swap reported row by row would show up in the second.
class RecordingResets : public IProjectObserver
{
public:
    void OnProgramsReset() override { ++resets; }
    void OnProgramsInserted(int, int) override { ++other; }
    void OnProgramsChanged(int, int) override { ++other; }
    void OnProgramsRemoved(int, int) override { ++other; }
    void OnSetPointsReset(int) override { ++other; }
    void OnSetPointsInserted(int, int, int) override { ++other; }
    void OnSetPointsChanged(int, int, int) override { ++other; }
    void OnSetPointsRemoved(int, int, int) override { ++other; }
    int resets = 0;
    int other = 0;
};
} // namespace

TEST_F(ProjectValueTest, EqualityNoticesEveryFieldAFileOrDeviceCanCarry)
{
    using P = CProject&;
    // The results of the setters are dropped here, yet a refused edit does not go unnoticed: the
    // copy would stay equal to the sample and the check in the loop would fail.
    const std::vector<SDifference> differences = {
        {"program number", [](P p) { First(p).SetNumber(5); }},
        {"program name", [](P p) { First(p).SetStoredName("Fourth"); }},
        {"description", [](P p) { First(p).SetDescription("cam"); }},
        {"program scale factor", [](P p) { First(p).SetScaleFactor(720); }},
        {"dwell type of channel 20", [](P p) { First(p).SetDwellType(DwellSpeedSwitch, 19); }},
        {"dwell type of channel 32", [](P p) { First(p).SetDwellType(DwellNotUsed, 31); }},
        {"speed compensation flag", [](P p) { First(p).SetSpeedComp(true, 15); }},
        {"speed compensation on", [](P p) { First(p).SetSpeedCompOn(6, 2); }},
        {"speed compensation off", [](P p) { First(p).SetSpeedCompOff(-6, 2); }},
        {"setpoint off value",
         [](P p) { First(p).GetSetPoints().ModifySetPoint(CSetPoint(20, 10, 501), 1); }},
        {"one setpoint more", [](P p) { First(p).GetSetPoints().AddSetPoint(CSetPoint(4, 1, 2)); }},
        {"one program more",
         [](P p)
         {
             // The added program differs from the first by its number alone, so this case rests on
             // the number of programs and not on new content.
             CProgram other = First(p);
             other.SetNumber(9);
             p.m_programs.AppendCopy(other);
         }},
        {"machine offset", [](P p) { p.m_sysAttr.SetMachineOffset(3); }},
        {"program count", [](P p) { p.m_sysAttr.SetProgramCount(1); }},
        {"ModZ input", [](P p) { p.m_sysAttr.SetModZInput(1u, 4); }},
        {"reserved word", [](P p) { p.m_sysAttr.SetReserved1(7); }},
        {"wide values", [](P p) { p.m_sysAttr.SetWideValues(1); }},
        {"project information", [](P p) { p.m_projectInfo.SetJob("Job"); }},
    };
    const CProject sample = Sample();
    // Two projects built separately must compare equal by content. Without this baseline, the
    // inequalities below could come from an equality that is false for any pair.
    ASSERT_TRUE(Sample() == sample);
    for (const SDifference& difference : differences)
    {
        SCOPED_TRACE(difference.what);
        // Each edit starts from a fresh copy, so a difference left by an earlier case cannot hide
        // a field that equality overlooks.
        CProject changed = sample;
        difference.make(changed);
        EXPECT_FALSE(changed == sample);
    }

    // What belongs to a transfer under way is no part of the value.
    CProject sent = sample;
    CRecordingBlockSink sink;
    ASSERT_TRUE(First(sent).SendImage(sink));
    EXPECT_TRUE(sent == sample);
}

TEST_F(ProjectValueTest, ACopyStandsApartFromTheOpenProjectAndSwapsInAsOneReset)
{
    theApp.ReplaceProject(Sample());
    theApp.SetSelectedProgramIndex(0);
    // The copy is taken while a program is selected and then edited at channel 20. The open
    // project must keep its old dwell type there, which would fail if the two shared their
    // programs.
    CProject copy = theApp.m_project;
    First(copy).SetDwellType(DwellNotUsed, 19);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetChannelDwellType(20), DwellAngleOnTimeOff);

    theApp.m_clipPrograms.AppendCopy(First(copy));
    RecordingResets views;
    // The observer joins after the first ReplaceProject, so the counters see just the second one.
    // It is removed again before it goes out of scope, because the application holds a pointer to
    // this local object.
    theApp.AddObserver(&views);
    theApp.ReplaceProject(copy);
    theApp.RemoveObserver(&views);
    EXPECT_EQ(views.resets, 1);
    EXPECT_EQ(views.other, 0);
    EXPECT_TRUE(theApp.m_project == copy);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetChannelDwellType(20), DwellNotUsed);
    // The clipboard is not the project's, and the rows the selection named are gone.
    EXPECT_EQ(theApp.m_clipPrograms.GetCount(), 1);
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), -1);
    // The programs swapped in belong to the open list: their edits reach the views again.
    theApp.AddObserver(&views);
    // A single edit to a swapped-in program must raise the counter from 0 to 1. If the programs
    // had lost their link to the open list during the swap, the edit would be silent and the count
    // would stay at 0.
    theApp.m_programs.GetAt(0)->SetDescription("seen");
    theApp.RemoveObserver(&views);
    EXPECT_EQ(views.other, 1);
}

namespace
{
// One rule asked twice: for a project of its own that differs from the open one in what the
// rule looks at, and for the open project, which stays empty and plain.
struct SRuleCase
{
    const char* what;
    std::function<void(CProject&)> prepare;
    std::function<bool(CProject&)> ownProject;
    std::function<bool()> openProject;
    bool ownAccepts;
    bool openAccepts;
};

CProgram ProgramWith(uint32_t number, std::initializer_list<CSetPoint> setPoints,
                     uint32_t scaleFactor = 360)
{
    CProgram program;
    EXPECT_TRUE(program.SetNumber(number));
    EXPECT_TRUE(program.SetName("P" + std::to_string(number)));
    EXPECT_TRUE(program.SetScaleFactor(scaleFactor));
    for (const CSetPoint& setPoint : setPoints)
        program.GetSetPoints().Append(setPoint);
    return program;
}

// A program of 256 setpoints: about 1.5 KB in the narrow width.
CProgram FullProgram(uint32_t number)
{
    CProgram program = ProgramWith(number, {});
    // With 256 setpoints the counter ends at 255, so the on values run from 0 to 255 and the off
    // values from 1 to 256. Both stay below the default scale factor of 360.
    for (uint32_t i = 0; i < MAX_SETPOINTS; ++i)
        program.GetSetPoints().Append(CSetPoint(i % 32 + 1, i % 300, i % 300 + 1));
    return program;
}
} // namespace

TEST_F(ProjectValueTest, TheRulesFollowTheProjectAnItemBelongsTo)
{
    // The calls that receive p.m_programs or a scale factor judge by what they are given; the
    // shorter forms go by the open project. In the last row an on angle of 500 fits a scale factor
    // of 720 but not the open project's 360.
    const std::vector<SRuleCase> cases = {
        {"second setpoint on a ModZ channel",
         [](CProject& p)
         {
             // Index 3 is channel 4. The input is set while the project has no programs, and the
             // program added next has one setpoint on that channel, which is still allowed. The
             // second one is what the rule refuses.
             ASSERT_TRUE(p.m_sysAttr.SetModZInput(1u, 3, p.m_programs));
             ASSERT_TRUE(p.AddProgram(ProgramWith(1, {{4, 10, 20}})));
         },
         [](CProject& p) { return p.AddSetPoint(0, CSetPoint(4, 30, 40)); },
         []
         {
             // This program belongs to no project, so the rule looks at the open project, where
             // channel 4 has no ModZ input, and a second setpoint is accepted.
             CProgram program = ProgramWith(1, {{4, 10, 20}});
             return program.AddSetPoint(CSetPoint(4, 30, 40));
         },
         false, true},
        {"program beyond the size limit",
         [](CProject& p)
         {
             // Fills the project until the next full program no longer fits, measuring each one in
             // the width of p. Program 999 has a name at least as long and as many setpoints, so
             // it cannot fit either.
             for (uint32_t n = 1; p.CanAdd(FullProgram(n).GetImageSize(p.m_sysAttr)); ++n)
                 ASSERT_TRUE(p.AddProgram(FullProgram(n)));
         },
         [](CProject& p) { return p.AddProgram(FullProgram(999)); },
         [] { return theApp.m_programs.AddProgram(FullProgram(999)); }, false, true},
        {"setpoint beyond the size limit",
         [](CProject& p)
         {
             for (uint32_t n = 1; p.CanAdd(FullProgram(n).GetImageSize(p.m_sysAttr)); ++n)
                 ASSERT_TRUE(p.AddProgram(FullProgram(n)));
             // Full programs take up most of the room first, and this empty one then takes single
             // setpoints. The rest is too small for 256 of them, so the refusal comes from the
             // project size and not from the limit on setpoints per program.
             ASSERT_TRUE(p.AddProgram(ProgramWith(998, {})));
             // The loop asks for the wide entry size although the project is narrow, because
             // adding a setpoint demands that much room in either width. It therefore stops
             // exactly where the next AddSetPoint is refused.
             while (p.CanAdd(SETPOINT_ENTRY_WIDE))
                 ASSERT_TRUE(p.AddSetPoint(p.m_programs.GetCount() - 1, CSetPoint(9, 1, 2)));
         },
         [](CProject& p) { return p.AddSetPoint(p.m_programs.GetCount() - 1, CSetPoint(9, 1, 2)); },
         []
         {
             CProgram program = ProgramWith(1, {});
             return program.AddSetPoint(CSetPoint(9, 1, 2));
         },
         false, true},
        {"system scale factor below a program's setpoints",
         [](CProject& p) { ASSERT_TRUE(p.AddProgram(ProgramWith(1, {{2, 500, 600}}, 720))); },
         [](CProject& p) { return p.m_sysAttr.SetScaleFactor(360, p.m_programs); },
         [] { return CSystemAttributes().SetScaleFactor(360); }, false, true},
        {"ModZ on a channel with two setpoints",
         [](CProject& p) { ASSERT_TRUE(p.AddProgram(ProgramWith(1, {{6, 1, 2}, {6, 3, 4}}))); },
         [](CProject& p) { return p.m_sysAttr.SetModZInput(1u, 5, p.m_programs); },
         [] { return CSystemAttributes().SetModZInput(1u, 5); }, false, true},
        {"angle by the program's own scale factor",
         [](CProject&) {},
         [](CProject&) { return CSetPoint().SetOn(DwellAngleOnAngleOff, 500, 720); },
         [] { return CSetPoint().SetOn(DwellAngleOnAngleOff, 500); }, true, false},
    };
    for (const SRuleCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The case on program size leaves program 999 in the open project, so it is emptied before
        // each row to keep the rows independent of their order.
        theApp.ResetProject();
        CProject own;
        // A fatal assertion inside prepare ends just that lambda. The two checks below still run,
        // and their failures may then be a result of the failed preparation.
        c.prepare(own);
        EXPECT_EQ(c.ownProject(own), c.ownAccepts) << theApp.m_strLastError;
        EXPECT_EQ(c.openProject(), c.openAccepts) << theApp.m_strLastError;
    }
}

TEST_F(ProjectValueTest, SizesAndImagesTakeTheWidthOfTheirProject)
{
    CProject wide;
    wide.m_sysAttr.SetWideValues(1);
    ASSERT_TRUE(wide.AddProgram(ProgramWith(3, {{1, 10, 20}, {2, 100, 300}})));
    ASSERT_FALSE(theApp.m_sysAttr.IsWide());
    const CProgram& program = *wide.m_programs.PeekAt(0);
    // The call without an argument measures in the open project's narrow width. Each of the two
    // setpoints takes 10 bytes instead of 6 in the wide project, which gives the 2 * 4 bytes of
    // difference.
    EXPECT_EQ(program.GetImageSize(wide.m_sysAttr), program.GetImageSize() + 2 * 4);
    EXPECT_EQ(wide.GetSize(), SYSATTR_IMAGE_SIZE + program.GetImageSize(wide.m_sysAttr));

    // Encoded and decoded in the project's own width the program comes back; read in the open
    // project's narrow width the same bytes are something else.
    ByteString image;
    ASSERT_TRUE(program.EncodeImage(image, wide.m_sysAttr));
    EXPECT_EQ(image.size(), program.GetImageSize(wide.m_sysAttr));
    EXPECT_TRUE(IsProgramImageIntact(image.data(), image.size()));
    CProject read;
    // The attributes must be copied before decoding, because DecodeImage takes the width from the
    // project it is given. They are also part of the comparison between the two projects further
    // down.
    read.m_sysAttr = wide.m_sysAttr;
    CProgram decoded;
    ASSERT_TRUE(decoded.DecodeImage(image.data(), image.size(), read));
    EXPECT_EQ(decoded, program);
    ASSERT_TRUE(read.AddProgram(decoded));
    EXPECT_TRUE(read == wide);
    CProgram misread;
    // The return value is left unchecked on purpose: whether the narrow reading fails or yields
    // wrong setpoints, the result must not equal the program.
    misread.DecodeImage(image.data(), image.size());
    EXPECT_FALSE(misread == program);
}
