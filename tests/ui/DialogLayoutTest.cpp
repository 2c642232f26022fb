// Every dialog and the main window, at the scale factor the suite runs with (it runs at 1 and
// again with QT_SCALE_FACTOR=2): no two visible texts overlap, every text fits the rectangle it
// was given, and every window is at least as wide as its own title.

#include "DeviceDialogParts.h"
#include "DeviceTexts.h"
#include "DlgAbout.h"
#include "DlgBusy.h"
#include "DlgCommProgress.h"
#include "DlgCommSetup.h"
#include "DlgDeviceInfo.h"
#include "DlgFirmwareUpload.h"
#include "DlgIOStatus.h"
#include "DlgPasteProgram.h"
#include "DocTexts.h"
#include "DlgPasteSetPoints.h"
#include "DlgProgram.h"
#include "DlgProjectInfo.h"
#include "DlgReadProject.h"
#include "DlgSetPoint.h"
#include "DlgTransfer.h"
#include "PropSheetSA.h"
#include "ShellFixture.h"
#include "StepList.h"
#include "TextProgressBar.h"
#include "TextUtil.h"
#include "backup/DlgBackups.h"
#include "compare/DlgCompare.h"
#include "print/DlgPrint.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>

#include <functional>

using namespace zorve::test;

namespace
{
// Room a title bar needs beside its text: the window's icon and its buttons.
constexpr int TITLE_CHROME = 100;

// Qt builds item views, combo boxes, spin boxes and tab bars from child widgets whose places the
// control manages itself, so these are left out of the check. The walk starts at the parent, so
// the widget's own type does not count.
bool IsInsideAnotherControl(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p != nullptr; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) != nullptr ||
            qobject_cast<const QComboBox*>(p) != nullptr ||
            qobject_cast<const QAbstractSpinBox*>(p) != nullptr ||
            qobject_cast<const QTabBar*>(p) != nullptr)
            return true;
    // Qt gives helper widgets of its own, such as a toolbar's extension button, names that begin
    // with qt_.
    return w->objectName().startsWith("qt_");
}

// Other kinds of widget give an empty text, which VisibleTexts takes as nothing to check.
QString TextOf(const QWidget* w)
{
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text();
    return QString();
}

