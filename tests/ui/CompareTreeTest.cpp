// The compare window's tree for pairs of projects: which groups, programs, fields and setpoints it
// shows, with each side's value in its own column.

#include "compare/CompareTexts.h"
#include "compare/CompareTree.h"
#include "DeviceDialogTest.h"
#include "compare/DlgCompare.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QStandardItemModel>
#include <QTreeView>

#include <functional>

using namespace zorve::test;

namespace
{
// Looks up by program number, not by row, because removing a program shifts the rows after it. The
// number must be in the project, since the result of FindIndex goes straight to GetAt.
CProgram* Program(std::uint32_t number)
{
    return theApp.m_programs.GetAt(theApp.m_programs.FindIndex(number));
}

// Every row of the tree, indented by its depth, with its three columns.
void Flatten(const QStandardItem* parent, int depth, std::vector<std::string>& rows)
{
    // Walks depth first, so a parent's row comes right before its children. Children hang on the
    // item in column 0; the other columns only add text. At depth 1 a field becomes "  Minimum RPM
    // | 7 | 9", and an empty cell still leaves its separator, as in "System Attributes |  | ".
    for (int r = 0; r < parent->rowCount(); ++r)
    {
        std::string row(static_cast<std::size_t>(depth) * 2, ' ');
        row += parent->child(r, 0)->text().toStdString();
        for (int c = 1; c < CompareTree::ColCount; ++c)
            row += " | " + parent->child(r, c)->text().toStdString();
        rows.push_back(row);
        Flatten(parent->child(r, 0), depth + 1, rows);
    }
}

std::vector<std::string> Rows(QStandardItemModel& model)
{
    std::vector<std::string> rows;
    Flatten(model.invisibleRootItem(), 0, rows);
    return rows;
}

// One pair of projects. The name also becomes the test's suffix, so it has to be unique and made
// of letters, digits or underscores.
struct STreeCase
{
    const char* name;
    // Turns the fixture project into the other side.
    std::function<void()> change;
    // The expected tree in the format Flatten writes; empty means that the two sides are equal.
    std::vector<std::string> rows;
};

// gtest finds this by argument lookup and prints the case's name in failures instead of the raw
// bytes of the struct. It has to stay in the namespace of STreeCase.
void PrintTo(const STreeCase& c, std::ostream* out)
{
    *out << c.name;
}

const std::vector<STreeCase>& TreeCases()
{
    static const std::vector<STreeCase> cases = {
        {"Same", [] {}, {}},
        {"SystemAttributes",
         []
         {
             // Minimum RPM is changed first but expected second: the rows follow the tree's own
             // order, not the order of the edits.
             ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9));
             ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(30));
         },
         {"System Attributes |  | ", "  Machine Offset | 12 | 30", "  Minimum RPM | 7 | 9"}},
        {"ProgramsOnOneSideOnly",
         []
         {
             ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(42)));
             CProgram added;
             ASSERT_TRUE(added.SetNumber(77));
             ASSERT_TRUE(added.SetName("new"));
             ASSERT_TRUE(theApp.m_programs.AddProgram(added));
         },
         {"Programs only in the open project |  | ", "  Program 42 \"u\" | present | ",
          "Programs only in B.zrv |  | ", "  Program 77 \"new\" |  | present"}},
        {"FieldsAndSetPointsOfOneProgram",
         []
         {
             // The order of these steps matters. Channel 1 is removed and added again with off 9
             // instead of 7, which the tree must show as one change, not as a removal and an
             // addition. The new setpoint sorts back to the front, so index 2 is then channel 3,
             // the one expected as removed.
             ASSERT_TRUE(Program(2)->GetSetPoints().RemoveAt(0));
             ASSERT_TRUE(Program(2)->AddSetPoint(CSetPoint(1, 0, 9)));
             ASSERT_TRUE(Program(2)->GetSetPoints().RemoveAt(2));
             ASSERT_TRUE(Program(2)->AddSetPoint(CSetPoint(20, 5, 6)));
             ASSERT_TRUE(Program(2)->SetScaleFactor(720));
         },
         {"Changed programs |  | ", "  Program 2 \"one\" |  | ", "    Scale Factor | 360 | 720",
          "    Setpoint on channel 1 changed | on 0 off 7 | on 0 off 9",
          "    Setpoint on channel 3 removed | on 0 off 7 | ",
          "    Setpoint on channel 20 added |  | on 5 off 6"}},
        {"EveryGroupInItsOrder",
         []
         {
             // Edited in the reverse of the expected group order, so the groups cannot come out
             // right just by following the edits.
             ASSERT_TRUE(Program(40)->SetName("tea"));
             ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(1)));
             ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(8));
         },
         {"System Attributes |  | ", "  Minimum RPM | 7 | 8", "Programs only in the open project |  | ",
          "  Program 1 \"abc\" | present | ", "Changed programs |  | ",
          "  Program 40 \"t\" |  | ", "    Name | t | tea"}},
    };
    return cases;
}

