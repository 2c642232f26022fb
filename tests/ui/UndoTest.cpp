// Undo and redo: every kind of change comes back byte for byte and goes again, a gesture is one
// step, a save is remembered in the modified flag, a new project starts a new history, the
// menu commands follow the history and the editors, the selection and the clipboards survive.

#include "DlgProgram.h"
#include "EditListCommands.h"
#include "DlgProgramEditor.h"
#include "DlgSetPointEditor.h"
#include "EditorsFixture.h"
#include "ListEdits.h"
#include "ShellFixture.h"
#include "TempDir.h"
#include "ZORVEDoc.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QTest>

#include <functional>

namespace
{
// A test body belongs to a class derived from UndoTest, and C++ refuses protected access from
// there through a plain UndoTest&. The table entries receive exactly such a reference, so every
// name they use has to be public here.
class UndoTest : public EditorsFixture
{
public:
    // The changes of the table below reach the chart and the history through these.
    using EditorsFixture::chart;
    using EditorsFixture::DragChart;
    using EditorsFixture::Select;
    using EditorsFixture::messages;
    using EditorsFixture::programs;
    using EditorsFixture::setPoints;
    using EditorsFixture::undo;
    using EditorsFixture::undoMenu;

protected:
    // Two programs, the first with three setpoints, saved as it is: no step to undo yet.
    void Fresh()
    {
        // The order counts. The flag is cleared so that this state is the unmodified one an undo
        // must return to. The event loop then runs before the history is reset, so a step still
        // waiting from building the project is taken and dropped with the rest. Reset first, and
        // that step could turn up later as an extra one.
        theApp.ResetProject();
        // The tests rely on these rows: 0 and 1 are both on channel 1, at 10 to 20 and 100 to 150,
        // and row 2 is on channel 2. The second program uses channel 5 alone, which leaves
        // channels 1 and 4 free for pastes.
        AddProgram(1, "First", {{1, 10, 20}, {1, 100, 150}, {2, 30, 40}});
        AddProgram(2, "Second", {{5, 1, 2}});
        Select(0, 0);
        theApp.SetModified(false);
        QApplication::processEvents();
        undo->Reset();
    }

    // One turn of the event loop: the step of the action just made is taken.
    static void Turn() { QApplication::processEvents(); }
};

// One row of the table of changes: make runs on the project of Fresh and must leave exactly one
// step, however many calls or input events it takes. The text what names the row in a failure
// message.
struct SChange
{
    const char* what;
    std::function<void(UndoTest&)> make;
};
} // namespace