// The texts a user can see in `window`: labels and buttons with a text.
std::vector<QWidget*> VisibleTexts(QWidget* window)
{
    std::vector<QWidget*> texts;
    for (QWidget* w : window->findChildren<QWidget*>())
    {
        if (qobject_cast<QLabel*>(w) == nullptr && qobject_cast<QAbstractButton*>(w) == nullptr)
            continue;
        // A toolbar button shows its picture; its text is for the tooltip.
        if (auto* tool = qobject_cast<QToolButton*>(w);
            tool != nullptr && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        // findChildren goes down the whole tree and also finds dialogs parented to the window,
        // which are windows of their own and are left out. isVisibleTo drops widgets on hidden tab
        // pages, so a sheet has to be checked once for each page.
        if (w->window() != window || !w->isVisibleTo(window) || IsInsideAnotherControl(w) ||
            TextOf(w).trimmed().isEmpty())
            continue;
        texts.push_back(w);
    }
    return texts;
}

QString Describe(const QWidget* w)
{
    return QStringLiteral("%1 '%2'").arg(w->metaObject()->className(), TextOf(w));
}

// Why a text does not fit its rectangle, or empty.
QString DoesNotFit(const QWidget* w)
{
    // Each kind of widget is measured by what it needs to show its text: a wrapping label by its
    // height at the given width, a plain label, check box or radio button by its size hint, and
    // other buttons by the text alone.
    const QSize size = w->size();
    if (const auto* label = qobject_cast<const QLabel*>(w))
    {
        if (label->wordWrap())
        {
            // The width is taken as given and only the height can fall short. A wrapping label's
            // size hint would suggest just one of many possible shapes.
            const int needed = label->heightForWidth(size.width());
            if (needed > size.height())
                return QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(size.height());
            return QString();
        }
        const QSize hint = label->sizeHint();
        if (hint.width() > size.width() || hint.height() > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(hint.width())
                .arg(hint.height())
                .arg(size.width())
                .arg(size.height());
        return QString();
    }
    // The cast holds because VisibleTexts passes on only labels and buttons, and labels have
    // returned above. A further kind of widget let in there needs a branch of its own before this
    // line.
    const auto* button = static_cast<const QAbstractButton*>(w);
    if (qobject_cast<const QCheckBox*>(button) != nullptr ||
        qobject_cast<const QRadioButton*>(button) != nullptr)
    {
        // The hint of these two includes the indicator beside the text, so it is the right measure
        // here, unlike for a push button.
        const QSize hint = button->sizeHint();
        if (hint.width() > size.width() || hint.height() > size.height())
            return QStringLiteral("needs %1x%2, has %3x%4")
                .arg(hint.width())
                .arg(hint.height())
                .arg(size.width())
                .arg(size.height());
        return QString();
    }
    // A push button's hint has a minimum width of its own; what matters is its text.
    const QFontMetrics metrics = button->fontMetrics();
    // The ampersand marks the shortcut letter and is not drawn, so it must not add to the width.
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    // The extra 8 pixels keep the text off the button's edges: a text 60 pixels wide needs a
    // button of at least 68.
    const int width = metrics.horizontalAdvance(text) + 8;
    if (width > size.width() || metrics.height() > size.height())
        return QStringLiteral("text needs %1x%2, has %3x%4")
            .arg(width)
            .arg(metrics.height())
            .arg(size.width())
            .arg(size.height());
    return QString();
}

// Everything wrong with the window as it is shown now.
QStringList LayoutFaults(QWidget* window)
{
    QStringList faults;
    const std::vector<QWidget*> texts = VisibleTexts(window);
    std::vector<QRect> rects;
    for (QWidget* w : texts)
    {
        // Widgets can sit in different parents, so each rectangle is moved into the window's
        // coordinates before any two are compared.
        rects.push_back(QRect(w->mapTo(window, QPoint(0, 0)), w->size()));
        if (const QString why = DoesNotFit(w); !why.isEmpty())
            faults << Describe(w) + QStringLiteral(" does not fit: ") + why;
    }
    // The inner loop starts after i, so each pair is tested once and a fault is reported once.
    // Neighbours that only touch pass: a label at x 0 with width 10 covers 0 to 9 and does not
    // meet one starting at 10. A widget inside another always shares its area, hence the two
    // ancestor tests.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            if (rects[i].intersects(rects[j]) && !texts[i]->isAncestorOf(texts[j]) &&
                !texts[j]->isAncestorOf(texts[i]))
                faults << Describe(texts[i]) + QStringLiteral(" overlaps ") + Describe(texts[j]);
    // A window without a title, or without a frame to show it in, has no title bar to make room
    // for.
    if (!window->windowTitle().isEmpty() && !(window->windowFlags() & Qt::FramelessWindowHint))
    {
        // Measured in bold, which usually runs wider than the window's own font, for desktops that
        // draw titles that way.
        QFont bold = window->font();
        bold.setBold(true);
        // As the title bar shows it: the desktop adds the program's name.
        const QString shown = window->windowTitle().endsWith(QLatin1String(DocText::AppTitle))
                                  ? window->windowTitle()
                                  : window->windowTitle() + QStringLiteral(" \u2014 ") +
                                        QLatin1String(DocText::AppTitle);
        // A title 180 pixels wide needs a window of at least 280.
        const int title = QFontMetrics(bold).horizontalAdvance(shown) + TITLE_CHROME;
        if (window->width() < title)
            faults << QStringLiteral("the window is %1 px wide, its title needs %2")
                          .arg(window->width())
                          .arg(title);
    }
    return faults;
}

// All faults go into a single failure, one to a line, so one run shows everything wrong with the
// window.
void ExpectTidy(QWidget* window)
{
    const QStringList faults = LayoutFaults(window);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

// Goes through the real Decode, so a change in the format that no longer accepts these bytes shows
// up here. EXPECT is used because gtest's ASSERT macros need a function that returns void.
DeviceInfo SampleInfo()
{
    const std::uint8_t bytes[DeviceInfo::SIZE] = {
        'p', 'A', 3, 'C', 12, 0x00, 0x02, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0, 0, 0, 1, 2};
    DeviceInfo info;
    EXPECT_TRUE(info.Decode(bytes, sizeof bytes));
    return info;
}

IOStatus SampleStatus()
{
    // Bytes not listed are zero, as the array always has the full SIZE.
    const std::uint8_t bytes[IOStatus::SIZE] = {
        0, 0, 0x01, 0x2C, 0x00, 0x00, 0x0E, 0x10, 0x05, 0x80, 0x00, 0x10, 0x0F, 0, 0, 0, 90};
    IOStatus status;
    EXPECT_TRUE(status.Decode(bytes, sizeof bytes));
    return status;
}

// Opens the example project before each test, so the dialogs are measured with real contents and
// the setpoint editor has a program to select.
class DialogLayoutTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        ASSERT_TRUE(m_frame->OpenFile(QString::fromStdString(ExampleProject())));
    }

    // One dialog as a user meets it: made, filled, shown at the size it asks for.
    struct SDialog
    {
        const char* name;
        // A function and not a finished dialog, so each one is made only when its turn comes and
        // is gone before the next.
        std::function<QWidget*()> make;
    };

    void Check(const SDialog& d)
    {
        SCOPED_TRACE(d.name);
        // The dialog also has a parent, but deleting it first is fine: a QObject takes itself off
        // its parent's list when it is destroyed.
        std::unique_ptr<QWidget> window(d.make());
        ASSERT_NE(window, nullptr);
        window->show();
        // Gives the window the size its layout asks for, so a fault found afterwards comes from
        // the dialog and not from a size left by something else.
        window->adjustSize();
        const QList<QTabWidget*> tabs = window->findChildren<QTabWidget*>();
        if (tabs.empty())
        {
            ExpectTidy(window.get());
            return;
        }
        // A sheet: every page in turn.
        for (int page = 0; page < tabs.front()->count(); ++page)
        {
            SCOPED_TRACE(tabs.front()->tabText(page).toStdString());
            tabs.front()->setCurrentIndex(page);
            ExpectTidy(window.get());
        }
    }

    // A member, so it is there for as long as the progress dialog that is given it.
    CInformationSequence m_sequence;
};