// DeviceDialogFixture is not a gtest fixture, so its setup and teardown are forwarded here and
// each case starts from its own project.
class CompareTreePairs : public ::testing::TestWithParam<STreeCase>, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

TEST_P(CompareTreePairs, ShowsTheExpectedRows)
{
    const STreeCase& c = GetParam();
    BuildProject();
    // The left side has to be copied before change() runs, because the change edits theApp in
    // place and theApp then serves as the right side.
    const CSystemAttributes leftAttr = theApp.m_sysAttr;
    const CProgramList left = theApp.m_programs;
    c.change();
    const SProjectDiff diff =
        CompareProjects(leftAttr, left, theApp.m_sysAttr, theApp.m_programs);

    // This dialog is never shown, so plain isVisible() would be false for its tree in every case.
    // isVisibleTo() asks instead whether the tree would appear along with the dialog.
    CDlgCompare dialog(diff, QString::fromLatin1(CompareText::FileTitle), "B.zrv");
    EXPECT_EQ(Rows(*dialog.Model()), c.rows);
    // The window sums up what the tree shows, and shows no tree when there is nothing in it.
    EXPECT_EQ(dialog.Tree()->isVisibleTo(&dialog), !c.rows.empty());
    // Checked in both directions: the summary opens with the "same" text exactly when no rows are
    // expected.
    EXPECT_EQ(dialog.Summary()->text().startsWith(CompareText::Same), c.rows.empty())
        << dialog.Summary()->text().toStdString();
    EXPECT_EQ(dialog.Model()->headerData(CompareTree::ColRight, Qt::Horizontal).toString(),
              "B.zrv");
}

// Names the tests after their cases instead of numbering them, so a single pair can be picked with
// a filter.
INSTANTIATE_TEST_SUITE_P(Pairs, CompareTreePairs, ::testing::ValuesIn(TreeCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CompareWindowTest, TheSummaryCountsInWordsAndLongValuesAreNeverCutShort)
{
    struct SCase
    {
        int fields;
        const char* summary;
    };
    // 1 checks the singular wording, 2 and 12 the plural.
    const std::vector<SCase> cases = {
        {1, "1 difference between the open project and B.zrv."},
        {2, "2 differences between the open project and B.zrv."},
        {12, "12 differences between the open project and B.zrv."},
    };
    const std::string longValue(60, 'x');
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.fields);
        SProjectDiff diff;
        // Each field entry counts as one difference, so the loop count is the number expected in
        // the summary. The left value is empty and the right one holds the long text.
        for (int i = 0; i < c.fields; ++i)
            diff.sysAttr.push_back({"Password " + std::to_string(i), "", longValue});
        CDlgCompare dialog(diff, QString::fromLatin1(CompareText::FileTitle), "B.zrv");
        EXPECT_EQ(dialog.Summary()->text(), c.summary);
        // A small window scrolls sideways instead of eliding the value.
        dialog.resize(200, 200);
        dialog.show();
        // Lets the show and resize events run, so the column width measured below is that of the
        // laid-out window.
        QApplication::processEvents();
        QTreeView* tree = dialog.Tree();
        EXPECT_EQ(tree->textElideMode(), Qt::ElideNone);
        // The first child of the first group, in the right column, which is where the long value
        // of the first field stands.
        const QModelIndex value = dialog.Model()->index(0, CompareTree::ColRight,
                                                        dialog.Model()->index(0, 0));
        ASSERT_EQ(value.data().toString().toStdString(), longValue);
        // The column must be at least as wide as the whole text in the tree's own font, although
        // the window is only 200 pixels wide.
        EXPECT_GE(tree->header()->sectionSize(CompareTree::ColRight),
                  tree->fontMetrics().horizontalAdvance(QString::fromStdString(longValue)));
        EXPECT_EQ(value.data(Qt::ToolTipRole).toString().toStdString(), longValue);
    }
}

TEST(CompareTreeCount, CountsFieldsSetPointsAndOneSidedPrograms)
{
    SProjectDiff diff;
    diff.sysAttr.push_back({"Minimum RPM", "7", "9"});
    SProgramDiff changed;
    changed.fields.push_back({"Name", "a", "b"});
    // Three default setpoint entries are enough here, as only their number counts.
    changed.setPoints.resize(3);
    SProgramDiff added;
    added.eKind = SProgramDiff::EKind::Added;
    diff.programs = {changed, added};
    // 1 system attribute, 1 field and 3 setpoints of the changed program, and 1 for the added
    // program as a whole make 6. The changed program adds nothing for itself.
    EXPECT_EQ(CompareTree::CountDifferences(diff), 6);
    // Another order alone is no difference, but the window says so.
    SProjectDiff order;
    order.bOrderDiffers = true;
    CDlgCompare dialog(order, "t", "B.zrv");
    EXPECT_EQ(CompareTree::CountDifferences(order), 0);
    EXPECT_EQ(dialog.Notes()->text(), CompareText::OrderDiffers);
    // isHidden() tells whether the note was hidden explicitly, so it gives an answer even though
    // the dialog is never shown.
    EXPECT_FALSE(dialog.Notes()->isHidden());
}