// Each change is judged by the encoded project alone: the bytes before it must return after undo
// and the bytes after it must return after redo. A new kind of edit needs only a new row in the
// table.
TEST_F(UndoTest, EveryKindOfChangeComesBackExactlyAndGoesAgain)
{
    const std::vector<SChange> changes = {
        {"delete programs", [](UndoTest&) { ListEdits::DeletePrograms({0}); }},
        {"delete setpoints", [](UndoTest&) { ListEdits::DeleteSetPoints(0, {0, 2}); }},
        {"paste programs",
         [](UndoTest&)
         {
             // Program 1 stays in the list, so the callback gives the pasted copy another number,
             // 9, and its own name.
             ListEdits::CopyPrograms({0});
             ListEdits::PastePrograms(
                 [](uint32_t, const std::string&, uint32_t& number, std::string& name)
                 {
                     number = 9;
                     name = "Nine";
                     return true;
                 });
         }},
        {"paste setpoints",
         [](UndoTest&)
         {
             // Both copied setpoints come from channel 1 and go to channel 4 of the second
             // program. They fit there together, as 10 to 20 and 100 to 150 do not overlap.
             ListEdits::CopySetPoints(0, {0, 1});
             ListEdits::PasteSetPoints(1,
                                       [](uint32_t, uint32_t& channel)
                                       {
                                           channel = 4;
                                           return true;
                                       });
         }},
        {"program editor add",
         [](UndoTest&)
         {
             // No edit index is set, so the form describes a new program. Number 3 is free beside
             // 1 and 2.
             CDlgProgramEditor editor;
             ASSERT_TRUE(editor.Refresh());
             SProgramForm form = editor.Form();
             form.number = "3";
             form.name = "Third";
             ASSERT_TRUE(editor.Apply(form).applied);
         }},
        {"program editor apply",
         [](UndoTest&)
         {
             CDlgProgramEditor editor;
             // The index is set before Refresh, so that the form is filled from the first program.
             // Two fields change, a description and a negative compensation, but one Apply must
             // make one step.
             editor.SetEditIndex(0);
             ASSERT_TRUE(editor.Refresh());
             SProgramForm form = editor.Form();
             form.description = "changed";
             form.rows[5].speedCompOn = "-12";
             ASSERT_TRUE(editor.Apply(form).applied);
         }},
        {"setpoint editor apply",
         [](UndoTest&)
         {
             CDlgSetPointEditor editor;
             editor.SetEditIndex(0);
             ASSERT_TRUE(editor.Refresh());
             ASSERT_TRUE(editor.Apply({"1", "120", "130"}));
         }},
        {"chart drag",
         [](UndoTest& test)
         {
             // The bar's place is read when the change runs, because Fresh has just rebuilt the
             // project. All the mouse moves between press and release must add up to a single
             // step.
             const CChartLayout layout = test.chart->Layout();
             const QRect bar = layout.bars.front().rect;
             test.DragChart(bar.center(), bar.center() + QPoint(60, 0), 12);
         }},
        {"arrow keys",
         [](UndoTest& test)
         {
             // Two presses with no release between them act like a key held down. The one release
             // ends the gesture, so both moves belong to the same step.
             QTest::keyPress(test.chart, Qt::Key_Right);
             QTest::keyPress(test.chart, Qt::Key_Right, Qt::NoModifier, -1);
             QTest::keyRelease(test.chart, Qt::Key_Right);
         }},
        {"system attributes",
         [](UndoTest& test)
         {
             ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(17));
             theApp.SetModified(true);
             test.undo->Schedule(); // as every menu command does once it has run
         }},
        {"project information",
         [](UndoTest& test)
         {
             theApp.m_projectInfo.SetPlant("North hall");
             theApp.SetModified(true);
             test.undo->Schedule();
         }},
        {"import or device read",
         [](UndoTest&)
         {
             {
                 // The batch has a block of its own, so it has ended before the flag is set.
                 // Emptying the project and filling it with program 77 must count as one step, not
                 // as two.
                 CProjectBatch batch(theApp);
                 theApp.ResetProject();
                 CProgram program;
                 program.SetNumber(77);
                 program.SetName("Read");
                 theApp.m_programs.AddProgram(program);
             }
             theApp.SetModified(true);
         }},
    };
    for (const SChange& change : changes)
    {
        SCOPED_TRACE(change.what);
        Fresh();
        const ByteString before = Bytes();
        change.make(*this);
        Turn();
        const ByteString after = Bytes();
        // Without this check a change that did nothing would pass the byte comparisons below.
        ASSERT_NE(after, before);
        EXPECT_EQ(undo->UndoCount(), 1u);
        EXPECT_TRUE(undoMenu->UndoAction()->isEnabled());
        EXPECT_FALSE(undoMenu->RedoAction()->isEnabled());
        undoMenu->UndoAction()->trigger();
        EXPECT_EQ(Bytes(), before);
        // The only step leads back to the state Fresh declared unmodified, so the flag must go
        // down as well as the bytes come back.
        EXPECT_FALSE(theApp.m_bModified);
        EXPECT_TRUE(undoMenu->RedoAction()->isEnabled());
        undoMenu->RedoAction()->trigger();
        EXPECT_EQ(Bytes(), after);
        EXPECT_TRUE(theApp.m_bModified);
        // Undo and redo change the project too. Another turn of the event loop shows that the
        // restored state is not taken for a new edit: there is still one step behind and none
        // ahead.
        Turn();
        EXPECT_EQ(undo->UndoCount(), 1u);
        EXPECT_EQ(undo->RedoCount(), 0u);
    }
}

