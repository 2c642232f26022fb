// The main window: every command reaches its handler, the menus and prompts, the title and the
// project size, New/Open/Exit with the save-changes answers, drops, recent files, and the
// project information and help windows.

#include "AppStrings.h"
#include "DlgProjectInfo.h"
#include "DocTexts.h"
#include "HelpWindow.h"
#include "ShellFixture.h"
#include "ShellTexts.h"
#include "TextUtil.h"
#include "file/FileTexts.h"
#include "file/ProjectFile.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>

#include <filesystem>
#include <fstream>
#include <set>

using namespace zorve::test;

namespace
{
// Drives m_frame through its actions, OnCommand, OpenFile and sent drag events, then reads the
// outcome from the window title, the recorded message boxes, the files in m_dir and the project
// held in theApp. Answers to prompts are set before the command that needs them, because the
// prompt comes up and is answered inside that call. The project is global state, so a test that
// runs several commands in turn resets or rebuilds it and clears the recorded messages between
// them. The exit cases run once per answer on the same fixture as the other tests.
QString Plain(const char* text)
{
    // All ampersands and "..." go, so a menu text such as "&File" compares as "File" whichever
    // letter carries the mnemonic.
    return QString::fromLatin1(text).remove('&').remove("...").trimmed();
}

class MainWindowTest : public ShellFixture
{
protected:
    // The base set-up must run first, since the next step already uses m_frame. The window is
    // shown because later checks read isVisible(): the Cancel exit case, for one, could not tell
    // "stayed open" from "was never shown".
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_frame->show();
    }
    bool Shown(const std::string& part) const
    {
        for (const auto& box : m_messages.All())
            if (box.text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(MainWindowTest, EveryCommandReachesItsHandler)
{
    // What each kind of command does that the test can see; the rest is covered by its own test.
    const std::set<int> opensADialog = {ID_SETUP_PROJECT_INFO, ID_APP_ABOUT};
    // A device dialog.
    const std::set<int> device = {ID_FILE_TRANSFER,       ID_FILE_READ_DRAXO,
                                  ID_SETUP_COMMUNICATION, ID_DRAXO_INFORMATION,
                                  ID_DRAXO_CLEAR_MEMORY,  ID_DRAXO_UPGRADE_FIRMWARE,
                                  ID_ONLINE_AUTOZERO,     ID_ONLINE_IO_STATUS,
                                  ID_FILE_BACKUPS,        ID_COMPARE_DEVICE};
    // The chart's: they change the chart and say nothing.
    const std::set<int> chart = {ID_ZOOM_IN, ID_ZOOM_OUT, ID_VIEW_SETPOINT_VALUES};
    // A dialog, or a message of the command's own.
    const std::set<int> dialogOrMessage = {ID_SETUP_SYSTEM_ATTRIBUTES,
                                                ID_EXPORT_EXCEL,
                                                ID_EXPORT_CSV,
                                                ID_IMPORT_EXCEL,
                                                ID_IMPORT_CSV,
                                                ID_FILE_PRINT,
                                                ID_FILE_PRINT_PREVIEW,
                                                ID_FILE_PRINT_SETUP};
    // The spy records the id sent with each commandHandled, which shows that the action reached
    // the handler meant for it and not just some handler.
    QSignalSpy handled(m_frame.get(), &CMainFrame::commandHandled);
    ModalCloser closer;
    for (const SShellCommand& command : ShellCommands())
    {
        SCOPED_TRACE(command.objectName);
        auto* action = m_frame->findChild<QAction*>(QString::fromLatin1(command.objectName));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromLatin1(command.text));
        m_messages.Clear();
        // The list of modals seen grows over the whole loop, so only growth past this size counts
        // as a dialog of the current command.
        const size_t modalsBefore = closer.Seen().size();
        handled.clear();

        // Events are processed after the trigger so that work the command has queued is done
        // before the results are judged.
        action->trigger();
        QApplication::processEvents();

        // An ASSERT, because front() below needs an entry. More than one entry fails too: a
        // command must not be handled twice.
        ASSERT_EQ(handled.count(), 1);
        EXPECT_EQ(handled.front().front().toInt(), command.id);
        const bool sawModal = closer.Seen().size() > modalsBefore;
        if (opensADialog.count(command.id) != 0)
            EXPECT_TRUE(sawModal);
        // A command that changes the device may ask first; the box's default answer is no.
        const bool askedFirst = m_messages.Count() > 0 &&
                                (m_messages.All().front().flags & MB_TYPEMASK) == MB_YESNO;
        // The mask keeps only the button set of the box flags and drops the icon and
        // default-button bits, so a yes/no question is recognised whatever icon it carries.
        if (device.count(command.id) != 0)
            EXPECT_TRUE(sawModal || askedFirst);
        const bool chartChanged = chart.count(command.id) != 0;
        if (chartChanged)
            EXPECT_EQ(m_messages.Count(), 0u);
        // An empty project may be refused with a message of the command's own.
        if (dialogOrMessage.count(command.id) != 0)
            EXPECT_TRUE(sawModal || m_messages.Count() > 0);
        // Nothing is silently ignored: the commands that change nothing visible say so.
        if (!sawModal && m_messages.Count() == 0 && !chartChanged)
            EXPECT_TRUE(command.id == ID_FILE_NEW || command.id == ID_FILE_OPEN ||
                        command.id == ID_FILE_SAVE || command.id == ID_FILE_SAVE_AS ||
                        command.id == ID_APP_EXIT || command.id == ID_VIEW_TOOLBAR ||
                        command.id == ID_VIEW_STATUS_BAR || command.id == ID_HELP_TOPICS ||
                        command.id == ID_COMPARE_FILE);
        // Exit closes the window when nothing needs saving. It is shown again so that the commands
        // later in the table still run on a visible window.
        if (!m_frame->isVisible())
            m_frame->show();
    }
    // Holds because ID_HELP_TOPICS was one of the commands triggered in the loop.
    EXPECT_NE(m_frame->HelpWindow(), nullptr);
    EXPECT_EQ(m_saveAsked, 2); // Save of an untitled project asks as Save As does
}

TEST_F(MainWindowTest, MenusShortcutsAndPromptsAreThoseOfTheCommandTable)
{
    QStringList titles;
    // An action without a menu is also taken into the list, so a bare entry put on the menu bar
    // makes the comparison below fail.
    for (QAction* menu : m_frame->menuBar()->actions())
        // The undo history brings an Edit menu of its own where it is built in.
        if (menu->menu() == nullptr || menu->menu()->objectName() != "menuEdit")
            titles << Plain(menu->text().toLatin1().constData());
    EXPECT_EQ(titles,
              QStringList({"File", "View", "Setup", "DRAXO", "Online", "Utilities", "Help"}));

    const std::vector<std::pair<int, const char*>> keys = {{ID_FILE_NEW, "Ctrl+N"},
                                                           {ID_FILE_OPEN, "Ctrl+O"},
                                                           {ID_FILE_SAVE, "Ctrl+S"},
                                                           {ID_FILE_PRINT, "Ctrl+P"},
                                                           {ID_HELP_TOPICS, "F1"}};
    for (const auto& [id, key] : keys)
        EXPECT_EQ(m_frame->Action(id)->shortcut(), QKeySequence(QString::fromLatin1(key))) << id;

    const std::vector<std::pair<int, const char*>> prompts = {
        {ID_EXPORT_CSV, "Export setpoints to CSV Format"},
        {ID_IMPORT_CSV, "Import setpoints From CSV Format"},
        {ID_EXPORT_EXCEL, "Export setpoints to Excel Format"},
        {ID_IMPORT_EXCEL, "Import setpoints From Excel Format"},
        {ID_VIEW_SETPOINT_VALUES, "Setpoint Values Display On_Off"}};
    for (const auto& [id, prompt] : prompts)
    {
        // This sends a status tip event to the menu bar. Qt passes it up to the main window, which
        // shows it in the status bar, so the prompt is tested without moving a mouse.
        m_frame->Action(id)->showStatusText(m_frame->menuBar());
        EXPECT_EQ(m_frame->statusBar()->currentMessage(), QString::fromLatin1(prompt)) << id;
    }

    // Every command with a menu item is in a menu, and every prompt is set.
    for (const SShellCommand& command : ShellCommands())
    {
        QAction* action = m_frame->Action(command.id);
        EXPECT_FALSE(action->statusTip().isEmpty()) << command.objectName;
        // Both sides must agree: a command with a menu in the table has a QMenu as the first
        // object its action was added to, and a command without one does not. The order of
        // building matters here, as an action added to the toolbar before its menu would have the
        // toolbar in front and fail.
        EXPECT_EQ(command.menu != nullptr,
                  !action->associatedObjects().isEmpty() &&
                      qobject_cast<QMenu*>(action->associatedObjects().front()) != nullptr)
            << command.objectName;
    }
    auto* toolbar = m_frame->findChild<QToolBar*>("toolbar");
    ASSERT_NE(toolbar, nullptr);
    // Separators and the ID_EDIT_ actions count as 0, so the total stays the same whether or not
    // the undo history is built in.
    int buttons = 0;
    for (QAction* action : toolbar->actions())
        buttons += action->isSeparator() || action->objectName().startsWith("ID_EDIT_") ? 0 : 1;
    EXPECT_EQ(buttons, 17);
}

TEST_F(MainWindowTest, PanesStartHalvedAndThirdedThenKeepWhatTheUserMade)
{
    auto* outer = m_frame->findChild<QSplitter*>("outerSplitter");
    auto* left = m_frame->findChild<QSplitter*>("leftSplitter");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(left, nullptr);
    m_frame->resize(1000, 720);
    QApplication::processEvents();
    const QList<int> columns = outer->sizes();
    // The two columns share what the handle leaves, so they may differ by rounding; the handle
    // width plus 2 pixels is allowed.
    EXPECT_NEAR(columns[0], columns[1], outer->handleWidth() + 2);
    const QList<int> rows = left->sizes();
    // One third to two thirds, for example 200 above and 400 below. The slack is wider than for
    // the columns because a rounding error in the upper row counts twice here.
    EXPECT_NEAR(rows[1], 2 * rows[0], left->handleWidth() * 2 + 3);
    EXPECT_EQ(outer->widget(1), m_frame->ChartPane());

    // Once the window has settled, a size change keeps the user's split.
    for (int i = 0; i < 5; ++i)
    {
        // Widths run from 1000 to 1040. The first pass repeats the present size; the later ones
        // are real size changes made before the user's split is set.
        m_frame->resize(1000 + 10 * i, 720);
        QApplication::processEvents();
    }
    outer->setSizes({300, 700});
    // The size is read back instead of assuming 300, because the splitter fits the requested sizes
    // to the width it really has, here 1040 and not 1000.
    const int userLeft = outer->sizes()[0];
    m_frame->resize(1100, 760);
    QApplication::processEvents();
    // The window grew from 1040 to 1100, so the whole gain must have gone to the chart side.
    EXPECT_EQ(outer->sizes()[0], userLeft);
}

TEST_F(MainWindowTest, SetPointValuesCheckMarkFollowsTheChart)
{
    QAction* values = m_frame->Action(ID_VIEW_SETPOINT_VALUES);
    EXPECT_TRUE(values->isChecked()); // the chart starts with its values shown
    // Triggered twice to see the mark go off and come back on, so a handler that only ever clears
    // it would fail.
    values->trigger();
    EXPECT_FALSE(values->isChecked());
    values->trigger();
    EXPECT_TRUE(values->isChecked());
}

TEST_F(MainWindowTest, AnEditorCanLockTheMenusAndTheToolbar)
{
    const QList<QAction*> menus = m_frame->menuBar()->actions();
    auto* toolbar = m_frame->findChild<QToolBar*>("toolbar");
    m_frame->EnableMainMenu(false);
    for (QAction* menu : menus)
        EXPECT_FALSE(menu->isEnabled());
    EXPECT_FALSE(toolbar->isEnabled());

    // The second argument is a position on the menu bar, counted from 0. Coming from the fully
    // locked state, only that menu may open up, and the toolbar stays locked.
    m_frame->EnableMainMenu(true, 2);
    EXPECT_TRUE(menus[2]->isEnabled());
    EXPECT_FALSE(menus[1]->isEnabled());
    EXPECT_FALSE(toolbar->isEnabled());

    m_frame->EnableMainMenu(true);
    for (QAction* menu : menus)
        EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(toolbar->isEnabled());
}

TEST_F(MainWindowTest, TitleAndProjectSizeFollowTheProject)
{
    // "[*]" is Qt's placeholder for the modified mark. windowTitle() returns it unchanged, so the
    // title text is the same for a changed project and the flag has to be checked on its own.
    EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(m_frame->ProjectSizeText(), "Project size: 108 bytes    (Max 125952 bytes)");

    ASSERT_TRUE(m_frame->OpenFile(QString::fromStdString(ExampleProject())));
    EXPECT_EQ(m_frame->windowTitle(), "example.zrv[*] - DRAXO");
    EXPECT_EQ(m_frame->ProjectSizeText().toStdString(), theApp.GetProjectSizeText());
    // 108 is the size of the empty project. Without this check the comparison above would also
    // pass if opening the file had left the size as it was.
    EXPECT_NE(theApp.GetProjectSize(), 108u);

    // The flag set anywhere in the program shows at once.
    theApp.SetModified(true);
    // No events are processed in between, so the flag has to reach the window within the
    // SetModified call itself.
    EXPECT_TRUE(m_frame->isWindowModified());
    theApp.SetModified(false);
    EXPECT_FALSE(m_frame->isWindowModified());
}

// One answer to the save-changes question and what must follow from it: whether the window closes
// and whether a file is written.
struct ExitCase
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    int answer;
    bool closes;
    bool saves;
};

class ExitTest : public MainWindowTest, public ::testing::WithParamInterface<ExitCase>
{
};

TEST_P(ExitTest, ExitAsksAboutUnsavedChanges)
{
    const ExitCase& c = GetParam();
    MakeModifiedProject();
    // The project is untitled, so saving it needs a path from the file prompt. The same path is
    // looked up afterwards to see whether a save took place.
    m_saveAnswer = QString::fromStdString(m_dir.File("exit.zrv"));
    m_messages.QueueAnswer(c.answer);

    m_frame->OnCommand(ID_APP_EXIT);

    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, StrFormat(DocText::SaveChanges, DocText::Untitled));
    EXPECT_EQ(m_frame->isVisible(), !c.closes);
    // Only Yes may leave a file. A file after No or Cancel would mean the answer was ignored.
    EXPECT_EQ(std::filesystem::exists(m_dir.File("exit.zrv")), c.saves);
    // Holds for all three answers: even an exit that drops the changes leaves the project in
    // memory.
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitTest,
                         ::testing::Values(ExitCase{"Yes", IDYES, true, true},
                                           ExitCase{"No", IDNO, true, false},
                                           ExitCase{"Cancel", IDCANCEL, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, NewAndOpenStopOnCancelAndGoOnOtherwise)
{
    struct Step
    {
        int command;
        int answer;
        // The modified project holds one program, so 1 means it was kept and 0 means New emptied
        // it.
        int programsAfter;
    };
    m_openAnswer = QString::fromStdString(ExampleProject());
    for (const Step& step : {Step{ID_FILE_NEW, IDCANCEL, 1}, Step{ID_FILE_OPEN, IDCANCEL, 1},
                             Step{ID_FILE_NEW, IDNO, 0}})
    {
        // Each step starts again from one modified program, because the step before may have
        // emptied the project.
        theApp.ResetProject();
        MakeModifiedProject();
        m_messages.Clear();
        m_messages.QueueAnswer(step.answer);
        m_frame->OnCommand(step.command);
        EXPECT_EQ(m_messages.Count(), 1u) << step.command;
        EXPECT_EQ(theApp.m_programs.GetCount(), step.programsAfter) << step.command;
        // Untitled is right for every step: a cancelled command keeps the untitled project and New
        // makes one. Had the cancelled Open gone on, the title would name example.zrv.
        EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
    }

    // No drops the changes and opens the file.
    theApp.ResetProject();
    MakeModifiedProject();
    m_messages.Clear();
    m_messages.QueueAnswer(IDNO);
    m_frame->OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(m_frame->windowTitle(), "example.zrv[*] - DRAXO");
    EXPECT_FALSE(theApp.m_programs.IsEmpty());
    // The flag was set by the dropped project and must not carry over to the file just opened.
    EXPECT_FALSE(m_frame->isWindowModified());
}

TEST_F(MainWindowTest, ReadFromDraxoAsksFirstAndCancelLeavesTheProject)
{
    MakeModifiedProject();
    m_messages.QueueAnswer(IDCANCEL);
    // Closes the read dialog when it comes up, which plays the part of a user giving up the read,
    // and records it in Seen().
    ModalCloser closer;
    m_frame->OnCommand(ID_FILE_READ_DRAXO);
    ASSERT_EQ(m_messages.Count(), 1u);
    EXPECT_EQ(m_messages.Last().text, StrFormat(DocText::SaveChanges, DocText::Untitled));
    // Cancel must stop the command before the read dialog opens.
    EXPECT_TRUE(closer.Seen().empty());
    EXPECT_EQ(theApp.m_programs.GetCount(), 1);
    EXPECT_TRUE(m_frame->isWindowModified());

    // No: the project makes room for the device's; a read given up leaves it empty.
    m_messages.Clear();
    m_messages.QueueAnswer(IDNO);
    m_frame->OnCommand(ID_FILE_READ_DRAXO);
    // The list was empty after the cancelled try, so this one entry belongs to the second command.
    EXPECT_EQ(closer.Seen().size(), 1u);
    EXPECT_TRUE(theApp.m_programs.IsEmpty());
    EXPECT_FALSE(m_frame->isWindowModified());
    EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
}

TEST_F(MainWindowTest, ADroppedProjectFileOpensAndOtherFilesAreTurnedAway)
{
    auto drop = [this](const QString& path)
    {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &enter);
        // A refused drag ends here, as in real use: a drop is delivered only to a widget that has
        // accepted the drag.
        if (!enter.isAccepted())
            return false;
        QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_frame.get(), &event);
        // Lets work the drop may have queued finish before the caller looks at the title.
        QApplication::processEvents();
        return event.isAccepted();
    };
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before it is dropped.
    std::ofstream(m_dir.File("notes.txt")) << "text";
    EXPECT_FALSE(drop(QString::fromStdString(m_dir.File("notes.txt"))));
    EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");

