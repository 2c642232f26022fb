// Copy and paste across programs through the panes and their prompts: the prompts' fields and
// refusals, cancelling, the rules a pasted program or setpoint must keep, one notification per
// paste.

#include "ListsFixture.h"

#include "AppStrings.h"
#include "DlgPasteProgram.h"
#include "DlgPasteSetPoints.h"
#include "DwellType.h"
#include "ListCtrlProgram.h"
#include "ListCtrlSetPoint.h"
#include "ListTexts.h"
#include "TextUtil.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <memory>
#include <vector>

namespace
{
// One scripted reply to a program prompt. With ok false the prompt is rejected, and number and
// name are never typed in.
struct ProgramAnswer
{
    bool ok;
    int number;
    QString name;
};

// What a prompt displayed as it opened, before the script typed anything, so the tests can tell
// offered defaults from entered values.
struct PromptSeen
{
    QString sourceNumber;
    QString sourceName;
    int numberField;
    QString nameField;
};

// Answers the program prompts in turn and notes what each one showed when it opened.
void AnswerProgramPrompts(std::vector<ProgramAnswer> answers, std::vector<PromptSeen>* seen,
                          size_t at = 0)
{
    // End of the script: no further handler is armed, so the script must hold one answer for each
    // prompt the paste will open.
    if (at >= answers.size())
    {
        return;
    }
    // Arms a handler for one prompt only. It runs later, from within the paste, so the answers are
    // captured by value, while the vector behind `seen` must outlive the paste.
    OnNextModal<CDlgPasteProgram>(
        [answers, seen, at](CDlgPasteProgram& prompt)
        {
            seen->push_back({prompt.SourceNumberLabel()->text(), prompt.SourceNameLabel()->text(),
                             prompt.NumberField()->value(), prompt.NameField()->text()});
            // The next handler is armed before this prompt closes: the paste goes straight on to
            // its next prompt, with no test code running in between.
            AnswerProgramPrompts(answers, seen, at + 1);
            const ProgramAnswer& answer = answers[at];
            if (!answer.ok)
            {
                prompt.reject();
                return;
            }
            prompt.NumberField()->setValue(answer.number);
            prompt.NameField()->setText(answer.name);
            prompt.accept();
        });
}

// The same chain for the setpoint prompts, where a channel of 0 or less means cancel: {9, 0} sends
// the first group to channel 9 and rejects the second prompt.
void AnswerChannelPrompts(std::vector<int> channels, std::vector<QString>* sources, size_t at = 0)
{
    if (at >= channels.size())
    {
        return;
    }
    OnNextModal<CDlgPasteSetPoints>(
        [channels, sources, at](CDlgPasteSetPoints& prompt)
        {
            sources->push_back(prompt.SourceLabel()->text());
            // Checked in every answered prompt: the channel typed into an earlier one is not
            // carried over.
            EXPECT_EQ(prompt.ChannelField()->value(), 1);
            AnswerChannelPrompts(channels, sources, at + 1);
            if (channels[at] <= 0)
            {
                prompt.reject();
                return;
            }
            prompt.ChannelField()->setValue(channels[at]);
            prompt.accept();
        });
}

// Three programs for both panes to work on: row 0 has setpoints on channels 3, 3 and 5, row 1 is
// the empty destination, and row 2 has a single setpoint on channel 1. Rows count from 0, program
// numbers from 1.
class PasteTest : public ListsFixture
{
protected:
    // The project is filled before the panes exist, and the panes are connected before the
    // refresh, so the first fill already reaches a linked pair. Tests that loop over cases call
    // this again for a new start.
    void SetUp() override
    {
        ListsFixture::SetUp();
        AddProgram(1, "one", {CSetPoint(3, 10, 20), CSetPoint(3, 40, 50), CSetPoint(5, 60, 70)});
        AddProgram(2, "two");
        AddProgram(3, "three", {CSetPoint(1, 1, 2)});
        programs = std::make_unique<CViewProgram>();
        setPoints = std::make_unique<CViewSetPoint>();
        setPoints->SetProgramView(programs.get());
        programs->Refresh();
        programs->show();
        setPoints->show();
    }
    void TearDown() override
    {
        // The setpoint pane goes first because it was handed a plain pointer to the program pane.
        // Both go before the base fixture takes down what they display.
        setPoints.reset();
        programs.reset();
        ListsFixture::TearDown();
    }
    // Takes list rows, not program numbers. An empty list just clears the selection and leaves the
    // current row alone.
    void SelectPrograms(std::initializer_list<int> rows)
    {
        CListCtrl& list = *programs->List();
        list.clearSelection();
        for (int row : rows)
        {
            list.selectionModel()->select(list.model()->index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        if (rows.size() > 0)
        {
            // NoUpdate moves the current row without touching the selection built above; a
            // selecting flag could drop the other rows.
            list.selectionModel()->setCurrentIndex(list.model()->index(*rows.begin(), 0),
                                                   QItemSelectionModel::NoUpdate);
        }
    }
    // Copies with the keyboard, then narrows the selection to one row. The count shows that the
    // clipboard keeps all three programs after the selection changes. A failed ASSERT here leaves
    // only this helper, not the calling test.
    void CopyAllProgramsThenSelect(int row)
    {
        QTest::keyClick(programs->List(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(programs->List(), Qt::Key_C, Qt::ControlModifier);
        SelectPrograms({row});
        ASSERT_EQ(theApp.m_clipPrograms.GetCount(), 3);
    }
    // `program` is a row in the program list. Selecting it makes the setpoint pane show that
    // program, whose setpoints are then all copied. The row stays selected, so the caller must
    // select the destination before pasting.
    void CopySetPointsOf(int program)
    {
        SelectPrograms({program});
        QTest::keyClick(setPoints->List(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(setPoints->List(), Qt::Key_C, Qt::ControlModifier);
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        {
            names.push_back(theApp.m_programs.GetAt(i)->GetName());
        }
        return names;
    }

    std::unique_ptr<CViewProgram> programs;
    std::unique_ptr<CViewSetPoint> setPoints;
};

// Follows three programs from clipboard to list. Row 0 is selected, yet the copies are expected at
// positions 3 to 5, after the existing programs and in the order they were copied.
TEST_F(PasteTest, PromptsShowTheSourceAndStartAtNumberOne)
{
    CopyAllProgramsThenSelect(0);
    QSignalSpy inserted(programs->List()->model(), &QAbstractItemModel::rowsInserted);
    std::vector<PromptSeen> seen;
    AnswerProgramPrompts({{true, 10, "ten"}, {true, 11, "eleven"}, {true, 12, "twelve"}}, &seen);
    QTest::keyClick(programs->List(), Qt::Key_V, Qt::ControlModifier);

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].sourceNumber, "1");
    EXPECT_EQ(seen[0].sourceName, "one");
    EXPECT_EQ(seen[1].sourceName, "two");
    EXPECT_EQ(seen[1].numberField, 1); // every prompt starts at 1 ...
    EXPECT_EQ(seen[2].numberField, 1);
    EXPECT_EQ(seen[1].nameField, "ten"); // ... and keeps the name typed last
    EXPECT_EQ(seen[2].nameField, "eleven");

    ASSERT_EQ(theApp.m_programs.GetCount(), 6);
    const CProgram& ten = *theApp.m_programs.GetAt(3);
    EXPECT_EQ(ten.GetNumber(), 10u);
    EXPECT_EQ(ten.GetName(), "ten");
    EXPECT_EQ(ten.GetSetPoints().GetCount(), 3); // a full copy
    // A name of even length is stored with one space added: "eleven" has 6 letters and becomes 7
    // characters, while "ten" with 3 stays as typed.
    EXPECT_EQ(theApp.m_programs.GetAt(4)->GetName(), "eleven ");
    // One insertion for the whole paste.
    ASSERT_EQ(inserted.count(), 1);
    // Arguments 1 and 2 of rowsInserted are the first and last new row, so 3 to 5 covers all three
    // programs in a single signal.
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    EXPECT_EQ(inserted[0][2].toInt(), 5);
    EXPECT_EQ(theApp.m_bModified, 1);
}

// Programs accepted before the cancel stay. With three in the clipboard, cancelling prompt 1
// (counted from 0) keeps one program and reports the discarded rest, while cancelling prompt 2 has
// no later program to report.
TEST_F(PasteTest, CancellingAPromptEndsThePaste)
{
    const struct
    {
        int cancelAt;
        int pasted;
        bool discardMessage;
    } cases[] = {
        {0, 0, true}, {1, 1, true}, {2, 2, false}, // nothing left to discard
    };
    for (const auto& c : cases)
    {
        // Each case needs the project back at three unmodified programs, as the counts and the
        // modified flag are compared with that start.
        SetUp();
        CopyAllProgramsThenSelect(0);
        std::vector<ProgramAnswer> answers;
        for (int i = 0; i <= c.cancelAt; ++i)
        {
            // Only the last answer is a cancel. For cancelAt 2 the script is p20, p21, then a
            // rejection, exactly as many answers as prompts.
            answers.push_back({i != c.cancelAt, 20 + i, QString("p%1").arg(20 + i)});
        }
        std::vector<PromptSeen> seen;
        AnswerProgramPrompts(answers, &seen);
        // Cleared after the copying, so that only messages from the paste itself are looked at.
        messages.Clear();
        programs->Paste();
        EXPECT_EQ(theApp.m_programs.GetCount(), 3 + c.pasted) << c.cancelAt;
        EXPECT_EQ(Shown(ListText::DiscardingPaste), c.discardMessage) << c.cancelAt;
        // Cancelling the very first prompt must leave the project unmodified; one pasted program
        // is enough to mark it.
        EXPECT_EQ(theApp.m_bModified, c.pasted > 0 ? 1 : 0) << c.cancelAt;
        TearDown();
    }
    // The loop ended with a TearDown, and the test framework will run one more after the test, so
    // the fixture is built again for it.
    SetUp();
}

TEST_F(PasteTest, ARefusedDestinationKeepsThePromptOpen)
{
    // The clipboard is filled directly with a single program, so one prompt covers the whole test.
    theApp.m_clipPrograms.AppendCopy(theApp.m_programs.GetCopy(1));
    const struct
    {
        // Each entry breaks one rule: number 3 is taken while "new" is free, and number 9 is free
        // while the name is empty or belongs to program 3.
        int number;
        QString name;
        const char* message;
    } refusals[] = {
        {3, "new", ListText::ProgramNumberExists},
        {9, "", ListText::EnterValidName},
        {9, "three", AppText::NameDefined},
    };
    // An ASSERT inside the handler returns from the handler only. This flag, set on its last line,
    // shows the test that every refusal was really gone through.
    bool checked = false;
    OnNextModal<CDlgPasteProgram>(
        [&](CDlgPasteProgram& prompt)
        {
            for (const auto& refusal : refusals)
            {
                messages.Clear();
                prompt.NumberField()->setValue(refusal.number);
                prompt.NameField()->setText(refusal.name);
                prompt.accept();
                // The prompt does its own checking in accept(), so a refused entry must leave it
                // on screen for another try.
                EXPECT_TRUE(prompt.isVisible()) << refusal.message;
                ASSERT_EQ(messages.Count(), 1u) << refusal.message;
                EXPECT_EQ(messages.Last().text, refusal.message);
            }
            // The name field takes at most 31 characters.
            prompt.NameField()->clear();
            QTest::keyClicks(prompt.NameField(), QString(40, QLatin1Char('x')));
            EXPECT_EQ(prompt.NameField()->text().size(), 31);
            prompt.NumberField()->setValue(9);
            prompt.accept();
            checked = true;
        });
    programs->Paste();
    ASSERT_TRUE(checked);
    ASSERT_EQ(theApp.m_programs.GetCount(), 4);
    // 31 is odd, so this name is stored without an added space and compares equal as typed.
    EXPECT_EQ(theApp.m_programs.GetAt(3)->GetName(), std::string(31, 'x'));
}

// The rules are applied at paste time, not at copy time: a program that was valid when copied can
// be refused later.
TEST_F(PasteTest, APastedProgramKeepsTodaysRules)
{
    // Program 1 goes into the clipboard with two setpoints on channel 3; then channel 3 gets a
    // ModZ input, which such a program may no longer have.
    SelectPrograms({0});
    programs->Copy();
    // Delete asks for confirmation inside the call, so its answer has to be waiting beforehand.
    messages.QueueAnswer(IDYES);
    programs->Delete();
    // The second argument counts channels from 0, so 2 is channel 3. With program 1 deleted, no
    // program left in the project has two setpoints there when the input is assigned.
    ASSERT_TRUE(theApp.m_sysAttr.SetModZInput(1, 2));
    std::vector<PromptSeen> seen;
    AnswerProgramPrompts({{true, 40, "forty"}}, &seen);
    programs->Paste();
    // The two programs left after the delete; the refused one was not added. The message names 40,
    // the number typed in the prompt, followed by the broken rule.
    EXPECT_EQ(theApp.m_programs.GetCount(), 2);
    ASSERT_GE(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text,
              StrFormat(ListText::UnableToPasteProgram, 40) + "\n" + AppText::AddModZOnePerChannel);
}

// Source channels 3, 3 and 5 make two prompts, not three. The answer 7 moves both setpoints of
// channel 3, and 8 moves the one of channel 5; the on and off values stay.
TEST_F(PasteTest, SetPointsAskOncePerSourceChannelAndSkipEqualOnes)
{
    CopySetPointsOf(0);
    ASSERT_EQ(theApp.m_clipSetPoints.GetCount(), 3);
    SelectPrograms({1});
    // The spies are attached after the destination is selected, because showing another program
    // may refill the list and would be counted too.
    QSignalSpy reset(setPoints->List()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserted(setPoints->List()->model(), &QAbstractItemModel::rowsInserted);
    std::vector<QString> sources;
    AnswerChannelPrompts({7, 8}, &sources);
    QTest::keyClick(setPoints->List(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(sources, (std::vector<QString>{"3", "5"}));
    const CSetPointList& pasted = theApp.m_programs.GetAt(1)->GetSetPoints();
    ASSERT_EQ(pasted.GetCount(), 3);
    EXPECT_EQ(pasted.GetAt(0), CSetPoint(7, 10, 20));
    EXPECT_EQ(pasted.GetAt(1), CSetPoint(7, 40, 50));
    EXPECT_EQ(pasted.GetAt(2), CSetPoint(8, 60, 70));
    // One refill for the whole paste.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(inserted.count(), 0);
    EXPECT_EQ(setPoints->List()->model()->rowCount(), 3);
    EXPECT_EQ(theApp.m_bModified, 1);

    // The same again adds nothing and says nothing.
    theApp.SetModified(false);
    messages.Clear();
    AnswerChannelPrompts({7, 8}, &sources);
    setPoints->Paste();
    // `pasted` refers to the program's own list, so it shows the state after the second paste. The
    // prompts are answered as before, but all three setpoints are already there.
    EXPECT_EQ(pasted.GetCount(), 3);
    EXPECT_EQ(messages.Count(), 0u);
    EXPECT_EQ(theApp.m_bModified, 0);
}

// The destination channel decides what on and off mean. The same pair 100 and 400 is too large as
// an angle up to 360, yet a number like 3000 passes where off is a time.
TEST_F(PasteTest, SetPointsAreCheckedWithTheDestinationChannelsType)
{
    const struct
    {
        uint32_t destType;
        CSetPoint source; // copied from an angle channel of a program with scale factor 4096
        bool accepted;
    } cases[] = {
        {DwellAngleOnAngleOff, CSetPoint(1, 100, 200), true},
        {DwellAngleOnAngleOff, CSetPoint(1, 100, 400), false}, // beyond 360 of the destination
        {DwellSpeedSwitch, CSetPoint(1, 100, 200), true},
        {DwellSpeedSwitch, CSetPoint(1, 2000, 3000), false},  // above 1023 RPM
        {DwellSpeedSwitch, CSetPoint(1, 300, 200), false},    // off below on
        {DwellAngleOnTimeOff, CSetPoint(1, 100, 0), false},   // a time of 0
        {DwellAngleOnTimeOff, CSetPoint(1, 100, 3000), true}, // a time, not an angle
    };
    for (const auto& c : cases)
    {
        SetUp();
        // The clipboard is set to exactly one setpoint, so one prompt opens and the result can
        // only be 0 or 1 pasted.
        theApp.m_clipSetPoints.RemoveAll();
        theApp.m_clipSetPoints.Append(c.source);
        // Index 5 is channel 6, the channel answered in the prompt below. Its type has to be set
        // before the paste that checks against it.
        ASSERT_TRUE(theApp.m_programs.GetAt(1)->SetDwellType(c.destType, 5));
        SelectPrograms({1});
        std::vector<QString> sources;
        AnswerChannelPrompts({6}, &sources);
        messages.Clear();
        setPoints->Paste();
        const CSetPointList& list = theApp.m_programs.GetAt(1)->GetSetPoints();
        EXPECT_EQ(list.GetCount(), c.accepted ? 1 : 0) << c.destType << " " << c.source.GetOff();
        // The message and the count are tied together: a refused setpoint is reported, and an
        // accepted one is pasted without that message.
        EXPECT_EQ(Shown(ListText::UnableToPasteSetPoints), !c.accepted) << c.destType;
        TearDown();
    }
    SetUp();
}

TEST_F(PasteTest, AFullProgramGivesOneMessageNotOnePerSetPoint)
{
    CProgram& full = *theApp.m_programs.GetAt(1);
    for (uint32_t i = 0; i < MAX_SETPOINTS; ++i)
    {
        // The channel runs through 1 to 30 and the start grows by one, so setpoints on the same
        // channel stay apart: channel 1 gets 0 to 1, then 30 to 31. Channels 31 and 32 stay empty,
        // which leaves the full program as the only reason for a refusal.
        ASSERT_TRUE(full.GetSetPoints().AddSetPoint(CSetPoint(1 + i % 30, i, i + 1)));
    }
    CopySetPointsOf(0);
    SelectPrograms({1});
    std::vector<QString> sources;
    AnswerChannelPrompts({31, 32}, &sources);
    messages.Clear();
    setPoints->Paste();
    // Three setpoints in two channel groups cannot be added, but the person gets one box for the
    // whole paste.
    EXPECT_EQ(messages.Count(), 1u);
    EXPECT_EQ(messages.Last().text, ListText::UnableToPasteSetPoints);
}

// The two setpoints of channel 3 go to channel 9 and stay there; the 0 rejects the prompt for
// channel 5. Unlike the program paste, the dropped remainder is not announced.
TEST_F(PasteTest, CancellingAChannelPromptStopsSilently)
{
    CopySetPointsOf(0);
    SelectPrograms({1});
    std::vector<QString> sources;
    AnswerChannelPrompts({9, 0}, &sources);
    messages.Clear();
    setPoints->Paste();
    EXPECT_EQ(theApp.m_programs.GetAt(1)->GetSetPoints().GetCount(), 2);
    EXPECT_EQ(messages.Count(), 0u);
}
} // namespace
