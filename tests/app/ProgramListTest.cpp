// The program list: uniqueness, limits, modification, scale factor for all, deep copies.

#include "AppFixture.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "ProgramList.h"

namespace
{
// Works on a list of its own, apart from the project's list in theApp. Each test starts with
// number 10 "one" at index 0 and number 20 "two" at index 1; error texts still arrive in
// theApp.m_strLastError.
class ProgramListTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(list.AddProgram(MakeProgram(10, "one")));
        ASSERT_TRUE(list.AddProgram(MakeProgram(20, "two")));
    }
    CProgramList list;
};

TEST_F(ProgramListTest, UniquenessIsCheckedInListOrder)
{
    const struct
    {
        uint32_t number;
        const char* name;
        // The text expected in m_strLastError; null means number and name are both free and no
        // text may be set.
        const char* error;
    } cases[] = {
        {10, "new", AppText::NumberDefined},
        {10, "two",
         AppText::NumberDefined}, // the number of the first program, the name of the second
        {20, "one", AppText::NameDefined}, // "one" comes first in the list
        {30, "two", AppText::NameDefined},
        {30, "One", nullptr}, // exact, case-sensitive
    };
    // The first program that clashes decides the text, and not the kind of clash. For 20 and
    // "one", program 0 clashes by name before program 1 is looked at for its number, so the answer
    // is NameDefined.
    for (const auto& c : cases)
    {
        theApp.m_strLastError.clear();
        const bool defined = list.IsDefined(c.number, c.name);
        EXPECT_EQ(defined, c.error != nullptr) << c.number << c.name;
        EXPECT_EQ(theApp.m_strLastError, c.error ? c.error : "") << c.number << c.name;
    }
    // AddProgram refuses by the same order and text as IsDefined, and the refused program leaves
    // the count at 2.
    EXPECT_FALSE(list.AddProgram(MakeProgram(20, "one")));
    EXPECT_EQ(theApp.m_strLastError, AppText::NameDefined);
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ProgramListTest, ProgramsKeepTheirOrderAndAreCopied)
{
    CProgram third = MakeProgram(5, "three");
    ASSERT_TRUE(list.AddProgram(third));
    EXPECT_EQ(list.GetLastIndex(), 2);
    ASSERT_TRUE(third.SetName("changed"));
    EXPECT_EQ(list.GetAt(2)->GetName(), "three"); // the list holds its own copy
    EXPECT_EQ(list.FindIndex(5u), 2);
    // third was renamed after it was added, yet it is still found at 2, so the search by program
    // does not depend on an equal name.
    EXPECT_EQ(list.FindIndex(third), 2);
    EXPECT_EQ(list.FindIndex(6u), -1);
    EXPECT_TRUE(list.Exists(20));
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr);
    // 65536 cut to 16 bits is 0, hence the program with number 10. In the same way -1 becomes
    // 65535, which is past the end and gives null.
    EXPECT_EQ(list.GetAt(65536)->GetNumber(), 10u); // indexes are 16 bits
    // Past the end GetCopy gives a program with number 0 instead of failing; 0 is not a number
    // SetNumber accepts, so it can serve as the sign for "not there".
    EXPECT_EQ(list.GetCopy(9).GetNumber(), 0u);
    EXPECT_TRUE(list.RemoveAt(0));
    // After the first removal one and two programs have moved up to 0 and 1, so index 2 no longer
    // exists and the list stays as it is.
    EXPECT_FALSE(list.RemoveAt(2));
    EXPECT_EQ(list.GetAt(0)->GetNumber(), 20u);
}