    EXPECT_TRUE(drop(QString::fromStdString(ExampleProject())));
    EXPECT_EQ(m_frame->windowTitle(), "example.zrv[*] - DRAXO");
}

TEST_F(MainWindowTest, RecentFilesReopenAndAMissingOneLeavesTheList)
{
    // A second path with the same content, so that the recent list has two entries and one file
    // can be deleted without touching the example project.
    const std::string copy = m_dir.File("copy.zrv");
    std::filesystem::copy_file(ExampleProject(), copy);
    ASSERT_TRUE(m_frame->OpenFile(QString::fromStdString(ExampleProject())));
    ASSERT_TRUE(m_frame->OpenFile(QString::fromStdString(copy)));
    const auto& recent = m_frame->RecentFileActions();
    EXPECT_TRUE(recent[0]->isVisible());
    // The newest file comes first, and "&" makes its number the menu shortcut.
    EXPECT_EQ(recent[0]->text(), "&1 copy.zrv");
    EXPECT_EQ(recent[1]->text(), "&2 example.zrv");
    EXPECT_FALSE(recent[2]->isVisible());

    // Reopening the second entry moves it to the front instead of adding it again, so copy.zrv is
    // now at index 1.
    recent[1]->trigger();
    EXPECT_EQ(m_frame->windowTitle(), "example.zrv[*] - DRAXO");
    EXPECT_EQ(recent[0]->text(), "&1 example.zrv");

    std::filesystem::remove(copy);
    // Picks copy.zrv, whose file has just been deleted. The failed open has to remove the entry,
    // which leaves only example.zrv.
    recent[1]->trigger();
    EXPECT_EQ(m_frame->RecentFiles().Files().size(), 1u);
    EXPECT_FALSE(recent[1]->isVisible());
}

