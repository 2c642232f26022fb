// The program pane: rows and columns, the buttons and the context menu as the selection changes,
// Delete, Ctrl+A, and what an open editor allows.

#include "PanesFixture.h"

#include "AppStrings.h"
#include "ListCtrlProgram.h"
#include "ListCtrlSetPoint.h"
#include "ListTexts.h"
#include "MessageService.h"
#include "ProgramListModel.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{
// Each test starts from three programs, numbers 1, 7 and 12, stored in the global theApp, with the
// program pane and the setpoint pane built over them. A test changes the selection, sends keys and
// clicks, or edits theApp.m_programs directly, and then compares the list model, the setpoint pane
// and the stored programs. Rows and program indexes are the same thing here, while program numbers
// are not. Answers to questions come from a queue, so they have to be queued before the action
// that asks.
class ProgramListViewTest : public PanesFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        // The numbers 1, 7 and 12 differ from the indexes 0, 1 and 2, so mixing up number and
        // index shows. The setpoint counts 1, 2 and 0 differ too, which lets the row count of the
        // setpoint pane tell which program it shows.
        AddProgram(1, "first", {CSetPoint(1, 10, 20)});
        AddProgram(7, "second", {CSetPoint(2, 30, 40), CSetPoint(3, 50, 60)}, 720);
        AddProgram(12, "third");
        theApp.m_programs.GetAt(2)->SetDescription("a note");
        // The panes are built when the programs are already in place, so a test can expect row 0
        // to be current without selecting anything.
        MakePanes();
        programs->show();
    }
    CListCtrl& List() override { return *programs->List(); }
    QString Cell(int row, int column)
    {
        return List().model()->index(row, column).data().toString();
    }
    // Reads the project and not the model, so a test can tell a real removal from one that only
    // the view shows.
    std::vector<uint32_t> Numbers()
    {
        std::vector<uint32_t> numbers;
        for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        {
            numbers.push_back(theApp.m_programs.GetAt(i)->GetNumber());
        }
        return numbers;
    }
};

