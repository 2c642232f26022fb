// The project's change notifications: which edit tells the observers what, and batches that
// reach them as one notification.

#include "AppFixture.h"

#include "DwellType.h"
#include "Limits.h"
#include "ProjectObserver.h"

#include <functional>
#include <sstream>
#include <vector>

namespace
{
// Writes every notification as a short line: "P+ 0-0" (programs inserted 0 .. 0), "S- 1:2-2"
// (setpoints of program 1, row 2 removed), "P*" (programs reset), "M1", "Sel 3".
class RecordingObserver : public IProjectObserver
{
public:
    // Notifications in order of arrival. The table test compares the whole vector, so a missing,
    // extra or swapped call fails it.
    std::vector<std::string> lines;

    void OnProgramsReset() override { lines.push_back("P*"); }
    void OnProgramsInserted(int first, int last) override { Range("P+", first, last); }
    void OnProgramsChanged(int first, int last) override { Range("P~", first, last); }
    void OnProgramsRemoved(int first, int last) override { Range("P-", first, last); }
    void OnSetPointsReset(int program) override
    {
        lines.push_back("S* " + std::to_string(program));
    }
    void OnSetPointsInserted(int program, int first, int last) override
    {
        Range("S+ " + std::to_string(program) + ":", first, last);
    }
    void OnSetPointsChanged(int program, int first, int last) override
    {
        Range("S~ " + std::to_string(program) + ":", first, last);
    }
    void OnSetPointsRemoved(int program, int first, int last) override
    {
        Range("S- " + std::to_string(program) + ":", first, last);
    }
    void OnModifiedChanged(bool modified) override { lines.push_back(modified ? "M1" : "M0"); }
    void OnSelectedProgramChanged(int index) override
    {
        lines.push_back("Sel " + std::to_string(index));
    }

private:
    // A head that ends in ':' already carries the program index and gets no space: "S+ 1:" with 1
    // and 1 gives "S+ 1:1-1", while "P+" with 3 and 3 gives "P+ 3-3". The head must not be empty,
    // because back() on an empty string is undefined.
    void Range(const std::string& head, int first, int last)
    {
        std::ostringstream out;
        out << head << (head.back() == ':' ? "" : " ") << first << "-" << last;
        lines.push_back(out.str());
    }
};

// Keeps one recorder registered with the global theApp for the length of a test, on a small
// project whose row numbers the expected lines rely on.
class ObserverTest : public AppFixture
{
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        BuildProject();
    }
    void TearDown() override
    {
        // The observer is a member of the fixture while theApp outlives it, so the registration
        // has to end here or theApp would keep a pointer to a destroyed object.
        theApp.RemoveObserver(&observer);
        AppFixture::TearDown();
    }
    // Three programs; program 1 holds setpoints on channel 2 at on 10 and 50. The observer hears
    // only what comes after.
    void BuildProject()
    {
        // BuildProject runs once in SetUp and again for each table case. Removing first keeps the
        // observer from being registered twice; on the first call it is not registered yet, and
        // that has to be harmless.
        theApp.RemoveObserver(&observer);
        theApp.ResetProject();
        for (uint32_t number : {1u, 2u, 3u})
        {
            // A failed ASSERT leaves BuildProject, not the test that called it.
            ASSERT_TRUE(
                theApp.m_programs.AddProgram(MakeProgram(number, "p" + std::to_string(number))));
        }
        CProgram& second = *theApp.m_programs.GetAt(1);
        // Setpoints count channels from 1, but SetDwellType counts from 0, so the dwell type case
        // below that passes 1 is about this channel 2.
        ASSERT_TRUE(second.AddSetPoint(CSetPoint(2, 10, 20)));
        ASSERT_TRUE(second.AddSetPoint(CSetPoint(2, 50, 60)));
        // Drops what the previous table case recorded; without it those lines would show up in the
        // next comparison.
        observer.lines.clear();
        theApp.AddObserver(&observer);
    }
    // Reaches the stored list directly, past the CProgram methods, so the cases show that the list
    // itself tells the observers. The index must exist: GetAt gives null for a row past the end,
    // and it is dereferenced here.
    static CSetPointList& SetPointsOf(int index)
    {
        return theApp.m_programs.GetAt(index)->GetSetPoints();
    }

    RecordingObserver observer;
};

