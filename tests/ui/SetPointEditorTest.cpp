// The setpoint editor: the step buttons at the edges of each dwell type's range, Apply in both
// modes with its refusals, the edited setpoint followed through a re-sort, the captions and the
// close question.

#include "AppStrings.h"
#include "ButtonColor.h"
#include "DlgProgramTexts.h"
#include "DlgSetPoint.h"
#include "DlgSetPointEditor.h"
#include "DwellType.h"
#include "EditorsFixture.h"
#include "TextUtil.h"

#include <QLabel>
#include <QLineEdit>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QTest>

#include <functional>

namespace
{
// Checks the setpoint editor at two levels. Some tests drive CDlgSetPointEditor directly:
// SetEditIndex picks a setpoint (left out or -1, the editor adds), Refresh loads it, Form hands
// out the fields as text, and Step, DoubleStep or Apply work on that text. Others open the real
// dialog through the owner window and press its buttons. Both change the one program the fixture
// builds, so a test with a table of cases carries the result of one case into the next. The
// message recorder shows whether a refusal or question came up, and which.
class SetPointEditorTest : public EditorsFixture
{
protected:
    // One program (scale factor 360) with channel 1 "Angle On Angle Off", 2 "Speed Switch" and
    // 3 "Angle On Time Off", one setpoint on each, selected.
    void SetUp() override
    {
        EditorsFixture::SetUp();
        CProgram& program = AddProgram(1, "Cams");
        // The channel argument counts from 0 here, while a setpoint names its channel from 1:
        // index 1 is channel 2, index 2 is channel 3.
        ASSERT_TRUE(program.SetDwellType(DwellSpeedSwitch, 1));
        ASSERT_TRUE(program.SetDwellType(DwellAngleOnTimeOff, 2));
        ASSERT_TRUE(program.AddSetPoint({1, 100, 200}));
        ASSERT_TRUE(program.AddSetPoint({2, 300, 400}));
        // An off value of 1000 fits channel 3 only because it is a time, which may go up to 4095;
        // an off angle ends at 359.
        ASSERT_TRUE(program.AddSetPoint({3, 10, 1000}));
        Select(0);
        messages.Clear();
    }
};

// One press of a step button, described by the field it acts on, the text in that field before and
// after, and what Step returns.
struct SStepCase
{
    const char* what;
    int index; // setpoint of the fixture's program
    bool onValue;
    bool up;
    std::string start; // the field's text before the step
    std::string expected;
    // The expected return of Step: true when the value moved, false when it was already at its
    // limit and stayed.
    bool inside;
};
} // namespace

TEST_F(SetPointEditorTest, StepsStayInsideTheRangeOfTheDwellTypeAndAreStoredInEditMode)
{
    // The order of the rows matters, because each stored result stays in the program. "rpm off at
    // its top" leaves 1023 as the off speed, and only so is 1022 the highest on speed in the row
    // after it. The lower edge works the same way: with on at 300, off cannot go below 301.
    const std::vector<SStepCase> cases = {
        {"angle on at S - 1", 0, true, true, "359", "359", false},
        {"angle on at 0", 0, true, false, "0", "0", false},
        {"angle off at S - 1", 0, false, true, "359", "359", false},
        {"angle off inside", 0, false, true, "200", "201", true},
        {"rpm off just above on", 1, false, false, "301", "301", false},
        {"rpm off at its top", 1, false, true, "1023", "1023", false},
        {"rpm on just below off", 1, true, true, "1022", "1022", false},
        {"time off past the scale factor", 2, false, true, "1000", "1001", true},
        {"time off at its top", 2, false, true, "4095", "4095", false},
        {"time off at 1", 2, false, false, "1", "1", false},
        {"time on at S - 1", 2, true, true, "359", "359", false},
    };
    for (const SStepCase& step : cases)
    {
        SCOPED_TRACE(step.what);
        messages.Clear();
        CDlgSetPointEditor editor;
        // The index stays valid through all rows: the program has one setpoint on each channel, so
        // a new on or off value cannot change their order.
        editor.SetEditIndex(step.index);
        ASSERT_TRUE(editor.Refresh());
        SSetPointForm form = editor.Form();
        (step.onValue ? form.on : form.off) = step.start;
        EXPECT_EQ(editor.Step(form, step.onValue, step.up), step.inside);
        EXPECT_EQ(step.onValue ? form.on : form.off, step.expected);
        // The stored value must match even where Step returned false. In "rpm off just above on"
        // the program holds 400 and the field says 301; the step cannot go lower, yet 301 is
        // stored.
        const CSetPoint stored = SetPointAt(0, step.index);
        EXPECT_EQ(IntText(step.onValue ? stored.GetOn() : stored.GetOff()), step.expected);
        // Reaching a limit is silent: the step buttons do not bring up the range message that
        // Apply gives.
        EXPECT_EQ(messages.Count(), 0u) << messages.Last().text;
    }
}

