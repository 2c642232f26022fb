// The setpoint pane: the rows of the current program, its caption, buttons without a program,
// Delete, Ctrl+A, and the rows a changed dwell type or setpoint shows.

#include "PanesFixture.h"

#include "DwellType.h"
#include "ListCtrlSetPoint.h"
#include "ListTexts.h"
#include "MessageService.h"
#include "SetPointListModel.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace
{
// Test bed of two programs: index 0 is "abc" with three setpoints, index 1 has none. The tests
// start with "abc" as the current program.
class SetPointListViewTest : public PanesFixture
{
protected:
    void SetUp() override
    {
        // The project is filled before MakePanes() runs, so the list's first rows come from its
        // initial fill and not from insert notifications.
        ListsFixture::SetUp();
        // Handed over out of order on purpose. The rows come out by channel and then by On value:
        // 1/5/6, 1/10/20, 4/30/5.
        AddProgram(1, "abc", {CSetPoint(1, 10, 20), CSetPoint(4, 30, 5), CSetPoint(1, 5, 6)});
        // The channel argument counts from 0, so 3 is the channel shown as 4.
        theApp.m_programs.GetAt(0)->SetDwellType(DwellAngleOnTimeOff, 3);
        AddProgram(2, "empty");
        MakePanes();
        setPoints->show();
    }
    CListCtrl& List() override { return *setPoints->List(); }
    // Reads a whole row as display text through the model, so the expectations compare what the
    // user would read.
    QStringList Row(int row)
    {
        QStringList texts;
        for (int column = 0; column < List().model()->columnCount(); ++column)
        {
            texts << List().model()->index(row, column).data().toString();
        }
        return texts;
    }
};

TEST_F(SetPointListViewTest, RowsAndCaptionOfTheCurrentProgram)
{
    const QStringList headers = {"Index #", "Channel #", "Type", "On", "Off"};
    const int widths[] = {75, 75, 135, 90, 90};
    for (int column = 0; column < headers.size(); ++column)
    {
        EXPECT_EQ(List().model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(CSetPointListModel::ColumnWidth(column), widths[column]);
    }
    ASSERT_EQ(List().model()->rowCount(), 3);
    EXPECT_EQ(Row(0), (QStringList{"1", "1", "Angle On Angle Off", "5", "6"}));
    EXPECT_EQ(Row(2), (QStringList{"3", "4", "Angle On Time Off", "30", "5"}));
    EXPECT_EQ(setPoints->Caption(), "SetPoints for Program : abc  (Total # of Setpoints: 3)");

    // Selection goes by program number, not by index: number 2 sits at index 1.
    programs->SelectProgramNumber(2);
    EXPECT_EQ(List().model()->rowCount(), 0);
    EXPECT_EQ(setPoints->Caption(), "SetPoints for Program : empty  (Total # of Setpoints: 0)");
}

TEST_F(SetPointListViewTest, RowsFollowEditsOfTheCurrentProgram)
{
    // Both spies live through all the edits below. An added setpoint has to arrive as a row
    // insertion, since a model reset would drop the view's selection.
    QSignalSpy inserted(List().model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(List().model(), &QAbstractItemModel::modelReset);
    CProgram& program = *theApp.m_programs.GetAt(0);
    ASSERT_TRUE(program.AddSetPoint(CSetPoint(1, 7, 8)));
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row. On value 7 falls between 5 and 10 on
    // channel 1, hence row 1.
    EXPECT_EQ(inserted[0][1].toInt(), 1);
    EXPECT_EQ(Row(1), (QStringList{"2", "1", "Angle On Angle Off", "7", "8"}));
    EXPECT_EQ(Row(3)[0], "4"); // the rows below count on
    EXPECT_EQ(setPoints->Caption(), "SetPoints for Program : abc  (Total # of Setpoints: 4)");

    // A new dwell type shows in every row of its channel.
    ASSERT_TRUE(program.SetDwellType(DwellNotUsed, 3));
    // The setpoint of channel 4 was row 2 until the insertion above pushed it to row 3.
    EXPECT_EQ(Row(3)[2], "Not Used");
    // Another program's edits leave these rows alone.
    ASSERT_TRUE(theApp.m_programs.GetAt(1)->AddSetPoint(CSetPoint(1, 1, 2)));
    EXPECT_EQ(List().model()->rowCount(), 4);
    EXPECT_EQ(reset.count(), 0);
}

TEST_F(SetPointListViewTest, WithoutAProgramNothingCanBeDone)
{
    theApp.ResetProject();
    EXPECT_EQ(setPoints->ProgramIndex(), -1);
    EXPECT_FALSE(setPoints->AddButton()->isEnabled());
    EXPECT_FALSE(setPoints->DeleteButton()->isEnabled());
    QSignalSpy adds(setPoints.get(), &CViewSetPoint::addRequested);
    // Item views take mouse input on their viewport, so the click is sent there and not to the
    // list itself.
    QTest::mouseDClick(List().viewport(), Qt::LeftButton);
    EXPECT_EQ(messages.Last().text, ListText::SelectProgramFirst);
    EXPECT_EQ(adds.count(), 0);
    // With something to paste, the absent program is the one reason left for Paste() to do
    // nothing.
    theApp.m_clipSetPoints.Append(CSetPoint(1, 1, 2));
    // The double click has already shown a box, so Paste() is checked against this count and not
    // against zero.
    const size_t boxes = messages.Count();
    setPoints->Paste();
    EXPECT_EQ(messages.Count(), boxes);
    QMenu menu;
    setPoints->FillContextMenu(menu);
    EXPECT_FALSE(menu.actions().first()->isEnabled()); // "Add"
}

TEST_F(SetPointListViewTest, DeleteAsksAndRemovesTheSelectedSetPoints)
{
    // Two rows that are not neighbours: removing one shifts the other, and a stale index would
    // take the middle setpoint 1/10/20, which has to survive.
    Select({0, 2});
    EXPECT_EQ(setPoints->AddButton()->text(), "Edit");
    // Queued first, because the question is asked and answered inside keyClick().
    messages.QueueAnswer(IDYES);
    QTest::keyClick(&List(), Qt::Key_Delete);
    EXPECT_EQ(messages.Last().text, ListText::AskDeleteSetPoints);
    const CSetPointList& left = theApp.m_programs.GetAt(0)->GetSetPoints();
    ASSERT_EQ(left.GetCount(), 1);
    EXPECT_EQ(left.GetAt(0), CSetPoint(1, 10, 20));
    EXPECT_EQ(Row(0), (QStringList{"1", "1", "Angle On Angle Off", "10", "20"}));
    EXPECT_EQ(theApp.m_bModified, 1);
    EXPECT_EQ(setPoints->Caption(), "SetPoints for Program : abc  (Total # of Setpoints: 1)");
}

TEST_F(SetPointListViewTest, AnOpenEditorBlocksSelectAllDeleteAndPaste)
{
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(setPoints->SelectedCount(), 3);
    Select({0});
    setPoints->SetEditorOpen(true);
    QTest::keyClick(&List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(setPoints->SelectedCount(), 1);
    // Created after Select({0}), so it counts just the request caused by moving to row 2.
    QSignalSpy edits(setPoints.get(), &CViewSetPoint::editRequested);
    Select({2});
    ASSERT_EQ(edits.count(), 1); // the editor follows the selection
    EXPECT_EQ(edits[0][0].toInt(), 2);
    setPoints->Delete();
    theApp.m_clipSetPoints.Append(CSetPoint(9, 1, 2));
    setPoints->Paste();
    // One count covers both calls: a Delete() that went through would leave 2, a Paste() that went
    // through would make 4.
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetSetPoints().GetCount(), 3);
    EXPECT_TRUE(Shown(ListText::CloseSetPointEditor));
}
} // namespace