TEST_F(ProgramListTest, ModifyReplacesTheProgramWithTheSameNumber)
{
    CProgram changed = MakeProgram(20, "one"); // the name of another program is not checked
    ASSERT_TRUE(changed.AddSetPoint(CSetPoint(1, 2, 3)));
    ASSERT_TRUE(list.ModifyProgram(changed));
    EXPECT_EQ(list.GetAt(1)->GetName(), "one");
    EXPECT_EQ(list.GetAt(1)->GetSetPoints().GetCount(), 1);
    // The number is the key of the lookup: without a program 99 nothing is added or replaced.
    EXPECT_FALSE(list.ModifyProgram(MakeProgram(99, "x")));
    EXPECT_EQ(theApp.m_strLastError, AppText::NumberNotFound);
}

TEST_F(ProgramListTest, CopiesAreDeep)
{
    CProgramList copy(list);
    copy.GetAt(0)->SetDescription("changed");
    EXPECT_EQ(list.GetAt(0)->GetDescription(), "");
    CProgramList assigned;
    assigned = list;
    EXPECT_EQ(assigned.GetCount(), 2);
    // Emptying the assigned list must leave the source at 2, so the two lists share no storage.
    assigned.RemoveAll();
    EXPECT_EQ(list.GetCount(), 2);
}

TEST_F(ProgramListTest, ScaleFactorForAllProgramsAndChannelQueries)
{
    CProgram* one = list.GetAt(0);
    // The off angle 300 sets the limit: a scale factor has to be larger than every angle, so 300
    // is refused and 301 is the smallest that fits.
    ASSERT_TRUE(one->AddSetPoint(CSetPoint(3, 10, 300)));
    ASSERT_TRUE(one->AddSetPoint(CSetPoint(3, 20, 30)));
    // SetDwellType counts channels from 0 and the queries below count from 1: index 6 is channel
    // 7, so asking for 6 must give false.
    ASSERT_TRUE(list.GetAt(1)->SetDwellType(DwellSpeedSwitch, 6));

    EXPECT_TRUE(list.AnyOutsideScale(300));
    EXPECT_FALSE(list.SetScaleFactorAll(300));
    // A refusal for one program leaves the scale factor as it was, here the default 360.
    EXPECT_EQ(one->GetScaleFactor(), 360u);
    EXPECT_TRUE(list.SetScaleFactorAll(301));
    EXPECT_EQ(list.GetAt(1)->GetScaleFactor(), 301u);

    EXPECT_TRUE(list.HasMultipleSetPointsOn(3));
    EXPECT_FALSE(list.HasMultipleSetPointsOn(4));
    EXPECT_TRUE(list.HasSpeedSwitchOn(7));
    EXPECT_FALSE(list.HasSpeedSwitchOn(6));
    // 0 and 33 lie just outside channels 1 .. 32 and must give a plain false.
    EXPECT_FALSE(list.HasSpeedSwitchOn(0));
    EXPECT_FALSE(list.HasSpeedSwitchOn(33));
}
} // namespace

