// The program editor: Apply in add and edit mode with every refusal, the grid's choices, Enter
// in a cell, and the editor's life beside the program list (menus locked, selection after close).

#include "AppStrings.h"
#include "DlgProgram.h"
#include "DlgProgramEditor.h"
#include "DlgProgramGrid.h"
#include "DlgProgramTexts.h"
#include "DwellType.h"
#include "EditorsFixture.h"
#include "TextUtil.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

namespace
{
// Adds nothing to EditorsFixture; it gives these tests their own suite name.
class ProgramEditorTest : public EditorsFixture
{
};

SProgramForm FormOf(CDlgProgramEditor& editor)
{
    return editor.Form();
}

// One edit that Apply has to turn down. `change` works on the form the editor filled itself, so a
// case states only what differs. `field` and `row` are where Apply says the focus belongs.
struct SRefusal
{
    const char* what;
    int editIndex; // -1 add mode
    std::function<void(SProgramForm&)> change;
    std::string message;
    EProgramField field;
    // Counted from 1 like the channels, while form.rows counts from 0: a fault in rows[3] is
    // reported as row 4. It is 0 when the fault is not in the grid.
    int row;
};
} // namespace

TEST_F(ProgramEditorTest, RefusalsShowTheirTextFocusTheFieldAndLeaveTheProjectAsItWas)
{
    // The two setpoints on channel 2 are there for the case that picks a type allowing just one.
    CProgram& first = AddProgram(1, "First", {{2, 10, 20}, {2, 30, 40}});
    // Stored as "Second " with an added space because its length is even, yet typing "Second" must
    // still count as the same name.
    AddProgram(2, "Second");
    const std::string range = StrFormat(AppText::RangeError, AppText::LabelProgramNumber, 1, 65535);
    (void)first;
    // A new program starts with number 0, so add-mode cases aimed at a later check first enter a
    // usable number and name. Otherwise an earlier refusal would hide the one under test.
    const std::vector<SRefusal> cases = {
        {"number 0", -1, [](SProgramForm& f) { f.number = "0"; f.name = "New"; }, range,
         EProgramField::Number, 0},
        {"empty name", -1, [](SProgramForm& f) { f.number = "5"; f.name = ""; }, AppText::NameEmpty,
         EProgramField::Name, 0},
        {"name of 32", -1, [](SProgramForm& f) { f.number = "5"; f.name = std::string(32, 'x'); },
         StrFormat(AppText::NameTooLong, 31), EProgramField::Name, 0},
        {"number taken", -1, [](SProgramForm& f) { f.number = "2"; f.name = "Other"; },
         AppText::NumberDefined, EProgramField::None, 0},
        {"name taken", -1, [](SProgramForm& f) { f.number = "9"; f.name = "Second"; },
         AppText::NameDefined, EProgramField::None, 0},
        {"letter in on", -1,
         [](SProgramForm& f) { f.number = "9"; f.name = "N"; f.rows[3].speedCompOn = "12a"; },
         EditorText::InvalidSpeedCompOnText, EProgramField::SpeedCompOn, 4},
        {"letter in off", -1,
         [](SProgramForm& f) { f.number = "9"; f.name = "N"; f.rows[0].speedCompOff = "x"; },
         EditorText::InvalidSpeedCompOffText, EProgramField::SpeedCompOff, 1},
        {"on beyond range", -1,
         [](SProgramForm& f) { f.number = "9"; f.name = "N"; f.rows[1].speedCompOn = "4096"; },
         StrFormat(EditorText::SpeedCompOnRefused, 2), EProgramField::SpeedCompOn, 2},
        {"off on a time-off channel set in the same apply", -1,
         [](SProgramForm& f)
         {
             f.number = "9";
             f.name = "N";
             // The new type and the off value arrive together. The value must be judged by the
             // type in the form, not by the one the channel had before.
             f.rows[2].dwellType = g_dwellTypeNames[DwellAngleOnTimeOff];
             f.rows[2].speedCompOff = "100";
         },
         StrFormat(EditorText::SpeedCompOffRefused, 3), EProgramField::SpeedCompOff, 3},
        {"on of a speed switch", -1,
         [](SProgramForm& f)
         {
             f.number = "9";
             f.name = "N";
             // Here the on value is what the chosen type refuses: rows[4] becomes a speed switch,
             // and the message names channel 5.
             f.rows[4].dwellType = g_dwellTypeNames[DwellSpeedSwitch];
             f.rows[4].speedCompOn = "5";
         },
         StrFormat(EditorText::SpeedCompOnRefused, 5), EProgramField::SpeedCompOn, 5},
        {"one-setpoint type on a channel with two", 0,
         [](SProgramForm& f) { f.rows[1].dwellType = g_dwellTypeNames[DwellSpeedSwitch]; },
         std::string(AppText::DwellMultipleSetPoints), EProgramField::DwellType, 2},
        {"edit to another program's number", 0, [](SProgramForm& f) { f.number = "2"; },
         AppText::NumberDefined, EProgramField::None, 0},
        {"edit to another program's name", 0, [](SProgramForm& f) { f.name = "Second"; },
         AppText::NameDefined, EProgramField::None, 0},
    };
    for (const SRefusal& refusal : cases)
    {
        SCOPED_TRACE(refusal.what);
        Select(0);
        messages.Clear();
        // Taken just before the attempt, to catch a partial change: a refused Apply may not leave
        // even one field behind.
        const ByteString before = Bytes();
        // A new editor for each case, so nothing entered or refused earlier carries over.
        CDlgProgramEditor editor;
        editor.SetEditIndex(refusal.editIndex);
        ASSERT_TRUE(editor.Refresh());
        SProgramForm form = FormOf(editor);
        refusal.change(form);
        const SProgramApply result = editor.Apply(form);
        EXPECT_FALSE(result.applied);
        // One message exactly: Apply stops at the first fault instead of listing several.
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, refusal.message);
        EXPECT_EQ(result.field, refusal.field);
        EXPECT_EQ(result.row, refusal.row);
        EXPECT_EQ(Bytes(), before);
    }
}

