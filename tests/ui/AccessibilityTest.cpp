// Every interactive control of the main window and of every dialog has a name a screen reader
// can say: a visible label (buddy, form label, button text, group title) or an accessible name.

#include "DlgAbout.h"
#include "DlgBusy.h"
#include "DlgProjectInfo.h"
#include "HelpWindow.h"
#include "ShellFixture.h"

#if __has_include("PropSheetSA.h")
#include "PropSheetSA.h"
// Defined only when the header can be found, so the test also builds without this dialog;
// EveryDialog then leaves it out of its list.
#define HAVE_SYSTEM_SHEET 1
#endif
#if __has_include("DlgPasteProgram.h") && __has_include("DlgPasteSetPoints.h")
#include "DlgPasteProgram.h"
#include "DlgPasteSetPoints.h"
// Both headers must be there: with one missing, neither paste dialog is tested.
#define HAVE_PASTE_DIALOGS 1
#endif

#if __has_include("DlgTransfer.h") && __has_include("DlgReadProject.h")
#include "DlgReadProject.h"
#include "DlgTransfer.h"
#define HAVE_DEVICE_DIALOGS 1
#endif
#if __has_include("DlgCommSetup.h") && __has_include("DlgDeviceInfo.h") &&                         \
                                                     __has_include("DlgFirmwareUpload.h")
#include "DlgCommSetup.h"
#include "DlgDeviceInfo.h"
#include "DlgFirmwareUpload.h"
#define HAVE_DEVICE_SETUP_DIALOGS 1
#endif
#if __has_include("backup/DlgBackups.h") && __has_include("compare/DlgCompare.h")
#include "backup/DlgBackups.h"
#include "compare/DlgCompare.h"
#define HAVE_BACKUP_AND_COMPARE 1
#endif

#include <QAbstractButton>
#include <QAccessible>
#include <QRegularExpression>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>

#include <functional>

using namespace zorve::test;

namespace
{
// qobject_cast also accepts derived classes, so a check box or tool button counts as a
// QAbstractButton and a table as a QAbstractItemView. Labels, group boxes and progress bars match
// none of these and are never asked for a name.
bool IsInteractive(const QWidget* w)
{
    return qobject_cast<const QAbstractButton*>(w) != nullptr ||
           qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<const QTextEdit*>(w) != nullptr ||
           qobject_cast<const QAbstractItemView*>(w) != nullptr;
}

// Parts that Qt builds inside a control and names through the control itself.
bool IsPartOfAnotherControl(const QWidget* w)
{
    // Starts at the parent, so a combo box is not taken for a part of itself, and goes up through
    // every ancestor, because inner parts can sit several levels deep. The line edit inside a spin
    // box and the header inside a table are both caught here.
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (qobject_cast<const QComboBox*>(p) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(p) != nullptr ||
            qobject_cast<const QTabBar*>(p) != nullptr ||
            qobject_cast<const QAbstractItemView*>(p) != nullptr)
            return true;
    // Qt gives many of its own helper widgets object names that begin with "qt_". Scroll bars are
    // left out wherever they are, as the area they scroll carries the name.
    return w->objectName().startsWith("qt_") || qobject_cast<const QScrollBar*>(w) != nullptr;
}

// Takes the text by value because remove() changes it in place. "&Job:" becomes "Job:", and a text
// of only blanks or a lone "&" becomes empty, which the callers treat as no name.
QString Visible(QString text)
{
    return text.remove('&').trimmed();
}

// The nearest group box alone decides. If its title is empty the answer is false, even when a
// titled group box lies further out.
bool HasGroupTitle(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
    {
        const auto* group = qobject_cast<const QGroupBox*>(p);
        if (group == nullptr)
            continue;
        if (Visible(group->title()).isEmpty())
            return false;
        // A title names a control only when nothing else of its kind shares the group.
        int sameKind = 0;
        // The search is recursive and finds w as well, so a count of 1 means that w is alone.
        // Comparing meta-objects demands the very same class: a line edit and a combo box in one
        // titled group are each named by the title, while two line edits count 2 and neither is.
        for (const QWidget* other : group->findChildren<QWidget*>())
            if (other->metaObject() == w->metaObject() && !IsPartOfAnotherControl(other))
                ++sameKind;
        return sameKind == 1;
    }
    return false;
}

// One source of a name is enough, so the checks return at the first hit. The group title comes
// last, being the only one that depends on what else is near the control.
bool IsLabelled(const QWidget* w, const QList<QLabel*>& labels)
{
    if (!Visible(w->accessibleName()).isEmpty())
        return true;
    if (const auto* button = qobject_cast<const QAbstractButton*>(w);
        button != nullptr && !Visible(button->text()).isEmpty())
        return true;
    for (const QLabel* label : labels)
        if (label->buddy() == w && !Visible(label->text()).isEmpty())
            return true;
    // Covers a label in the same form row that has no buddy set. Only the parent's own layout is
    // looked at, so a form nested inside another layout is not found here. The const_cast is there
    // because labelForField() takes a non-const pointer; it does not change the widget.
    if (auto* form = w->parentWidget() != nullptr
                         ? qobject_cast<QFormLayout*>(w->parentWidget()->layout())
                         : nullptr)
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(w)));
            label != nullptr && !Visible(label->text()).isEmpty())
            return true;
    return HasGroupTitle(w);
}