TEST_F(SetPointEditorTest, AddModeStepsOnlyChangeTheFieldsAndApplyAddsInSortedPlace)
{
    // With no SetEditIndex call the editor is in add mode.
    CDlgSetPointEditor editor;
    ASSERT_TRUE(editor.Refresh());
    EXPECT_EQ(editor.Caption(), "Add New SetPoint #1");
    SSetPointForm form = editor.Form();
    EXPECT_EQ(form.channel, "1");
    EXPECT_EQ(form.on, "0");
    EXPECT_EQ(form.off, "1");
    EXPECT_TRUE(editor.Step(form, true, true));
    EXPECT_EQ(form.on, "1");
    // Still the three setpoints of the fixture: a step in add mode changes the form and stores
    // nothing.
    EXPECT_EQ(theApp.m_programs.PeekAt(0)->GetSetPoints().GetCount(), 3);
    form.on = "50";
    form.off = "60";
    ASSERT_TRUE(editor.Apply(form));
    // On 50 sorts before the 100 of the setpoint already on channel 1, so the new one takes index
    // 0.
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 50, 60));
    EXPECT_EQ(editor.Form().on, "0"); // back to a new setpoint
    EXPECT_TRUE(theApp.m_bModified);
}

TEST_F(SetPointEditorTest, ApplyRefusalsLeaveTheProgramAsItWas)
{
    struct SCase
    {
        const char* what;
        int index;
        SSetPointForm form;
        std::string message;
    };
    // The bounds in the messages follow from the form and the program: the highest on angle is 360
    // - 1 = 359, and the lowest off speed is the typed on speed plus one, 300 + 1 = 301. The last
    // two rows aim at channels that already hold their single setpoint, once by moving setpoint 0
    // there and once by adding.
    const std::vector<SCase> cases = {
        {"channel 33", 0, {"33", "1", "2"},
         StrFormat(AppText::RangeError, AppText::LabelChannel, 1, 32)},
        {"on at the scale factor", 0, {"1", "360", "2"},
         StrFormat(AppText::RangeError, AppText::LabelOnAngle, 0, 359)},
        {"speed off not above on", 1, {"2", "300", "300"},
         StrFormat(AppText::RangeError, AppText::LabelOffRpm, 301, 1023)},
        {"a second setpoint onto a time-off channel", 0, {"3", "5", "100"},
         std::string(AppText::AddOnePerChannelHead) + g_dwellTypeNames[DwellAngleOnTimeOff] +
             AppText::AddOnePerChannelTail},
        {"add onto the speed switch", -1, {"2", "5", "100"},
         std::string(AppText::AddOnePerChannelHead) + g_dwellTypeNames[DwellSpeedSwitch] +
             AppText::AddOnePerChannelTail},
    };
    for (const SCase& refusal : cases)
    {
        SCOPED_TRACE(refusal.what);
        messages.Clear();
        // Taken anew for each case and compared after the refusal, so that a partial write shows
        // up even if the message is right.
        const ByteString before = Bytes();
        CDlgSetPointEditor editor;
        editor.SetEditIndex(refusal.index);
        ASSERT_TRUE(editor.Refresh());
        EXPECT_FALSE(editor.Apply(refusal.form));
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, refusal.message);
        EXPECT_EQ(Bytes(), before);
    }
    // The one setpoint of a time-off channel may change: it is not counted against itself.
    CDlgSetPointEditor editor;
    editor.SetEditIndex(2);
    ASSERT_TRUE(editor.Refresh());
    EXPECT_TRUE(editor.Apply({"3", "11", "1000"}));
}