// No edit index is set, which leaves the editor in add mode. One Apply should store the program
// and leave the editor ready for the next.
TEST_F(ProgramEditorTest, AddModeAddsAtTheEndAndStartsAgainFromANewProgram)
{
    AddProgram(1, "First");
    CDlgProgramEditor editor;
    ASSERT_TRUE(editor.Refresh());
    EXPECT_EQ(editor.Caption(), "Add New Program #0");
    SProgramForm form = editor.Form();
    EXPECT_EQ(form.number, "0");
    for (const auto& row : form.rows)
    {
        EXPECT_EQ(row.dwellType, g_dwellTypeNames[DwellAngleOnAngleOff]);
        EXPECT_EQ(row.speedCompOn, "0");
        EXPECT_EQ(row.speedCompOff, "0");
    }
    form.number = "7";
    form.name = "Cutter";
    form.description = "knife";
    // On stays 0 and only off gets a value. One of the two being nonzero is enough to switch speed
    // compensation on for the channel, as checked below.
    form.rows[0].speedCompOn = "0";
    form.rows[0].speedCompOff = "7";
    ASSERT_TRUE(editor.Apply(form).applied);
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    const CProgram* added = theApp.m_programs.PeekAt(1);
    EXPECT_EQ(added->GetNumber(), 7u);
    EXPECT_EQ(added->GetName(), "Cutter "); // even length gets its space
    EXPECT_TRUE(added->GetSpeedComp(0));
    EXPECT_EQ(added->GetSpeedCompOff(0), 7);
    // This is the position in the list, 1 for the second program, not its number 7.
    EXPECT_EQ(editor.LastAdded(), 1);
    EXPECT_TRUE(theApp.m_bModified);
    // After adding, the form is that of a new program again, so a second Apply would not repeat
    // the first.
    EXPECT_EQ(editor.Form().number, "0");
}