TEST_F(ProgramListViewTest, RowsShowTheProgramsInListOrder)
{
    const QStringList headers = {"Prog #", "Name", "Scale Factor", "Description"};
    const int widths[] = {50, 135, 75, 205};
    // Stops the test before the loop if the model has another number of columns; headers and
    // widths are parallel arrays of four.
    ASSERT_EQ(List().model()->columnCount(), headers.size());
    for (int column = 0; column < headers.size(); ++column)
    {
        EXPECT_EQ(List().model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(CProgramListModel::ColumnWidth(column), widths[column]);
    }
    ASSERT_EQ(List().model()->rowCount(), 3);
    EXPECT_EQ(Cell(1, CProgramListModel::ColNumber), "7");
    EXPECT_EQ(Cell(1, CProgramListModel::ColName), "second "); // stored with odd length
    EXPECT_EQ(Cell(1, CProgramListModel::ColScaleFactor), "720");
    EXPECT_EQ(Cell(2, CProgramListModel::ColDescription), "a note");
    // The first program is current after a refresh, and the setpoint pane shows it.
    EXPECT_EQ(programs->SelectedRow(), 0);
    EXPECT_EQ(setPoints->ProgramIndex(), 0);
}

TEST_F(ProgramListViewTest, RowsFollowTheProjectPrecisely)
{
    // A view drops its selection on a model reset, so single changes have to arrive as row or data
    // signals. The reset spy must stay at 0 until the whole project goes.
    QSignalSpy inserted(List().model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(List().model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(List().model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(List().model(), &QAbstractItemModel::dataChanged);
    AddProgram(20, "fourth");
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of the signal is the first new row: after rows 0 to 2 that is 3.
    EXPECT_EQ(inserted[0][1].toInt(), 3);
    // Seven letters, an odd length, so this name reads back unchanged, whereas the six letters of
    // "second" come back with a blank added.
    theApp.m_programs.GetAt(1)->SetName("renamed");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(Cell(1, CProgramListModel::ColName), "renamed");
    theApp.m_programs.RemoveAt(0);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed[0][1].toInt(), 0);
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(Cell(0, CProgramListModel::ColNumber), "7");
    theApp.ResetProject();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(List().model()->rowCount(), 0);
}

TEST_F(ProgramListViewTest, ButtonsAndContextMenuFollowTheSelection)
{
    QSignalSpy edits(programs.get(), &CViewProgram::editRequested);
    QSignalSpy adds(programs.get(), &CViewProgram::addRequested);
    // With one row selected, Edit is open both on the button and in the menu. With two rows the
    // button still says "Edit", but the menu's Edit is disabled and only Delete and Copy remain.
    // Paste needs something on the clipboard, which only the middle case provides.
    const struct
    {
        std::initializer_list<int> rows;
        bool clipboard;
        const char* button;
        bool deleteEnabled;
        // Add, Edit, Delete, Copy, Paste
        std::vector<bool> menu;
    } cases[] = {
        {{}, false, "Add", false, {true, false, false, false, false}},
        {{1}, true, "Edit", true, {false, true, true, true, true}},
        {{0, 2}, false, "Edit", true, {false, false, true, true, false}},
    };
    for (const auto& c : cases)
    {
        // Emptied for each case, or the copy from the middle case would still be there in the last
        // one.
        theApp.m_clipPrograms.RemoveAll();
        if (c.clipboard)
        {
            theApp.m_clipPrograms.AppendCopy(theApp.m_programs.GetCopy(0));
        }
        Select(c.rows);
        EXPECT_EQ(programs->AddButton()->text(), c.button);
        EXPECT_EQ(programs->DeleteButton()->isEnabled(), c.deleteEnabled);
        QMenu menu;
        programs->FillContextMenu(menu);
        std::vector<bool> enabled;
        for (QAction* action : menu.actions())
        {
            // Separators are actions as well; counting them would shift the entries against the
            // table.
            if (!action->isSeparator())
            {
                enabled.push_back(action->isEnabled());
            }
        }
        EXPECT_EQ(enabled, c.menu) << c.button;
    }
    // With two selected the button edits the first of them.
    QTest::mouseClick(programs->AddButton(), Qt::LeftButton);
    ASSERT_EQ(edits.count(), 1);
    // The signal carries the row, 0, and not the program number, 1.
    EXPECT_EQ(edits[0][0].toInt(), 0);
    Select({});
    QTest::mouseClick(programs->AddButton(), Qt::LeftButton);
    EXPECT_EQ(adds.count(), 1);
}

TEST_F(ProgramListViewTest, DeleteKeyAsksAndRemovesTheSelectedPrograms)
{
    Select({0, 2});
    // The question is asked and answered inside keyClick, so the answer must already be waiting.
    messages.QueueAnswer(IDNO);
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(messages.Last().text, ListText::AskDeletePrograms);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 7, 12}));
    EXPECT_EQ(theApp.m_bModified, 0);

    messages.QueueAnswer(IDYES);
    // The selection {0, 2} survived the No. Removing row 0 moves program 12 from index 2 to 1, so
    // the removal has to allow for that shift to leave just program 7. Ctrl+Delete works like
    // plain Delete.
    QTest::keyClick(&List(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{7}));
    EXPECT_EQ(List().model()->rowCount(), 1);
    EXPECT_EQ(Cell(0, CProgramListModel::ColNumber), "7");
    EXPECT_EQ(theApp.m_bModified, 1);

    // Nothing selected: no question at all.
    Select({});
    // The two earlier questions are in this count, so it is compared with itself and not with 0.
    const size_t boxes = messages.Count();
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(messages.Count(), boxes);
}

TEST_F(ProgramListViewTest, DeletingTheCurrentProgramMovesTheSetPointPane)
{
    Select({1});
    ASSERT_EQ(setPoints->ProgramIndex(), 1);
    ASSERT_EQ(setPoints->List()->model()->rowCount(), 2);
    messages.QueueAnswer(IDYES);
    programs->Delete();
    // The pane never shows rows of a program that is gone.
    EXPECT_NE(setPoints->ProgramIndex(), 1);
    // Which program becomes current is left open, so the expected rows come from the index the
    // pane reports: program 1 would give one row, and no program gives none.
    const CProgram* shown = theApp.m_programs.PeekAt(setPoints->ProgramIndex());
    const int expected = shown != nullptr ? shown->GetSetPoints().GetCount() : 0;
    EXPECT_EQ(setPoints->List()->model()->rowCount(), expected);
}

TEST_F(ProgramListViewTest, CtrlASelectsAllUnlessTheEditorIsOpen)
{
    Select({});
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(programs->SelectedCount(), 3);

    // A single row is selected first, so that a Ctrl+A that still worked would show as 3.
    Select({1});
    programs->SetEditorOpen(true);
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(programs->SelectedCount(), 1);
}