TEST_F(SetPointEditorTest, AfterAReSortTheEditorKeepsEditingTheSameSetPointAndItsRowStaysSelected)
{
    CProgram* program = theApp.m_programs.GetAt(0);
    ASSERT_TRUE(program->AddSetPoint({1, 250, 260}));
    ASSERT_TRUE(program->AddSetPoint({1, 300, 310}));
    // Channel 1: 100-200 (row 0), 250-260 (row 1), 300-310 (row 2).
    Select(0, 0);
    owner->OpenSetPointEditor(0, true);
    CDlgSetPoint* dialog = owner->SetPointEditor();
    ASSERT_NE(dialog, nullptr);
    // 280 to 290 fits the gap between 260 and 300, so Apply moves the setpoint from row 0 to row
    // 1.
    dialog->OnEdit()->setText(QStringLiteral("280"));
    dialog->OffEdit()->setText(QStringLiteral("290"));
    dialog->OnApply();
    EXPECT_EQ(SetPointAt(0, 1), CSetPoint(1, 280, 290));
    EXPECT_EQ(dialog->EditIndex(), 1);
    EXPECT_EQ(setPoints->SelectedRow(), 1);
    // The next step changes the moved setpoint, never its neighbour now at row 0.
    QTest::mouseClick(dialog->StepButton(CDlgSetPoint::OnUp), Qt::LeftButton);
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 250, 260));
    EXPECT_EQ(SetPointAt(0, 1), CSetPoint(1, 281, 290));
    EXPECT_EQ(SetPointAt(0, 2), CSetPoint(1, 300, 310));
    EXPECT_EQ(dialog->OnEdit()->text(), QStringLiteral("281"));
}

TEST_F(SetPointEditorTest, DoubleStepsMoveBothValuesOrNeither)
{
    CDlgSetPointEditor editor;
    editor.SetEditIndex(0);
    ASSERT_TRUE(editor.Refresh());
    SSetPointForm form = editor.Form();
    EXPECT_TRUE(editor.DoubleStep(form, true));
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 101, 201));
    // On could still go down from 101 to 100, but off is at 0 and cannot, so neither moves. Unlike
    // a refused single step, this one does not store the typed text either: the program keeps 201.
    form.off = "0";
    EXPECT_FALSE(editor.DoubleStep(form, false));
    EXPECT_EQ(form.on, "101");
    EXPECT_EQ(form.off, "0");
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 101, 201));
}

TEST_F(SetPointEditorTest, CaptionsFollowTheDwellTypeOfTheTypedChannel)
{
    struct SCase
    {
        std::string channel;
        bool changes;
        const char* on;
        const char* off;
    };
    // Where no change is expected, the two captions are left empty and are not compared.
    const std::vector<SCase> cases = {
        {"1", true, EditorText::AngleOn, EditorText::AngleOff},
        {"2", true, EditorText::OnRpm, EditorText::OffRpm},
        {"3", true, EditorText::AngleOn, EditorText::TimeOff},
        {"33", false, "", ""},
        {"", false, "", ""},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.channel);
        std::string on;
        std::string off;
        EXPECT_EQ(CDlgSetPointEditor::CaptionsForText(c.channel, on, off), c.changes);
        if (c.changes)
        {
            EXPECT_EQ(on, c.on);
            EXPECT_EQ(off, c.off);
        }
    }
    // In the dialog the captions change when the channel field is left.
    Select(0, 0);
    owner->OpenSetPointEditor(0, true);
    CDlgSetPoint* dialog = owner->SetPointEditor();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->OffCaption()->text(), QString::fromLatin1(EditorText::AngleOff));
    dialog->ChannelEdit()->setText(QStringLiteral("2"));
    // Setting the text alone does not send this event. It is sent by hand so that the test does
    // not depend on the window really having the keyboard focus.
    QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(dialog->ChannelEdit(), &leave);
    EXPECT_EQ(dialog->OffCaption()->text(), QString::fromLatin1(EditorText::OffRpm));
}