// Apply combines two sources: number and speed compensation come from the form, the setpoints from
// the project as it is at that moment. Saving the setpoints seen at Refresh would undo a drag made
// meanwhile.
TEST_F(ProgramEditorTest, EditModeReplacesTheProgramAtItsPositionWithTheSetPointsItHasNow)
{
    AddProgram(1, "First", {{1, 10, 20}});
    AddProgram(2, "Second");
    Select(0);
    CDlgProgramEditor editor;
    editor.SetEditIndex(0);
    ASSERT_TRUE(editor.Refresh());
    // A drag while the editor is open: its result must survive the Apply.
    ASSERT_TRUE(theApp.m_programs.GetAt(0)->GetSetPoints().ModifySetPoint({1, 50, 60}, 0));
    // Channel 4 gets its flag and an on value of 9 after the editor was filled, so the zeros
    // entered below have something to clear.
    theApp.m_programs.GetAt(0)->SetSpeedComp(true, 3);
    ASSERT_TRUE(theApp.m_programs.GetAt(0)->SetSpeedCompOn(9, 3));
    SProgramForm form = editor.Form();
    form.number = "40"; // a free number renumbers this program
    form.rows[0].speedCompOn = "0";
    form.rows[0].speedCompOff = "0";
    form.rows[3].speedCompOn = "0";
    form.rows[3].speedCompOff = "0";
    ASSERT_TRUE(editor.Apply(form).applied) << messages.Last().text;
    const CProgram* edited = theApp.m_programs.PeekAt(0);
    EXPECT_EQ(edited->GetNumber(), 40u);
    EXPECT_EQ(edited->GetSetPoints().GetAt(0), CSetPoint(1, 50, 60));
    EXPECT_FALSE(edited->GetSpeedComp(3)); // 0 and 0 clears the flag
    // The neighbour is checked too, since renumbering to 40 must not move or touch any other
    // program.
    EXPECT_EQ(theApp.m_programs.PeekAt(1)->GetNumber(), 2u);
    EXPECT_EQ(theApp.m_programs.PeekAt(1)->GetName(), "Second ");
}

// DwellChoices takes the channel counted from 1. Channels 1 and 8 are offered the time-off type;
// channel 9, just past them, is not.
TEST_F(ProgramEditorTest, TheGridOffersWhatEachChannelMayTake)
{
    const std::string angle = g_dwellTypeNames[DwellAngleOnAngleOff];
    const std::string time = g_dwellTypeNames[DwellAngleOnTimeOff];
    const std::string speed = g_dwellTypeNames[DwellSpeedSwitch];
    EXPECT_EQ(CDlgProgramEditor::DwellChoices(1), (std::vector<std::string>{angle, time, speed}));
    EXPECT_EQ(CDlgProgramEditor::DwellChoices(8), (std::vector<std::string>{angle, time, speed}));
    EXPECT_EQ(CDlgProgramEditor::DwellChoices(9), (std::vector<std::string>{angle, speed}));
    // Index 8 is channel 9. With a ModZ input there the speed switch is no longer offered either,
    // and one type remains.
    ASSERT_TRUE(theApp.m_sysAttr.SetModZInput(ModZ1, 8));
    EXPECT_EQ(CDlgProgramEditor::DwellChoices(9), (std::vector<std::string>{angle}));
}