TEST_F(DialogLayoutTest, NoTextOverlapsAnotherOrIsCutShort)
{
    // Puts the scale factor into every failure message, since the same test runs at more than one.
    SCOPED_TRACE(testing::Message() << "scale factor " << m_frame->devicePixelRatioF());
    QWidget* parent = m_frame.get();
    const std::vector<SDialog> dialogs = {
        {"project information", [parent] { return new CDlgProjectInfo(parent); }},
        {"about", [parent] { return new CDlgAbout(parent); }},
        {"system attributes", [parent] { return new CPropSheetSA(parent); }},
        {"paste program", [parent] { return new CDlgPasteProgram(parent); }},
        {"paste setpoints", [parent] { return new CDlgPasteSetPoints(3, parent); }},
        {"program editor",
         [parent]
         {
             auto* dialog = new CDlgProgram(parent);
             dialog->Retarget(0);
             return dialog;
         }},
        {"setpoint editor",
         [this, parent]
         {
             // The program is selected before the editor is made, so that index 0 refers to a
             // setpoint of the first program. SelectProgram takes the program's number, not its
             // place in the list.
             m_frame->SelectProgram(theApp.m_programs.GetAt(0)->GetNumber());
             auto* dialog = new CDlgSetPoint(parent);
             dialog->Retarget(0);
             return dialog;
         }},
        {"transfer",
         [parent]
         {
             // Set up as if in the middle of a run, since the dialog is never started: two steps
             // marked, an action text, and the progress bar made visible so that it takes its room
             // in the layout.
             auto* dialog = new CDlgTransfer(parent);
             dialog->Steps()->SetDone(1, true);
             dialog->Steps()->SetDone(2, true);
             dialog->ActionLine()->setText(QString::fromLatin1(DeviceText::SendingSysAttr));
             dialog->ProgressBar()->show();
             return dialog;
         }},
        {"read",
         [parent]
         {
             auto* dialog = new CDlgReadProject(parent);
             dialog->Steps()->SetDone(1, true);
             dialog->ActionLine()->setText(
                 QString::fromStdString(StrFormat(DeviceText::ReadingProgram, 2, 6)));
             return dialog;
         }},
        {"read for a compare",
         [parent]
         {
             auto* dialog = new CDlgReadProject(parent);
             // The longer title and explanation put more strain on the layout than the plain read
             // dialog above.
             dialog->SetPurpose(QStringLiteral("Read Project From DRAXO for Comparison"),
                                QStringLiteral("The project is read from the DRAXO only to compare "
                                               "it with the open project, which stays open as it is."));
             return dialog;
         }},
        // Never started: the checks run before the event loop would start its request.
        {"communication progress", [this, parent] { return new CDlgCommProgress(m_sequence, parent); }},
        {"communication setup", [parent] { return new CDlgCommSetup(parent); }},
        {"device information", [parent] { return new CDlgDeviceInfo(SampleInfo(), parent); }},
        {"input/output status", [parent] { return new CDlgIOStatus(SampleStatus(), parent); }},
        {"firmware upgrade", [parent] { return new CDlgFirmwareUpload(SampleInfo(), parent); }},
        {"device backups",
         [this, parent]
         { return new CDlgBackups([](const QString&) { return false; }, m_dir.File("backups"), parent); }},
        {"compare",
         [parent]
         {
             SProjectDiff diff;
             // Two rows are enough to fill the lists; the values serve only as text to lay out.
             diff.sysAttr.push_back({"Minimum RPM", "7", "9"});
             diff.sysAttr.push_back({"ModZ Input Channel 3", "PLS", "ModZ - 1"});
             return new CDlgCompare(diff, "Compare with DRAXO", "DRAXO", parent);
         }},
        {"print", [parent] { return new CDlgPrint(parent); }},
    };
    for (const SDialog& d : dialogs)
        Check(d);
    {
        // The busy window belongs to the main window, so it cannot go through Check, whose
        // unique_ptr would delete it. It is filled by hand with both lines and closed again before
        // the main window is measured.
        SCOPED_TRACE("busy window");
        m_frame->show();
        m_frame->Busy()->Show(m_frame.get(), QStringLiteral("Reading project from example.zrv"));
        m_frame->Busy()->SetLine2("Reading System Attributes ...");
        ExpectTidy(m_frame->Busy());
        m_frame->Busy()->Close();
    }
    {
        SCOPED_TRACE("main window");
        // The main window gets a fixed size, so the result does not depend on a size it had
        // before.
        m_frame->resize(1000, 700);
        m_frame->show();
        ExpectTidy(m_frame.get());
    }
}
} // namespace