TEST_F(SetPointEditorTest, CloseAsksWheneverAFieldDiffersFromWhatWasShownOrLastStored)
{
    struct SCase
    {
        const char* what;
        int editIndex; // -1 add mode
        std::function<void(CDlgSetPoint&)> change;
        bool asks;
    };
    // The rows share one program and depend on their order. "typed and typed back" needs 100 to be
    // the stored on value, so it has to come before the step that raises it to 101.
    const std::vector<SCase> cases = {
        {"nothing typed", 0, [](CDlgSetPoint&) {}, false},
        {"on value typed", 0, [](CDlgSetPoint& d) { d.OnEdit()->setText("123"); }, true},
        {"off value typed", 0, [](CDlgSetPoint& d) { d.OffEdit()->setText("201"); }, true},
        {"channel typed", 0, [](CDlgSetPoint& d) { d.ChannelEdit()->setText("5"); }, true},
        {"typed and typed back", 0,
         [](CDlgSetPoint& d)
         {
             d.OnEdit()->setText("7");
             d.OnEdit()->setText("100");
         },
         false},
        {"typed and applied", 0,
         [](CDlgSetPoint& d)
         {
             d.OffEdit()->setText("250");
             d.OnApply();
         },
         false},
        {"a step, stored at once", 0, [](CDlgSetPoint& d) { d.StepButton(CDlgSetPoint::OnUp)->click(); },
         false},
        {"add mode, nothing typed", -1, [](CDlgSetPoint&) {}, false},
        {"add mode, on value typed", -1, [](CDlgSetPoint& d) { d.OnEdit()->setText("40"); }, true},
        {"add mode, a setpoint added", -1,
         [](CDlgSetPoint& d)
         {
             d.ChannelEdit()->setText("4");
             d.OnApply();
         },
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Select(0, c.editIndex >= 0 ? c.editIndex : -1);
        if (c.editIndex < 0)
            setPoints->List()->clearSelection();
        owner->OpenSetPointEditor(c.editIndex, true);
        CDlgSetPoint* dialog = owner->SetPointEditor();
        ASSERT_NE(dialog, nullptr);
        c.change(*dialog);
        // Drops whatever the change itself reported, so that the counts below cover only the
        // attempt to close.
        messages.Clear();
        // No first: the editor stays open with what was typed.
        messages.QueueAnswer(IDNO);
        dialog->reject();
        if (c.asks)
        {
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Last().text, EditorText::IgnoreChanges);
            EXPECT_TRUE(dialog->isVisible());
            messages.QueueAnswer(IDYES);
            dialog->reject();
        }
        else
        {
            // No question came, so the No queued above was not used and the dialog closed at the
            // first attempt.
            EXPECT_EQ(messages.Count(), 0u);
            messages.Clear();
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(setPoints->IsEditorOpen());
    }
    // Yes dropped what was typed: the first setpoint is as the fixture made it, but for the
    // applied off value and the step.
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 101, 250));
}

TEST_F(SetPointEditorTest, AFullProgramRefusesAddModeAndWritesNothing)
{
    CProgram* program = theApp.m_programs.GetAt(0);
    // The fixture's three setpoints count towards the limit, so with a limit of 256 the loop adds
    // 253, with on running from 0 to 252. The highest off is then 253, well inside the 359 allowed
    // for an angle. Each setpoint starts where the one before it ends.
    for (uint32_t on = 0; program->GetSetPoints().GetCount() < static_cast<int>(MAX_SETPOINTS); ++on)
    {
        ASSERT_TRUE(program->AddSetPoint({5, on, on + 1})) << theApp.m_strLastError;
    }
    const ByteString before = Bytes();
    messages.Clear();
    Select(0);
    setPoints->List()->clearSelection();
    owner->OpenSetPointEditor(-1, true);
    ASSERT_GE(messages.Count(), 1u);
    // Only the first message is compared; others may follow it.
    EXPECT_EQ(messages.All().front().text, StrFormat(EditorText::MaxSetPoints, 256, 256));
    EXPECT_FALSE(owner->IsSetPointEditorOpen());
    EXPECT_FALSE(setPoints->IsEditorOpen());
    EXPECT_EQ(Bytes(), before);
}

TEST_F(SetPointEditorTest, TheStepButtonUnderThePointerLightsUpBlue)
{
    Select(0, 0);
    owner->OpenSetPointEditor(0, true);
    CDlgSetPoint* dialog = owner->SetPointEditor();
    ASSERT_NE(dialog, nullptr);
    CButtonColor* over = dialog->StepButton(CDlgSetPoint::OffUp);
    // The event goes straight to the button, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), over->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(over, &enter);
    for (int i = 0; i < CDlgSetPoint::StepButtonCount; ++i)
    {
        CButtonColor* button = dialog->StepButton(static_cast<CDlgSetPoint::EStepButton>(i));
        // Exactly one button may give up the system face; a highlight on any neighbour fails here
        // with its index.
        EXPECT_EQ(button->UsesSystemFace(), button != over) << i;
    }
    EXPECT_EQ(over->FaceColor(), QColor(0, 0, 255));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(over, &leave);
    EXPECT_TRUE(over->UsesSystemFace());
}