// One long session with a single dialog. The steps build on each other: what is typed at the start
// is what Enter adds later, and that program is the one selected at the end.
TEST_F(ProgramEditorTest, TheEditorLocksTheWindowFollowsTheListAndSelectsWhatItAddedOnClose)
{
    AddProgram(1, "First");
    AddProgram(2, "Second");
    Select(0);
    // With nothing selected, Add opens the editor for a new program.
    programs->List()->clearSelection();
    programs->Add();
    CDlgProgram* dialog = owner->ProgramEditor();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add New Program #0"));
    EXPECT_FALSE(saveAction->isEnabled());
    EXPECT_FALSE(fileMenu->menuAction()->isEnabled());
    EXPECT_TRUE(programs->IsEditorOpen());

    // F2 edits a cell and Enter ends that edit without adding the program; Enter on the grid
    // itself is Apply, as in every other field. Tab leaves the grid.
    dialog->NumberEdit()->setText(QStringLiteral("3"));
    dialog->NameEdit()->setText(QStringLiteral("Third"));
    dialog->Grid()->setCurrentCell(0, CDlgProgramGrid::ColSpeedCompOn);
    dialog->Grid()->setFocus();
    QTest::keyClick(dialog->Grid(), Qt::Key_F2);
    // Item views create a cell's editor as a child of their viewport, so it is looked up there
    // after F2 has opened it.
    auto* cellEditor = dialog->Grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cellEditor, nullptr);
    cellEditor->setFocus();
    cellEditor->setText(QStringLiteral("12"));
    QTest::keyClick(cellEditor, Qt::Key_Return);
    // The view's delegate commits an Enter through the event loop. Before this call the cell could
    // still be in editing state with its old text.
    QApplication::processEvents();
    // Still two programs, although number and name are already filled in: this Enter belonged to
    // the cell and may not reach Apply.
    EXPECT_EQ(theApp.m_programs.GetCount(), 2);
    EXPECT_EQ(dialog->Grid()->CellText(0, CDlgProgramGrid::ColSpeedCompOn), QStringLiteral("12"));
    EXPECT_FALSE(dialog->Grid()->IsEditing());

    dialog->Grid()->setFocus();
    QTest::keyClick(dialog->Grid(), Qt::Key_Tab);
    EXPECT_FALSE(dialog->Grid()->hasFocus());
    // Focus must move on to another control of the same dialog, not out of the window.
    EXPECT_TRUE(dialog->isAncestorOf(QApplication::focusWidget()));
    // Tab inside a cell's edit also leaves the grid, instead of opening the next cell.
    dialog->Grid()->setCurrentCell(1, CDlgProgramGrid::ColSpeedCompOn);
    dialog->Grid()->setFocus();
    QTest::keyClick(dialog->Grid(), Qt::Key_F2);
    // Looked up again because the first cell's editor was closed when its edit ended.
    cellEditor = dialog->Grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(cellEditor, nullptr);
    cellEditor->setFocus();
    QTest::keyClick(cellEditor, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_FALSE(dialog->Grid()->IsEditing());
    EXPECT_FALSE(dialog->Grid()->isAncestorOf(QApplication::focusWidget()));
    EXPECT_NE(QApplication::focusWidget(), dialog->Grid());

    dialog->Grid()->setFocus();
    // No cell is being edited now, so this Enter is Apply. It adds program 3 from the fields typed
    // earlier and sets the number back to 0.
    QTest::keyClick(dialog->Grid(), Qt::Key_Return);
    ASSERT_EQ(theApp.m_programs.GetCount(), 3);
    EXPECT_EQ(dialog->NumberEdit()->text(), QStringLiteral("0"));

    // The editor follows the list into edit mode.
    programs->List()->SelectOnly(1);
    // Lets the editor catch up with the list before its state is read.
    QApplication::processEvents();
    EXPECT_EQ(dialog->EditIndex(), 1);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Program Details #2"));
    programs->List()->clearSelection();
    programs->Add();
    // The same dialog goes back from editing row 1 to adding, without being closed.
    EXPECT_TRUE(dialog->Editor().IsAddMode());

    QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    // Closing hides the dialog rather than deleting it; the pointer is still used here.
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(saveAction->isEnabled());
    EXPECT_TRUE(fileMenu->menuAction()->isEnabled());
    EXPECT_FALSE(programs->IsEditorOpen());
    // Row 2 is the program added above. It is selected even though the list moved to row 1 and was
    // cleared since then.
    EXPECT_EQ(programs->SelectedRow(), 2);
}