TEST_F(ProgramListViewTest, AnOpenProgramEditorFollowsTheSelectionAndBlocksDeleteAndPaste)
{
    Select({0});
    programs->SetEditorOpen(true);
    QSignalSpy edits(programs.get(), &CViewProgram::editRequested);
    Select({2});
    // A selection change may ask more than once on its way, so only the last request has to name
    // row 2.
    ASSERT_GE(edits.count(), 1);
    EXPECT_EQ(edits.last()[0].toInt(), 2);

    // With a program on the clipboard, an unchanged list shows that the open editor stopped Paste,
    // not a lack of anything to paste.
    theApp.m_clipPrograms.AppendCopy(theApp.m_programs.GetCopy(0));
    programs->Delete();
    programs->Paste();
    EXPECT_EQ(Numbers(), (std::vector<uint32_t>{1, 7, 12}));
    EXPECT_TRUE(Shown(ListText::CloseProgramEditor));
}

TEST_F(ProgramListViewTest, AnOpenSetPointEditorKeepsItsProgramCurrent)
{
    Select({1});
    setPoints->SetEditorOpen(true);
    // This selection is refused: the list goes back to row 1, and the setpoint pane and theApp
    // stay with it. Once the editor is closed, the same selection goes through.
    Select({2});
    EXPECT_EQ(programs->SelectedRow(), 1);
    EXPECT_EQ(setPoints->ProgramIndex(), 1);
    EXPECT_TRUE(Shown(ListText::CloseSetPointEditor));
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), 1);

    setPoints->SetEditorOpen(false);
    Select({2});
    EXPECT_EQ(setPoints->ProgramIndex(), 2);
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), 2);
}

TEST_F(ProgramListViewTest, SelectProgramNumber)
{
    EXPECT_TRUE(programs->SelectProgramNumber(12));
    EXPECT_EQ(programs->SelectedRow(), 2);
    EXPECT_EQ(programs->SelectedCount(), 1);
    // An unknown number returns false and leaves the current row alone.
    EXPECT_FALSE(programs->SelectProgramNumber(99));
    EXPECT_EQ(programs->SelectedRow(), 2);
}
} // namespace

namespace
{
// A window action on Ctrl+C (as a menu might add) must not take the key from the list.
TEST_F(ProgramListViewTest, ListKeysWinOverWindowShortcuts)
{
    QWidget window;
    programs->setParent(&window);
    QAction copyAction(&window);
    copyAction.setShortcut(QKeySequence::Copy);
    window.addAction(&copyAction);
    QSignalSpy triggered(&copyAction, &QAction::triggered);
    window.show();
    window.activateWindow();
    // Activation is asynchronous, and a window shortcut fires only in an active window. Without
    // this wait a trigger count of 0 would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Select({2});
    List().setFocus();
    QTest::keyClick(&List(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 0);
    ASSERT_EQ(theApp.m_clipPrograms.GetCount(), 1);
    // Program 12 on the clipboard shows that the list itself handled the key, beyond the action
    // staying silent.
    EXPECT_EQ(theApp.m_clipPrograms.GetAt(0)->GetNumber(), 12u);
    // A QWidget deletes its children, so the pane has to leave the window before the window goes
    // out of scope; the fixture still holds it.
    programs->setParent(nullptr);
}
} // namespace

namespace
{
TEST_F(ProgramListViewTest, RowsThatMoveUnderTheSelectionKeepTheSameProgramCurrent)
{
    Select({1});
    setPoints->SetEditorOpen(true);
    theApp.m_programs.RemoveAt(0); // not through the pane: an import, a read
    // Program 7 moves from row 1 to row 0, and the selection, theApp and the setpoint pane follow
    // it. Its two setpoints stay on show, and as the program is still the same one, the open
    // editor raises no objection.
    EXPECT_EQ(programs->SelectedRow(), 0);
    EXPECT_EQ(theApp.GetSelectedProgramIndex(), 0);
    EXPECT_EQ(setPoints->ProgramIndex(), 0);
    EXPECT_EQ(setPoints->List()->model()->rowCount(), 2);
    EXPECT_FALSE(Shown(ListText::CloseSetPointEditor));
}

TEST_F(ProgramListViewTest, AfterALoadThePanesShowTheFirstProgram)
{
    CProgramList file;
    // Program 7 is copied before the reset empties the project. Its two setpoints make the last
    // check meaningful, as the old first program had only one.
    CProgram loaded = theApp.m_programs.GetCopy(1);
    ASSERT_TRUE(file.AddProgram(loaded));
    CByteWriter out;
    file.WriteFile(out);
    const ByteString bytes = out.Take();
    CByteReader in(bytes.data(), bytes.size());
    theApp.ResetProject();
    ASSERT_TRUE(theApp.m_programs.ReadFile(in));
    EXPECT_EQ(programs->SelectedRow(), 0);
    EXPECT_EQ(setPoints->ProgramIndex(), 0);
    EXPECT_EQ(setPoints->List()->model()->rowCount(), 2);
}
} // namespace