TEST_F(ObserverTest, EachEditTellsWhatChanged)
{
    // Each edit starts from rows 0 .. 2, which is why an added program is reported as row 3. An
    // empty expected list means the edit must stay silent, as with refused edits and rows that do
    // not exist.
    const struct
    {
        const char* what;
        std::function<void()> edit;
        std::vector<std::string> expected;
    } cases[] = {
        {"add a program", [] { theApp.m_programs.AddProgram(MakeProgram(9, "nine")); }, {"P+ 3-3"}},
        {"refused add", [] { theApp.m_programs.AddProgram(MakeProgram(1, "again")); }, {}},
        {"remove a program", [] { theApp.m_programs.RemoveAt(1); }, {"P- 1-1"}},
        {"remove a row that is not there", [] { theApp.m_programs.RemoveAt(7); }, {}},
        {"remove all", [] { theApp.m_programs.RemoveAll(); }, {"P*"}},
        {"assign the list", [] { theApp.m_programs = CProgramList(); }, {"P*"}},
        {"rename", [] { theApp.m_programs.GetAt(2)->SetName("abc"); }, {"P~ 2-2"}},
        {"description", [] { theApp.m_programs.GetAt(0)->SetDescription("note"); }, {"P~ 0-0"}},
        {"refused rename", [] { theApp.m_programs.GetAt(2)->SetName(""); }, {}},
        {"scale factor", [] { theApp.m_programs.GetAt(0)->SetScaleFactor(720); }, {"P~ 0-0"}},
        {"dwell type (the setpoint rows show it)",
         [] { theApp.m_programs.GetAt(1)->SetDwellType(DwellNotUsed, 1); },
         {"P~ 1-1"}},
        {"modify a program: fields and setpoints",
         []
         {
             // The copy keeps number 2, and ModifyProgram looks the program up by number, so row 1
             // is replaced. The setpoint reset is expected before the change of the row.
             CProgram changed = theApp.m_programs.GetCopy(1);
             changed.SetName("new name");
             theApp.m_programs.ModifyProgram(changed);
         },
         {"S* 1", "P~ 1-1"}},
        {"add a setpoint in sorted place",
         [] { theApp.m_programs.GetAt(1)->AddSetPoint(CSetPoint(2, 30, 40)); },
         {"S+ 1:1-1"}},
        {"remove a setpoint", [] { SetPointsOf(1).RemoveAt(0); }, {"S- 1:0-0"}},
        {"modify a setpoint in place",
         [] { SetPointsOf(1).ModifySetPoint(CSetPoint(2, 10, 30), 0); },
         {"S~ 1:0-0"}},
        {"modify a setpoint that moves",
         [] { SetPointsOf(1).ModifySetPoint(CSetPoint(2, 90, 95), 0); },
         {"S- 1:0-0", "S+ 1:1-1"}},
        {"clear the setpoints", [] { SetPointsOf(1).RemoveAll(); }, {"S* 1"}},
        {"the clipboards stay quiet",
         []
         {
             // The same kinds of edit as on the project's own lists, but nothing may reach the
             // observer, since its lines speak of project rows.
             theApp.m_clipPrograms.AppendCopy(MakeProgram(5, "clip"));
             theApp.m_clipPrograms.GetAt(0)->GetSetPoints().Append(CSetPoint(1, 0, 1));
             theApp.m_clipSetPoints.Append(CSetPoint(1, 0, 1));
             theApp.m_clipPrograms.RemoveAll();
         },
         {}},
        {"a copy of a program stays quiet",
         []
         {
             // GetCopy returns a separate program, so its edits must not be reported as edits of
             // row 1, although it was made from that row.
             CProgram copy = theApp.m_programs.GetCopy(1);
             copy.AddSetPoint(CSetPoint(3, 1, 2));
             copy.SetName("other");
         },
         {}},
        {"modified flag, told once",
         []
         {
             // The second call sets the value the flag already has, so one M1 is expected and not
             // two.
             theApp.SetModified(true);
             theApp.SetModified(true);
         },
         {"M1"}},
        {"selection, told when it moves",
         []
         {
             theApp.SetSelectedProgramIndex(2);
             theApp.SetSelectedProgramIndex(2);
         },
         {"Sel 2"}},
        {"scale factor of all programs, as one range",
         [] { theApp.m_programs.SetScaleFactorAll(400); },
         {"P~ 0-2"}},
    };
    for (const auto& c : cases)
    {
        // Rebuilding for each case is needed: after "assign the list" the project is empty,
        // GetAt(2) would be null, and the rename case would dereference it.
        BuildProject();
        c.edit();
        EXPECT_EQ(observer.lines, c.expected) << c.what;
    }
}