TEST_F(MainWindowTest, ADamagedFileShowsTheLoadMessageOfTheCore)
{
    std::ifstream in(ExampleProject(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Cuts the last four bytes, so the start of the file is still that of a real project but its
    // end is missing.
    std::ofstream(m_dir.File("cut.zrv"), std::ios::binary) << bytes.substr(0, bytes.size() - 4);

    // A damaged project still counts as opened: the call returns true, the user gets one message
    // and the title takes the file's name.
    EXPECT_TRUE(m_frame->OpenFile(QString::fromStdString(m_dir.File("cut.zrv"))));
    ASSERT_EQ(m_messages.Count(), 1u);
    // rfind with position 0 can only match at the start, so this compares the beginning of the
    // message and leaves the rest free.
    EXPECT_EQ(m_messages.Last().text.rfind("The project file cut.zrv is damaged", 0), 0u);
    EXPECT_EQ(m_frame->windowTitle(), "cut.zrv[*] - DRAXO");

    // The length is given because the text holds zero bytes, at which a plain conversion would
    // stop after "OTHER". Ten bytes are the nine written ones and the closing zero of the literal.
    std::ofstream(m_dir.File("foreign.zrv"), std::ios::binary) << std::string("OTHER\0\1\0\0", 10);
    m_messages.Clear();
    EXPECT_FALSE(m_frame->OpenFile(QString::fromStdString(m_dir.File("foreign.zrv"))));
    EXPECT_EQ(m_messages.Last().text, FileText::UnableToRead);
    // A file that is not a project does not bring back the one open before: cut.zrv is gone and
    // the window is left with an untitled project.
    EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
    // After the failed open the window must be usable again, neither left disabled nor blocked by
    // a modal window.
    EXPECT_TRUE(m_frame->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainWindowTest, ProjectInformationOkMarksModifiedAndCancelLeavesEverything)
{
    {
        // The block destroys this dialog before the next is made, so each one fills its fields
        // afresh from the project.
        CDlgProjectInfo dialog(m_frame.get());
        auto* plant = dialog.findChild<QLineEdit*>("plant");
        ASSERT_NE(plant, nullptr);
        EXPECT_TRUE(plant->text().isEmpty());
        plant->setText("Hall 3");
        dialog.reject();
    }
    EXPECT_EQ(theApp.m_projectInfo.GetPlant(), "");
    EXPECT_FALSE(m_frame->isWindowModified());

    {
        CDlgProjectInfo dialog(m_frame.get());
        dialog.accept(); // nothing changed: still a change of the project
    }
    EXPECT_TRUE(m_frame->isWindowModified());

    CDlgProjectInfo dialog(m_frame.get());
    auto* job = dialog.findChild<QLineEdit*>("job");
    auto* comments = dialog.findChild<QPlainTextEdit*>("comments");
    ASSERT_NE(job, nullptr);
    ASSERT_NE(comments, nullptr);
    // Typed key by key, as a user would, to meet the length limit: of 40 characters the first 32
    // stay.
    QTest::keyClicks(job, QString(40, 'j'));
    EXPECT_EQ(job->text().size(), 32);
    QTest::keyClicks(comments, "first line");
    QTest::keyClick(comments, Qt::Key_Return);
    QTest::keyClicks(comments, QString(200, 'c'));
    // "first line" and the line break take 11 characters, so only 117 of the 200 typed after them
    // fit into 128.
    EXPECT_EQ(comments->toPlainText().size(), 128);
    dialog.accept();
    EXPECT_EQ(theApp.m_projectInfo.GetJob(), std::string(32, 'j'));
    // The line break must be stored as a single "\n". Stored as two characters it would fail this
    // check.
    EXPECT_EQ(theApp.m_projectInfo.GetComments().rfind("first line\n", 0), 0u);
    EXPECT_EQ(theApp.m_projectInfo.GetComments().size(), 128u);
}

TEST_F(MainWindowTest, HelpOpensTheManualWithTheSimulatorSection)
{
    m_frame->OnCommand(ID_HELP_TOPICS);
    CHelpWindow* help = m_frame->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    // The plain text has the markup removed, so the searches below match what the reader sees,
    // even where a phrase is formatted.
    const QString text = help->Browser()->toPlainText();
    EXPECT_TRUE(text.contains("ZORVE User Manual"));
    EXPECT_TRUE(text.contains("zorve --demo"));
    EXPECT_TRUE(text.contains("draxo-sim"));
}
} // namespace
