// Pictures of the list panes, the paste prompts and the system attributes sheet for a person to
// look at: with ZORVE_LISTS_SHOTS=<folder> set (best under xvfb-run with QT_QPA_PLATFORM=xcb, also
// with QT_SCALE_FACTOR=2) each window is saved there as a PNG. Without it the test only checks
// that every control can be named by a screen reader.

#include "ListsFixture.h"

#include "DlgPasteProgram.h"
#include "DlgPasteSetPoints.h"
#include "DwellType.h"
#include "HelpWindow.h"
#include "PropSheetSA.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>

namespace
{
class ListsLookTest : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        AddProgram(1, "Packaging line",
                   {CSetPoint(1, 10, 90), CSetPoint(2, 100, 200), CSetPoint(3, 5, 150)});
        theApp.m_programs.GetAt(0)->SetDwellType(DwellAngleOnTimeOff, 2);
        theApp.m_programs.GetAt(0)->SetDescription("Main cam, 3 outputs");
        AddProgram(2, "Cutter", {CSetPoint(4, 0, 180)}, 720);
        AddProgram(15, "Spare");
        m_folder = qEnvironmentVariable("ZORVE_LISTS_SHOTS");
    }
    void Save(QWidget& widget, const QString& name)
    {
        widget.show();
        QTest::qWaitForWindowExposed(&widget, 2000);
        if (m_folder.isEmpty())
        {
            return;
        }
        QDir().mkpath(m_folder);
        EXPECT_TRUE(widget.grab().save(m_folder + "/" + name + ".png")) << name.toStdString();
    }
    // Every interactive control has a visible label (a buddy or its own text) or a name.
    static void ExpectNamed(QWidget& root)
    {
        QSet<QWidget*> labelled;
        for (QLabel* label : root.findChildren<QLabel*>())
        {
            if (label->buddy() != nullptr)
            {
                labelled.insert(label->buddy());
            }
        }
        for (QWidget* widget : root.findChildren<QWidget*>())
        {
            // The table's own corner button and other parts nobody can reach.
            if (!widget->isVisibleTo(&root) || qobject_cast<QTableView*>(widget->parentWidget()))
            {
                continue;
            }
            const bool interactive =
                qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
                qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QTableView*>(widget);
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
            {
                EXPECT_FALSE(button->text().isEmpty() && button->accessibleName().isEmpty())
                    << button->metaObject()->className();
                continue;
            }
            if (interactive && widget->parentWidget() != nullptr &&
                !qobject_cast<QAbstractSpinBox*>(widget->parentWidget()) &&
                !qobject_cast<QComboBox*>(widget->parentWidget()))
            {
                EXPECT_TRUE(labelled.contains(widget) || !widget->accessibleName().isEmpty())
                    << widget->metaObject()->className();
            }
        }
    }
    QString m_folder;
};

TEST_F(ListsLookTest, PanesPromptsAndSheet)
{
    QSplitter panes(Qt::Vertical);
    auto* programs = new CViewProgram(&panes);
    auto* setPoints = new CViewSetPoint(&panes);
    setPoints->SetProgramView(programs);
    panes.addWidget(programs);
    panes.addWidget(setPoints);
    panes.resize(520, 640);
    programs->Refresh();
    Save(panes, "lists-panes");
    ExpectNamed(panes);

    CDlgPasteProgram pasteProgram;
    pasteProgram.SetSource(1, "Packaging line");
    Save(pasteProgram, "lists-paste-program");
    ExpectNamed(pasteProgram);
    pasteProgram.hide();

    CDlgPasteSetPoints pasteSetPoints(3);
    Save(pasteSetPoints, "lists-paste-setpoints");
    ExpectNamed(pasteSetPoints);
    pasteSetPoints.hide();

    CPropSheetSA sheet;
    const char* pages[] = {"sheet-general", "sheet-modz", "sheet-debounce"};
    for (int page = 0; page < 3; ++page)
    {
        sheet.Tabs()->setCurrentIndex(page);
        Save(sheet, pages[page]);
    }
    ExpectNamed(sheet);
    sheet.reject();
}
} // namespace

namespace
{
// Help in each prompt and in the sheet opens the manual at its section, beside the dialog.
TEST_F(ListsLookTest, HelpOpensTheManualAtItsSection)
{
    CDlgPasteProgram pasteProgram;
    CDlgPasteSetPoints pasteSetPoints(1);
    CPropSheetSA sheet;
    const struct
    {
        QDialog* dialog;
        const char* section;
    } cases[] = {
        {&pasteProgram, "lists"}, {&pasteSetPoints, "lists"}, {&sheet, "system-attributes"}};
    for (const auto& c : cases)
    {
        auto* buttons = c.dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* help = buttons->button(QDialogButtonBox::Help);
        ASSERT_NE(help, nullptr) << c.section;
        help->click();
        auto* manual = c.dialog->findChild<CHelpWindow*>();
        ASSERT_NE(manual, nullptr) << c.section;
        EXPECT_TRUE(manual->isVisible());
        EXPECT_EQ(manual->Browser()->source().fragment(), c.section);
        manual->close();
    }
}
} // namespace