// The unmodified state moves with the save. Fresh leaves two programs as the saved state, but the
// file is written with one, so undoing back to two must raise the flag and redoing to one must
// lower it.
TEST_F(UndoTest, UndoAfterSaveMarksTheProjectModifiedAgain)
{
    Fresh();
    zorve::test::CTempDir dir;
    ListEdits::DeletePrograms({1});
    Turn();
    CProjectFile file;
    ASSERT_TRUE(file.Save(dir.File("saved.zrv")));
    undo->Checkpoint(); // what the Save command's end brings
    EXPECT_FALSE(theApp.m_bModified);
    undo->Undo();
    EXPECT_TRUE(theApp.m_bModified);
    EXPECT_EQ(theApp.m_programs.GetCount(), 2);
    undo->Redo();
    EXPECT_FALSE(theApp.m_bModified);
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
}

TEST_F(UndoTest, ANewOrOpenedProjectStartsANewHistory)
{
    zorve::test::CTempDir dir;
    const std::string path = dir.File("opened.zrv");
    Fresh();
    {
        // The block ends the file object's life before any document opens the path.
        CProjectFile file;
        ASSERT_TRUE(file.Save(path));
    }
    // Both ways of replacing the project go through the document, and each entry gets a new one.
    // The second lambda holds path by reference, so path must outlive this table.
    const std::vector<std::pair<const char*, std::function<void(CZORVEDoc&)>>> documents = {
        {"new", [](CZORVEDoc& doc) { ASSERT_TRUE(doc.OnNewDocument()); }},
        {"open", [&](CZORVEDoc& doc) { ASSERT_TRUE(doc.OnOpenDocument(path)); }},
    };
    for (const auto& [what, replace] : documents)
    {
        SCOPED_TRACE(what);
        Fresh();
        ListEdits::DeletePrograms({1});
        Turn();
        // There must be a step to lose, or the empty history checked below would prove nothing.
        ASSERT_EQ(undo->UndoCount(), 1u);
        CZORVEDoc doc;
        replace(doc);
        // If loading had left a step waiting, it would be taken here and show up in the counts.
        Turn();
        EXPECT_EQ(undo->UndoCount(), 0u);
        EXPECT_EQ(undo->RedoCount(), 0u);
        EXPECT_FALSE(undoMenu->UndoAction()->isEnabled());
    }
}

// A name given before an action belongs to the step that action makes, and to no later one.
TEST_F(UndoTest, AStepKeepsTheNameOfTheActionThatMadeIt)
{
    Fresh();
    EXPECT_EQ(undo->UndoName(), "");
    // The name is given first because the step is taken only in the next turn of the event loop,
    // when the deletion is already done.
    undo->SetStepName("Delete Program 2");
    ListEdits::DeletePrograms({1});
    Turn();
    EXPECT_EQ(undo->UndoName(), "Delete Program 2");

    // Named, but nothing changed: the name goes with that action.
    undo->SetStepName("Paste");
    // The project is the same as at the last step, so this turn makes none and must also use up
    // the name.
    undo->Schedule();
    Turn();
    ListEdits::DeleteSetPoints(0, {0});
    Turn();
    // Two steps, the deleted program and the deleted setpoint: the turn between them added
    // nothing. The second has no name, which shows that "Paste" did not wait for it.
    ASSERT_EQ(undo->UndoCount(), 2u);
    EXPECT_EQ(undo->UndoName(), "");

    // The history is now a named step followed by an unnamed one. With the second undone, the
    // named step is next to undo and the unnamed one next to redo; after one more undo the name
    // moves to the redo side.
    undo->Undo();
    EXPECT_EQ(undo->UndoName(), "Delete Program 2");
    EXPECT_EQ(undo->RedoName(), "");
    undo->Undo();
    EXPECT_EQ(undo->UndoName(), "");
    EXPECT_EQ(undo->RedoName(), "Delete Program 2");
    undo->Redo();
    EXPECT_EQ(undo->UndoName(), "Delete Program 2");
}

