// The main tasks in the main window by keyboard alone, as a user without a mouse does them: a new
// project, a program, setpoints, one of them edited, save, open and undo; the keyboard must stay
// with the window (and the field the user was in) after Save and after Open.

#include "DlgProgram.h"
#include "DlgProgramOwner.h"
#include "DlgSetPoint.h"
#include "ListCtrlProgram.h"
#include "ListCtrlSetPoint.h"
#include "ShellFixture.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <filesystem>

using namespace zorve::test;

namespace
{
class KeyboardTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_frame->resize(1200, 800);
        m_frame->show();
        m_frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_frame.get()));
    }

    // A key as the keyboard sends it: to whatever has the focus now.
    static void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        if (target == nullptr)
            target = QApplication::activeWindow();
        ASSERT_NE(target, nullptr) << "nothing takes the keyboard";
        QTest::keyClick(target, key, modifiers);
        // The time a hand takes to the next key.
        QTest::qWait(20);
    }
    static void Type(const QString& text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QTest::keyClicks(target, text);
    }
    // Tab until `widget` has the focus; false when it is never reached.
    static bool TabTo(QWidget* widget)
    {
        for (int i = 0; i < 60 && QApplication::focusWidget() != widget; ++i)
            QTest::keyClick(QApplication::focusWidget() != nullptr ? QApplication::focusWidget()
                                                                    : QApplication::activeWindow(),
                            Qt::Key_Tab);
        return QApplication::focusWidget() == widget;
    }
    static void ReplaceText(const QString& text)
    {
        Key(Qt::Key_A, Qt::ControlModifier);
        Type(text);
    }

    CDlgProgramOwner* Owner() const { return m_frame->findChild<CDlgProgramOwner*>(); }
};
} // namespace

TEST_F(KeyboardTest, NewProgramSetPointsEditSaveOpenAndUndo)
{
    ASSERT_TRUE(m_frame->OpenFile(QString::fromStdString(ExampleProject())));
    m_frame->ProgramView()->List()->setFocus();

    // A new project.
    Key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
    ASSERT_EQ(theApp.m_programs.GetCount(), 0);

    // A program: Tab to Add, Space opens the editor, Enter applies, Esc closes it.
    ASSERT_TRUE(TabTo(m_frame->ProgramView()->AddButton()));
    Key(Qt::Key_Space);
    CDlgProgram* programEditor = Owner()->ProgramEditor();
    ASSERT_NE(programEditor, nullptr);
    ASSERT_TRUE(programEditor->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), programEditor->NumberEdit());
    ReplaceText("3");
    ASSERT_TRUE(TabTo(programEditor->NameEdit()));
    Type("Press");
    Key(Qt::Key_Return);
    ASSERT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetNumber(), 3u);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetName(), "Press");
    Key(Qt::Key_Escape);
    ASSERT_FALSE(programEditor->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), m_frame.get());

    // Two setpoints through the setpoint editor.
    ASSERT_TRUE(TabTo(m_frame->SetPointView()->AddButton()));
    Key(Qt::Key_Space);
    CDlgSetPoint* setPointEditor = Owner()->SetPointEditor();
    ASSERT_NE(setPointEditor, nullptr);
    ASSERT_TRUE(setPointEditor->isVisible());
    for (const auto& [channel, on, off] :
         {std::tuple<QString, QString, QString>{"1", "10", "20"}, {"2", "30", "60"}})
    {
        ASSERT_EQ(QApplication::focusWidget(), setPointEditor->ChannelEdit());
        ReplaceText(channel);
        ASSERT_TRUE(TabTo(setPointEditor->OnEdit()));
        ReplaceText(on);
        ASSERT_TRUE(TabTo(setPointEditor->OffEdit()));
        ReplaceText(off);
        Key(Qt::Key_Return);
    }
    Key(Qt::Key_Escape);
    ASSERT_FALSE(setPointEditor->isVisible());
    const CSetPointList& points = theApp.m_programs.GetAt(0)->GetSetPoints();
    ASSERT_EQ(points.GetCount(), 2);
    EXPECT_EQ(points.GetAt(1), CSetPoint(2, 30, 60));

    // The second one edited: the arrow keys pick it, Edit opens it.
    m_frame->SetPointView()->List()->setFocus();
    Key(Qt::Key_Home);
    Key(Qt::Key_Down);
    ASSERT_EQ(m_frame->SetPointView()->SelectedRow(), 1);
    ASSERT_TRUE(TabTo(m_frame->SetPointView()->AddButton()));
    EXPECT_EQ(m_frame->SetPointView()->AddButton()->text().remove('&'), "Edit");
    Key(Qt::Key_Space);
    ASSERT_TRUE(setPointEditor->isVisible());
    ASSERT_TRUE(TabTo(setPointEditor->OffEdit()));
    ReplaceText("75");
    Key(Qt::Key_Return);
    Key(Qt::Key_Escape);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetSetPoints().GetAt(1), CSetPoint(2, 30, 75));

    // Save: the keyboard stays where it was.
    m_frame->SetPointView()->List()->setFocus();
    QWidget* before = QApplication::focusWidget();
    m_saveAnswer = QString::fromStdString(m_dir.File("keyboard.zrv"));
    Key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(std::filesystem::exists(m_dir.File("keyboard.zrv")));
    EXPECT_EQ(m_frame->windowTitle(), "keyboard.zrv[*] - DRAXO");
    // A slow save shows the busy window, which hands the keyboard back from the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_frame.get(); }, 5000));
    EXPECT_EQ(QApplication::activeWindow(), m_frame.get());
    EXPECT_EQ(QGuiApplication::focusWindow(), m_frame->windowHandle());
    EXPECT_EQ(QApplication::focusWidget(), before);

    // Undo: a setpoint deleted with Delete and brought back with Ctrl+Z.
    m_messages.QueueAnswer(IDYES);
    Key(Qt::Key_Delete);
    ASSERT_EQ(theApp.m_programs.GetAt(0)->GetSetPoints().GetCount(), 1);
    Key(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(theApp.m_programs.GetAt(0)->GetSetPoints().GetCount(), 2);
    EXPECT_EQ(theApp.m_programs.GetAt(0)->GetSetPoints().GetAt(1), CSetPoint(2, 30, 75));
    EXPECT_FALSE(m_frame->isWindowModified()) << "back as saved";

    // Open the example again: the keyboard is the window's at once, Ctrl+N still answers.
    m_openAnswer = QString::fromStdString(ExampleProject());
    Key(Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_frame->windowTitle(), "example.zrv[*] - DRAXO");
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == m_frame.get(); }, 5000));
    EXPECT_EQ(QApplication::activeWindow(), m_frame.get());
    EXPECT_EQ(QGuiApplication::focusWindow(), m_frame->windowHandle());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(m_frame->isAncestorOf(QApplication::focusWidget()));
    Key(Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
}