namespace
{
// What the list must answer, worked out the slow way.
uint32_t SlowSize(const CProgramList& list)
{
    // Added up anew on each call from the programs themselves, so it stays right however a program
    // was changed. GetImageSizeTotal is measured against it.
    uint32_t total = 0;
    for (int i = 0; i < list.GetCount(); ++i)
    {
        total += list.GetAt(i)->GetImageSize();
    }
    return total;
}

// Number before name within one program, and both before the next program: this is the order that
// decides which text IsDefined reports. Null means both are free.
const char* SlowIsDefined(const CProgramList& list, uint32_t number, const std::string& name)
{
    for (int i = 0; i < list.GetCount(); ++i)
    {
        if (list.GetAt(i)->GetNumber() == number)
        {
            return AppText::NumberDefined;
        }
        if (list.GetAt(i)->GetName() == name)
        {
            return AppText::NameDefined;
        }
    }
    return nullptr;
}

// Stored programs change through the pointers GetAt hands out; size and uniqueness must follow.
TEST_F(ProgramListTest, SizeAndUniquenessFollowChangesOfStoredPrograms)
{
    // The fixed seed gives the same run of edits each time, so the step printed on a failure can
    // be reached again.
    uint32_t seed = 12345;
    auto next = [&](uint32_t range)
    {
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of such a generator repeat after few steps, so eight are shifted out.
        // The result is 0 .. range - 1, and range must not be 0, which is why calls with count are
        // guarded.
        return (seed >> 8) % range;
    };
    CProgramList copy;
    for (int step = 0; step < 3000; ++step)
    {
        // Every fifth step edits the copy and the others edit the list, so a total that is wrongly
        // shared between the two would show.
        CProgramList& target = step % 5 == 0 ? copy : list;
        const int count = target.GetCount();
        // Points into target and is good for this step alone, since a removal or an assignment may
        // destroy the program. It is null while target is empty, as at step 0.
        CProgram* program = count > 0 ? target.GetAt(static_cast<int>(next(count))) : nullptr;
        const std::string name = "n" + std::to_string(next(40));
        switch (next(10))
        {
        case 0:
            target.AddProgram(MakeProgram(1 + next(40), name));
            break;
        case 1:
            if (program != nullptr)
            {
                program->SetNumber(1 + next(40));
            }
            break;
        case 2:
            if (program != nullptr && next(2) == 0)
            {
                program->SetName(name);
            }
            else if (program != nullptr)
            {
                program->SetStoredName(name); // as loaders store it
            }
            break;
        case 3:
            if (program != nullptr)
            {
                program->SetSpeedComp(next(2) == 1, static_cast<int>(next(16)));
            }
            break;
        case 4:
            if (program != nullptr)
            {
                program->GetSetPoints().AddSetPoint(CSetPoint(1 + next(32), 0, 1), true);
            }
            break;
        case 5:
            if (program != nullptr)
            {
                // The setpoint list may be empty here; the total must then stay correct too.
                program->GetSetPoints().RemoveAt(0);
            }
            break;
        case 6:
            if (count > 0)
            {
                target.RemoveAt(static_cast<int>(next(count)));
            }
            break;
        case 7:
            if (program != nullptr)
            {
                CProgram changed = *program;
                // No probe below contains an x, so the program's former name must count as free
                // again unless another program has it.
                changed.SetStoredName(name + "x");
                changed.GetSetPoints().AddSetPoint(CSetPoint(2, 0, 1), true);
                target.ModifyProgram(changed);
            }
            break;
        case 8:
            if (program != nullptr)
            {
                ByteString image;
                CProgram other = MakeProgram(1 + next(40), name);
                other.GetSetPoints().AddSetPoint(CSetPoint(3, 0, 1), true);
                ASSERT_TRUE(other.EncodeImage(image));
                // Number, name and setpoints change together here through a decoded image and not
                // through the setters.
                program->DecodeImage(image);
            }
            break;
        case 9:
            if (step % 7 == 0)
            {
                // Assigns over a list that may already hold programs and edits, so its remembered
                // answers must give way to those of the source.
                copy = list;
            }
            // A setting outside both lists; the totals must agree with the fresh sums after it as
            // well.
            theApp.m_sysAttr.SetWideValues(next(2));
            break;
        }
        // Both lists are checked at every step, although one step edits at most one of them.
        ASSERT_EQ(list.GetImageSizeTotal(), SlowSize(list)) << step;
        ASSERT_EQ(copy.GetImageSizeTotal(), SlowSize(copy)) << step;
        const uint32_t number = 1 + next(40);
        const std::string probe = "n" + std::to_string(next(40));
        // The expected text is worked out first and m_strLastError cleared after it, so what is
        // compared comes from IsDefined alone.
        const char* expected = SlowIsDefined(target, number, probe);
        theApp.m_strLastError.clear();
        ASSERT_EQ(target.IsDefined(number, probe), expected != nullptr) << step;
        ASSERT_EQ(theApp.m_strLastError, expected != nullptr ? expected : "") << step;
    }
}
} // namespace