TEST_F(UndoTest, StepsWaitWhileAnEditorIsOpenAndRestoreTheSelectionAndTheClipboards)
{
    Fresh();
    // Copied before the drag, so that the undo below has a filled clipboard it could wrongly clear
    // or roll back.
    ListEdits::CopySetPoints(0, {2});
    // The first setpoint dragged past its neighbour: it is row 1 afterwards.
    const CChartLayout layout = chart->Layout();
    const QRect bar = layout.bars.front().rect;
    // The distance is worked out from the chart's own scale, not given in pixels. Moving by the
    // width between 10 and 200 takes the setpoint from 10 to about 200, beyond its neighbour at
    // 100 to 150, so it sorts into row 1 and the selection must follow it.
    DragChart(bar.center(), bar.center() + QPoint(layout.XFromValue(200) - layout.XFromValue(10), 0), 10);
    Turn();
    ASSERT_EQ(setPoints->SelectedRow(), 1);
    ASSERT_EQ(undo->UndoCount(), 1u);

    // An open editor works on a row of the project, and an undo could change that row under it.
    // The command is therefore off until the editor closes, here by being rejected without a
    // change.
    owner->OpenSetPointEditor(1, true);
    ASSERT_TRUE(owner->IsSetPointEditorOpen());
    EXPECT_FALSE(undoMenu->UndoAction()->isEnabled());
    owner->SetPointEditor()->reject();
    EXPECT_TRUE(undoMenu->UndoAction()->isEnabled());

    undoMenu->UndoAction()->trigger();
    EXPECT_EQ(SetPointAt(0, 0), CSetPoint(1, 10, 20));
    // The selection returns with the step: the setpoint is in row 0 again and is selected there,
    // as it was before the drag.
    EXPECT_EQ(setPoints->SelectedRow(), 0);
    EXPECT_EQ(programs->SelectedRow(), 0);
    ASSERT_EQ(theApp.m_clipSetPoints.GetCount(), 1);
    EXPECT_EQ(theApp.m_clipSetPoints.GetAt(0), CSetPoint(2, 30, 40));
}

namespace
{
// Adds nothing to ShellFixture; the class gives the test below a suite name of its own.
class UndoInMainWindowTest : public zorve::test::ShellFixture
{
};
} // namespace

// The real window: Ctrl+Z and Ctrl+Shift+Z in the Edit menu, the system attributes sheet's change
// seen once its command has run, and a save remembered by the modified flag and the title.
TEST_F(UndoInMainWindowTest, MenuCommandsAndSavesReachTheHistory)
{
    auto* menu = m_frame->findChild<CUndoMenu*>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->UndoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EXPECT_EQ(menu->RedoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    EXPECT_FALSE(menu->UndoAction()->isEnabled());

    MakeModifiedProject();
    // The built project settles first, so that the offset set below becomes a separate step and
    // undoing it leads back to the bytes encoded here.
    QApplication::processEvents();
    const ByteString edited = CProjectFile::Encode();
    // A change no list shows, as the sheet makes it; the command's end takes the step.
    ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(33));
    // This command does not touch the project itself, so the step its end takes holds just the new
    // offset.
    m_frame->OnCommand(ID_VIEW_STATUS_BAR);
    QApplication::processEvents();
    EXPECT_TRUE(menu->UndoAction()->isEnabled());

    m_saveAnswer = QString::fromStdString(m_dir.File("undo.zrv"));
    // The file is saved with offset 33. After this, undo leads away from the saved state and redo
    // leads back to it, which is what the flag and the title must show.
    m_frame->OnCommand(ID_FILE_SAVE);
    QApplication::processEvents();
    ASSERT_FALSE(theApp.m_bModified);
    EXPECT_FALSE(m_frame->isWindowModified());

    menu->UndoAction()->trigger();
    EXPECT_EQ(CProjectFile::Encode(), edited);
    EXPECT_TRUE(theApp.m_bModified);
    EXPECT_TRUE(m_frame->isWindowModified());
    menu->RedoAction()->trigger();
    EXPECT_EQ(theApp.m_sysAttr.GetMachineOffset(), 33u);
    EXPECT_FALSE(theApp.m_bModified);
}