TEST_F(ObserverTest, ABatchIsToldOnceAtItsEnd)
{
    {
        // The inner braces matter: the batch ends when this object is destroyed, so the check
        // inside sees silence and the one after the brace sees everything.
        CProjectBatch batch(theApp);
        // Three appends land on rows 3, 4 and 5 and come out as the single range "P+ 3-5".
        for (uint32_t number = 10; number < 13; ++number)
        {
            ASSERT_TRUE(
                theApp.m_programs.AddProgram(MakeProgram(number, "b" + std::to_string(number))));
        }
        theApp.m_programs.GetAt(0)->SetName("renamed");
        // Setpoints of an appended program come with its insertion.
        theApp.m_programs.GetAt(4)->AddSetPoint(CSetPoint(1, 1, 2));
        // Two separate insertions in program 1 are told as one "S* 1", not as two S+ lines.
        theApp.m_programs.GetAt(1)->AddSetPoint(CSetPoint(3, 1, 2));
        theApp.m_programs.GetAt(1)->AddSetPoint(CSetPoint(1, 1, 2));
        theApp.SetModified(true);
        theApp.SetSelectedProgramIndex(4);
        EXPECT_TRUE(observer.lines.empty());
    }
    // The order is not that of the edits: the rename came after the insertions but is told first.
    // Then follow the inserted rows, the setpoints, the flag and the selection.
    const std::vector<std::string> expected = {"P~ 0-0", "P+ 3-5", "S* 1", "M1", "Sel 4"};
    EXPECT_EQ(observer.lines, expected);
}

TEST_F(ObserverTest, ABatchThatMovesRowsIsOneReset)
{
    {
        CProjectBatch outer(theApp);
        {
            CProjectBatch inner(theApp); // nested: only the outer end tells
            theApp.m_programs.RemoveAt(0);
        }
        // The inner batch has ended by now, but the outer one is still open, so the removal must
        // not have been told.
        EXPECT_TRUE(observer.lines.empty());
        theApp.m_programs.AddProgram(MakeProgram(8, "eight"));
        // Row 0 is now the former row 1, the program with the two setpoints. Its removed setpoint
        // gets no line of its own, because the program reset covers it.
        SetPointsOf(0).RemoveAt(0);
    }
    EXPECT_EQ(observer.lines, std::vector<std::string>{"P*"});
}

TEST_F(ObserverTest, ResetAndLoadAreOneResetAndClearTheFlag)
{
    // The flag and the selection must first differ from their reset values; setting a value that
    // is already there is not told, and M0 and Sel -1 would be missing.
    theApp.SetModified(true);
    theApp.SetSelectedProgramIndex(1);
    observer.lines.clear();
    theApp.ResetProject();
    const std::vector<std::string> expected = {"P*", "M0", "Sel -1"};
    EXPECT_EQ(observer.lines, expected);

    // A file section with three programs: one reset, however many programs it holds.
    CProgramList source;
    for (uint32_t number : {4u, 5u, 6u})
    {
        ASSERT_TRUE(source.AddProgram(MakeProgram(number, "f" + std::to_string(number))));
    }
    CByteWriter out;
    source.WriteFile(out);
    const ByteString bytes = out.Take();
    // The reader is given a bare pointer and a size, so the bytes stay in a named local until
    // ReadFile is done.
    CByteReader in(bytes.data(), bytes.size());
    observer.lines.clear();
    ASSERT_TRUE(theApp.m_programs.ReadFile(in));
    // The project was empty after the reset, so exactly the three programs of the section must be
    // there.
    EXPECT_EQ(theApp.m_programs.GetCount(), 3);
    EXPECT_EQ(observer.lines, std::vector<std::string>{"P*"});
}

TEST_F(ObserverTest, DirectWritersOfTheFlagAreCaughtUpAtTheNextBatch)
{
    // A plain write to the member tells nobody; the end of the next batch reports it, even if that
    // batch holds no edit.
    theApp.m_bModified = 1; // as the file code does
    EXPECT_TRUE(observer.lines.empty());
    {
        CProjectBatch batch(theApp);
    }
    EXPECT_EQ(observer.lines, std::vector<std::string>{"M1"});
}

// An observer that goes away while it is told must not be called again, nor crash the others.
TEST_F(ObserverTest, AnObserverMayLeaveWhileItIsTold)
{
    // Overrides a single callback, so the interface must supply bodies for the others. It takes
    // itself off the list from inside the call, while theApp is still telling its observers.
    struct Leaving : IProjectObserver
    {
        int calls = 0;
        void OnProgramsInserted(int, int) override
        {
            ++calls;
            theApp.RemoveObserver(this);
        }
    } leaving;
    // Registers the recorder again behind the leaving observer. If they are told in that order,
    // the removal happens while the recorder still waits for its turn, and a loop that skipped an
    // entry would lose "P+ 3-3".
    theApp.RemoveObserver(&observer);
    theApp.AddObserver(&leaving);
    theApp.AddObserver(&observer);
    theApp.m_programs.AddProgram(MakeProgram(20, "x"));
    theApp.m_programs.AddProgram(MakeProgram(21, "y"));
    // Two programs were added but one call counted: the second insertion must no longer reach the
    // observer that left.
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(observer.lines, (std::vector<std::string>{"P+ 3-3", "P+ 4-4"}));
}
} // namespace