// The second editor is turned away while the first is open, so two editors never work on the
// project at once.
TEST_F(ProgramEditorTest, NoProgramEditorWhileTheSetPointEditorIsOpen)
{
    AddProgram(1, "First", {{1, 10, 20}});
    Select(0, 0);
    owner->OpenSetPointEditor(0, true);
    ASSERT_TRUE(owner->IsSetPointEditorOpen());
    owner->OpenProgramEditor(0, true);
    EXPECT_FALSE(owner->IsProgramEditorOpen());
}

// All cases run on one project, in order, and what an earlier case applies is still there for the
// later ones. The checks after the loop depend on this.
TEST_F(ProgramEditorTest, CloseAsksWheneverAFieldDiffersFromWhatWasShownOrLastStored)
{
    AddProgram(1, "First", {{1, 10, 20}});
    struct SCase
    {
        // One way to use the dialog before closing it; `asks` tells whether closing should then
        // ask about unsaved changes.
        const char* what;
        int editIndex; // -1 add mode
        std::function<void(CDlgProgram&)> change;
        bool asks;
    };
    const std::vector<SCase> cases = {
        {"nothing typed", 0, [](CDlgProgram&) {}, false},
        {"name typed", 0, [](CDlgProgram& d) { d.NameEdit()->setText("Renamed"); }, true},
        {"description typed", 0, [](CDlgProgram& d) { d.DescriptionEdit()->setText("cams"); }, true},
        {"number typed", 0, [](CDlgProgram& d) { d.NumberEdit()->setText("7"); }, true},
        {"a grid cell typed", 0,
         [](CDlgProgram& d) { d.Grid()->SetCellText(4, CDlgProgramGrid::ColSpeedCompOff, "12"); },
         true},
        {"a dwell type chosen", 0,
         [](CDlgProgram& d)
         {
             d.Grid()->SetCellText(2, CDlgProgramGrid::ColDwellType,
                                   g_dwellTypeNames[DwellSpeedSwitch]);
         },
         true},
        {"typed and applied", 0,
         [](CDlgProgram& d)
         {
             d.DescriptionEdit()->setText("applied");
             // Applying makes the entered values the stored ones, so nothing differs any more and
             // closing asks nothing.
             d.OnApply();
         },
         false},
        {"add mode, nothing typed", -1, [](CDlgProgram&) {}, false},
        {"add mode, name typed", -1, [](CDlgProgram& d) { d.NameEdit()->setText("New"); }, true},
        {"add mode, a program added", -1,
         [](CDlgProgram& d)
         {
             d.NumberEdit()->setText("2");
             d.NameEdit()->setText("Second");
             // The added program is stored and the fields start again from a new one, which counts
             // as nothing typed.
             d.OnApply();
         },
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The editor follows the list, so the selection is brought in line with the mode before it
        // opens.
        if (c.editIndex >= 0)
            Select(c.editIndex);
        else
            programs->List()->clearSelection();
        owner->OpenProgramEditor(c.editIndex, true);
        CDlgProgram* dialog = owner->ProgramEditor();
        ASSERT_NE(dialog, nullptr);
        c.change(*dialog);
        messages.Clear();
        messages.QueueAnswer(IDNO);
        // The first attempt to close. If the question comes, the queued no must keep the dialog
        // open with the typed text.
        dialog->reject();
        if (c.asks)
        {
            ASSERT_EQ(messages.Count(), 1u);
            EXPECT_EQ(messages.Last().text, EditorText::IgnoreChanges);
            EXPECT_TRUE(dialog->isVisible());
            // The second attempt, answered yes, drops the changes and closes.
            messages.QueueAnswer(IDYES);
            dialog->reject();
        }
        else
        {
            EXPECT_EQ(messages.Count(), 0u);
        }
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(owner->IsProgramEditorOpen());
    }
    // The sum of all cases: one program added, the description kept from the applied case, and the
    // name "Renamed" and number 7 gone with their discarded edits.
    ASSERT_EQ(theApp.m_programs.GetCount(), 2);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetName(), "First");
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetDescription(), "applied");
}