// The Edit menu: Undo and Redo name what they take back, and the list commands beside them work
// on the list used last.
TEST_F(UndoTest, UndoAndRedoNameTheirStepAndTheListCommandsWorkOnTheListUsedLast)
{
    // The actions are compared by object name and in menu order, with "-" for a separator, so a
    // moved, added or missing entry fails here.
    QMenu* edit = window->menuBar()->findChild<QMenu*>(QStringLiteral("menuEdit"));
    ASSERT_NE(edit, nullptr);
    QStringList items;
    for (QAction* action : edit->actions())
        items << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(items, QStringList({"ID_EDIT_UNDO", "ID_EDIT_REDO", "-", "ID_EDIT_CUT", "ID_EDIT_COPY",
                                  "ID_EDIT_PASTE", "ID_EDIT_DELETE"}));
    CEditListCommands* commands = undoMenu->EditCommands();
    ASSERT_NE(commands, nullptr);
    // The commands follow the keyboard, which only an active window has.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    // The expected step name appears three times in each case: as the history's name, in the Undo
    // text and, once undone, in the Redo text.
    struct SCase
    {
        const char* what;
        std::function<void(UndoTest&)> make;
        std::string step;
    };
    const std::vector<SCase> cases = {
        {"Edit > Delete on the program list",
         [](UndoTest& t)
         {
             // Focus makes this the list used last, which the command acts on. The answer is
             // queued before the trigger because the question is asked while the trigger is still
             // running.
             t.programs->List()->setFocus();
             t.messages.QueueAnswer(IDYES);
             t.undoMenu->EditCommands()->DeleteAction()->trigger();
         },
         "Delete Program 1"},
        {"Edit > Cut of both programs",
         [](UndoTest& t)
         {
             t.programs->List()->setFocus();
             t.programs->List()->selectAll();
             t.messages.QueueAnswer(IDYES);
             t.undoMenu->EditCommands()->CutAction()->trigger();
             EXPECT_EQ(theApp.m_clipPrograms.GetCount(), 2);
         },
         "Cut 2 Programs"},
        {"Edit > Copy and Paste on the setpoint list, from the chart",
         [](UndoTest& t)
         {
             // The chart shows the setpoints, so focus on it must lead the commands to the
             // setpoint list and its selected row.
             t.chart->setFocus();
             t.undoMenu->EditCommands()->CopyAction()->trigger();
             EXPECT_EQ(theApp.m_clipSetPoints.GetCount(), 1);
             // Into the second program, which has room for it on its channel.
             t.Select(1);
             t.chart->setFocus();
             // The paste opens a modal dialog and does not return until it closes. The timer is
             // therefore set beforehand; it fires in the dialog's own event loop and accepts it.
             // Set after the trigger, it would never be reached.
             QTimer::singleShot(0, [] {
                 if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                     dialog->accept();
             });
             t.undoMenu->EditCommands()->PasteAction()->trigger();
         },
         "Paste Setpoints"},
        {"Delete key on the setpoint list",
         [](UndoTest& t)
         {
             t.setPoints->List()->setFocus();
             t.messages.QueueAnswer(IDYES);
             QTest::keyClick(t.setPoints->List(), Qt::Key_Delete);
         },
         "Delete Setpoint on Channel 1"},
        {"a drag on the chart",
         [](UndoTest& t)
         {
             const QRect bar = t.chart->Layout().bars.front().rect;
             t.DragChart(bar.center(), bar.center() + QPoint(12, 0));
         },
         "Move Setpoint on Channel 1"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Fresh();
        messages.Clear();
        const ByteString before = Bytes();
        c.make(*this);
        Turn();
        ASSERT_NE(Bytes(), before);
        EXPECT_EQ(undo->UndoName(), c.step);
        EXPECT_EQ(undoMenu->UndoAction()->text().toStdString(), "&Undo " + c.step);
        undoMenu->UndoAction()->trigger();
        EXPECT_EQ(Bytes(), before);
        // The only step is now ahead, so Undo loses its name and Redo takes it over, for example
        // "&Redo Delete Program 1".
        EXPECT_EQ(undoMenu->UndoAction()->text(), QStringLiteral("&Undo"));
        EXPECT_EQ(undoMenu->RedoAction()->text().toStdString(), "&Redo " + c.step);
        undoMenu->RedoAction()->trigger();
        EXPECT_EQ(undoMenu->UndoAction()->text().toStdString(), "&Undo " + c.step);
    }

    // With nothing selected in the list used last, its commands are greyed.
    Fresh();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    programs->List()->setFocus();
    // Fresh has selected a row, so the selection has to be cleared explicitly.
    programs->List()->clearSelection();
    Turn();
    commands->Update();
    EXPECT_FALSE(commands->CutAction()->isEnabled());
    EXPECT_FALSE(commands->CopyAction()->isEnabled());
    EXPECT_FALSE(commands->DeleteAction()->isEnabled());
    // The program list is still the target: the commands are grey for want of a selected row, not
    // for want of a list.
    EXPECT_EQ(commands->Target(), CEditListCommands::ETarget::Programs);
}