// The controls of `window` (shown ones and those on pages not shown yet) without a name.
QStringList Unlabelled(QWidget* window, int* checked = nullptr)
{
    // Collected once for the whole window, since a buddy label need not share a parent with its
    // control.
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    QStringList missing;
    for (QWidget* w : window->findChildren<QWidget*>())
    {
        // && binds tighter than ||, so the last condition skips only widgets that are both hidden
        // and windows themselves. A hidden control on a tab page is still checked.
        if (!IsInteractive(w) || IsPartOfAnotherControl(w) || w->isHidden() && w->isWindow())
            continue;
        // findChildren() also goes into dialogs owned by this window. Their controls belong to
        // another window and would be reported under the wrong one.
        if (w->window() != window)
            continue;
        // Lets a caller make sure that the scan met controls at all; an empty result alone would
        // also come from a window with none.
        if (checked != nullptr)
            ++*checked;
        if (!IsLabelled(w, labels))
            missing << QStringLiteral("%1 '%2' in %3")
                           .arg(w->metaObject()->className(), w->objectName(),
                                w->parentWidget()->metaObject()->className());
    }
    return missing;
}

// Buttons showing a word whose accessible name is not that word: a screen reader would say
// something else than what the button shows (as when the text changed after a name was set).
QStringList NamesNotFollowingText(QWidget* window)
{
    QStringList wrong;
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    {
        if (IsPartOfAnotherControl(button) || button->window() != window)
            continue;
        const QString text = Visible(button->text());
        // Buttons without text, such as those with only an icon, also end here; Unlabelled() is
        // what demands a name for them.
        if (!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            continue; // a symbol ("<", ">>") is named by what it does
        // Asks Qt's accessibility layer, not accessibleName(), because that is what a screen
        // reader gets: a name that was set wins, otherwise the button's text is used. Without an
        // interface the name stays empty and the button is reported.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
        const QString name = face != nullptr ? face->text(QAccessible::Name) : QString();
        if (name != text)
            wrong << QStringLiteral("'%1' is said as '%2'").arg(text, name);
    }
    return wrong;
}

class AccessibilityTest : public ShellFixture
{
};

TEST_F(AccessibilityTest, MainWindowWithAProjectOpen)
{
    ASSERT_TRUE(m_frame->OpenFile(QString::fromStdString(ExampleProject())));
    m_frame->show();
    int checked = 0;
    // Comparing with an empty list, not just testing for emptiness, makes a failure print each
    // control that lacks a name.
    EXPECT_EQ(Unlabelled(m_frame.get(), &checked), QStringList());
    // The toolbar alone has 17 buttons; the lists add their tables and buttons.
    EXPECT_GE(checked, 20);
    EXPECT_EQ(m_frame->ChartPane()->accessibleName(), "Setpoint chart");

    // The list's Add button turns into Edit with a selection; its name goes with it.
    EXPECT_EQ(NamesNotFollowingText(m_frame.get()), QStringList());
    // Needs at least one program in the example project, as GetAt(0) is used without a check.
    ASSERT_TRUE(m_frame->SelectProgram(theApp.m_programs.GetAt(0)->GetNumber()));
    // Lets pending events run, so that the button texts are read after the selection has taken
    // effect.
    QApplication::processEvents();
    const QStringList texts = [this]
    {
        QStringList all;
        for (QAbstractButton* button : m_frame->findChildren<QAbstractButton*>())
            all << Visible(button->text());
        return all;
    }();
    // Proves that a button really changed its text; otherwise the check below would only repeat
    // the one made before the selection.
    EXPECT_TRUE(texts.contains("Edit")) << texts.join(", ").toStdString();
    EXPECT_EQ(NamesNotFollowingText(m_frame.get()), QStringList());
}

TEST_F(AccessibilityTest, EveryDialog)
{
    // Holds functions instead of finished dialogs, so each dialog is built in its turn and is gone
    // before the next one is made.
    std::vector<std::pair<const char*, std::function<QWidget*()>>> dialogs = {
        {"project information", [this] { return new CDlgProjectInfo(m_frame.get()); }},
        {"about", [this] { return new CDlgAbout(m_frame.get()); }},
        {"help", [this] { return new CHelpWindow(m_frame.get()); }},
        {"busy", [this] { return new CDlgBusy(m_frame.get()); }},
    };
#ifdef HAVE_SYSTEM_SHEET
    dialogs.emplace_back("system attributes", [this] { return new CPropSheetSA(m_frame.get()); });
#endif
#ifdef HAVE_PASTE_DIALOGS
    dialogs.emplace_back("paste program", [this] { return new CDlgPasteProgram(m_frame.get()); });
    dialogs.emplace_back("paste setpoints",
                         [this] { return new CDlgPasteSetPoints(3, m_frame.get()); });
#endif
#ifdef HAVE_DEVICE_DIALOGS
    dialogs.emplace_back("transfer", [this] { return new CDlgTransfer(m_frame.get()); });
    dialogs.emplace_back("read", [this] { return new CDlgReadProject(m_frame.get()); });
#endif
#ifdef HAVE_DEVICE_SETUP_DIALOGS
    dialogs.emplace_back("communication setup",
                         [this] { return new CDlgCommSetup(m_frame.get()); });
    dialogs.emplace_back("device information",
                         [this] { return new CDlgDeviceInfo(DeviceInfo(), m_frame.get()); });
    dialogs.emplace_back("firmware upgrade",
                         [this] { return new CDlgFirmwareUpload(DeviceInfo(), m_frame.get()); });
#endif
#ifdef HAVE_BACKUP_AND_COMPARE
    dialogs.emplace_back("device backups",
                         [this]
                         {
                             return new CDlgBackups([](const QString&) { return false; },
                                                    m_dir.File("backups"), m_frame.get());
                         });
    dialogs.emplace_back("compare",
                         [this]
                         {
                             // One differing attribute, 7 against 9, so that the window is built
                             // from a comparison that is not empty.
                             SProjectDiff diff;
                             diff.sysAttr.push_back({"Minimum RPM", "7", "9"});
                             return new CDlgCompare(diff, "Compare", "DRAXO", m_frame.get());
                         });
#endif
    for (const auto& [name, make] : dialogs)
    {
        // The dialog also has m_frame as its parent. Deleting it here first takes it off the
        // parent's list of children, so it is not deleted twice.
        std::unique_ptr<QWidget> dialog(make());
        dialog->show();
        EXPECT_EQ(Unlabelled(dialog.get()), QStringList()) << name;
        EXPECT_EQ(NamesNotFollowingText(dialog.get()), QStringList()) << name;
        dialog->hide();
    }
}

TEST(AccessibilityRuleTest, AnUnnamedFieldIsFoundAndANamedOneIsNot)
{
    // The rule itself: one field named each way, and one without any name.
    QWidget window;
    auto* layout = new QFormLayout(&window);
    // addRow() with a string creates the label and makes the field its buddy, so this field passes
    // by the buddy rule.
    layout->addRow("Plant:", new QLineEdit(&window));
    auto* buddy = new QLabel("&Job:", &window);
    auto* job = new QLineEdit(&window);
    buddy->setBuddy(job);
    // Label and field go into separate rows on purpose: labelForField() then finds nothing for the
    // field, and only the buddy set above can name it.
    layout->addRow(buddy);
    layout->addRow(job);
    auto* named = new QComboBox(&window);
    named->setAccessibleName("Port");
    layout->addRow(named);
    auto* bare = new QLineEdit(&window);
    bare->setObjectName("bare");
    layout->addRow(bare);
    // The exact list checks both directions: "bare" must be reported, and the three named controls
    // must not. The window is never shown, which does not matter because its controls are not
    // windows themselves.
    EXPECT_EQ(Unlabelled(&window), QStringList({"QLineEdit 'bare' in QWidget"}));
}
} // namespace
