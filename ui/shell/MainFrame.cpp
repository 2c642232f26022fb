/*
 * Builds the main window and connects the project in theApp with the views, menus, title and
 * status bar. A triggered action reaches OnCommand with its id, which looks up a handler, runs it
 * and refreshes the title. Files come in through OpenDocument or OpenDocumentAsCopy, which first
 * let the user save changes. As the application's shell the frame answers questions about the
 * selection, and as project observer it keeps the title and the size display current. The
 * constructor's order matters, since later steps use the actions and widgets made by earlier ones.
 */
#include "MainFrame.h"

#include "AppStrings.h"
#include "CommandHandlers.h"
#include "CommandIcons.h"
#include "DlgBusy.h"
#include "DlgProgramOwner.h"
#include "DocTexts.h"
#include "HelpWindow.h"
#include "Limits.h"
#include "PanelLink.h"
#include "ShellCommands.h"
#include "ShellTexts.h"
#include "TextUtil.h"
#include "UndoMenu.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "ZORVEApp.h"
#include "live/LiveFeed.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QWindow>

#include <ctime>

namespace
{
// Size messages after which the panes keep what the user made of them.
constexpr int PROPORTIONED_SIZE_MESSAGES = 5;
// The chart starts with the values written at its bars.
constexpr bool SHOW_VALUES_AT_START = true;

// Strips the menu markup so that a caption can serve in an object name: "&File" becomes "File",
// and CreateMenus makes "menuFile" of it.
QString Plain(const char* text)
{
    return QString::fromLatin1(text)
        .remove(QLatin1Char('&'))
        .remove(QStringLiteral("..."))
        .trimmed();
}

bool IsProjectFile(const QString& path)
{
    return path.endsWith(QString::fromLatin1(DocText::FileExtension), Qt::CaseInsensitive);
}

} // namespace

QString CMainFrame::ProjectFileFilter()
{
    // Two semicolons separate the entries of a Qt file filter.
    return QString::fromLatin1(DocText::FileFilter) + QStringLiteral(";;") +
           QString::fromLatin1(ShellText::AllFilesFilter);
}

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_doc(this)
{
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);
    m_busy = new CDlgBusy(this);
    // Menus and toolbar look their entries up through Action(), so the actions come first.
    // CreateEditors comes last because it takes the toolbar and all three views.
    CreateActions();
    CreateMenus();
    CreateToolbar();
    CreateStatusBar();
    CreateClient();
    CreateEditors();
    // Registered only now because the shell calls reach straight into m_programView,
    // m_setPointView and m_sizeLabel, which have no null checks.
    theApp.SetShell(this);
    theApp.SetProgressObserver(m_busy);
    theApp.AddObserver(this);
    resize(1000, 700);
    UpdateTitle();
    theApp.UpdateProjectSizeStatus();
}

// theApp holds plain pointers to this frame and to m_busy, a child that dies with it, so they are
// withdrawn here. Shell and progress observer are cleared only if they are still ours; another one
// set in the meantime stays in place.
CMainFrame::~CMainFrame()
{
    theApp.RemoveObserver(this);
    if (theApp.GetShell() == this)
        theApp.SetShell(nullptr);
    if (&theApp.GetProgress() == static_cast<IProgressObserver*>(m_busy))
        theApp.SetProgressObserver(nullptr);
    m_busy->Close();
}

QAction* CMainFrame::Action(int id) const
{
    // Gives null for an id that has no action. The callers in this class use the result unchecked,
    // so an id listed for the toolbar must also be among ShellCommands().
    const auto it = m_actions.find(id);
    return it != m_actions.end() ? it->second : nullptr;
}

void CMainFrame::CreateActions()
{
    for (const SShellCommand& command : ShellCommands())
    {
        auto* action = new QAction(QString::fromLatin1(command.text), this);
        action->setObjectName(QString::fromLatin1(command.objectName));
        action->setData(command.id);
        action->setStatusTip(QString::fromLatin1(command.prompt));
        if (command.shortcut != QKeySequence::UnknownKey)
            action->setShortcuts(command.shortcut);
        // Desktops without a binding of their own for Save As get the common one.
        if (command.shortcut == QKeySequence::SaveAs && action->shortcuts().isEmpty())
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
        if (command.toolTip != nullptr)
            action->setToolTip(QString::fromLatin1(command.toolTip));
        // The desktop's own pictures for the common file commands, ours for the device's.
        if (command.icon != nullptr && *command.icon != '\0')
            action->setIcon(
                QIcon::fromTheme(QString::fromLatin1(command.icon), CommandIcon(command.id)));
        else
            action->setIcon(CommandIcon(command.id));
        action->setCheckable(command.checkable);
        // Copied because the lambda outlives the loop, and it needs the id rather than a reference
        // to the table entry.
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        if (command.menu == nullptr)
            addAction(action); // reachable by id only, like the chart's zoom commands
        m_actions[id] = action;
    }
    // setChecked emits toggled but not triggered, so setting the starting state runs no command
    // handler.
    Action(ID_VIEW_TOOLBAR)->setChecked(true);
    Action(ID_VIEW_STATUS_BAR)->setChecked(true);
    Action(ID_VIEW_SETPOINT_VALUES)->setChecked(SHOW_VALUES_AT_START);

    // The full number of entries is made once, hidden. UpdateRecentMenu later only changes their
    // text and visibility, so the menu never has to be rebuilt when the list changes.
    for (size_t i = 0; i < CRecentFileList::MAX_FILES; ++i)
    {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("ID_FILE_MRU_FILE%1").arg(i + 1));
        action->setData(ID_FILE_MRU_FILE1 + static_cast<int>(i));
        action->setStatusTip(QString::fromLatin1(ShellText::RecentPrompt));
        action->setVisible(false);
        const int index = static_cast<int>(i);
        connect(action, &QAction::triggered, this, [this, index] { OnRecentFile(index); });
        m_recentActions.push_back(action);
    }
}

void CMainFrame::CreateMenus()
{
    // Keyed by text, not by pointer, so equal names from the two tables meet. A command's menu
    // must be one of ShellMenus(): for any other name the map would yield a null menu, which is
    // used below without a check.
    std::map<QString, QMenu*> menus;
    for (const char* name : ShellMenus())
    {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(name));
        menu->setObjectName(QStringLiteral("menu") + Plain(name));
        menus[QString::fromLatin1(name)] = menu;
    }
    m_fileMenu = menus[QString::fromLatin1(ShellMenus().front())];
    std::map<QString, QMenu*> subMenus;
    for (const SShellCommand& command : ShellCommands())
    {
        if (command.menu == nullptr)
            continue;
        QMenu* menu = menus[QString::fromLatin1(command.menu)];
        if (command.subMenu != nullptr && *command.subMenu != '\0')
        {
            // The first command that names a submenu creates it, at that command's place in the
            // menu. Later commands with the same text join it, whichever menu they name, so the
            // text has to be unique across the menu bar.
            const QString key = QString::fromLatin1(command.subMenu);
            if (subMenus.count(key) == 0)
            {
                subMenus[key] = menu->addMenu(key);
                subMenus[key]->setObjectName(QStringLiteral("menu") + Plain(command.subMenu));
            }
            menu = subMenus[key];
        }
        if (command.id == ID_APP_EXIT)
        {
            // The recent files sit just above Exit.
            m_recentSeparator = menu->addSeparator();
            for (QAction* recent : m_recentActions)
                menu->addAction(recent);
        }
        // The check for an empty menu keeps a separator from standing at the top. For Exit the
        // recent files have just been added, so its separator comes between them and Exit.
        if (command.separatorBefore && !menu->isEmpty())
            menu->addSeparator();
        menu->addAction(Action(command.id));
    }
    UpdateRecentMenu();
}

void CMainFrame::CreateToolbar()
{
    m_toolbar = addToolBar(QString::fromLatin1(ShellText::ToolbarTitle));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    // One and a half times 16 gives pictures of 24 by 24.
    m_toolbar->setIconSize(QSize(16, 16) * 1.5);
    for (int id : ShellToolbar())
    {
        if (id == 0)
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(Action(id));
    }
    // Keeps the check mark right when the toolbar is shown or hidden by other means than the
    // command. setChecked does not emit triggered, so this cannot loop back into OnCommand.
    connect(m_toolbar, &QToolBar::visibilityChanged, Action(ID_VIEW_TOOLBAR), &QAction::setChecked);
}

void CMainFrame::CreateStatusBar()
{
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("projectSize"));
    // Wide enough for the text with both numbers at the maximum, plus 12 pixels, so that the label
    // does not grow and shift its neighbour as the project fills up.
    m_sizeLabel->setMinimumWidth(
        m_sizeLabel->fontMetrics().horizontalAdvance(QString::fromStdString(
            StrFormat(AppText::ProjectSizeStatus, MAX_PROJECT_SIZE, MAX_PROJECT_SIZE))) +
        12);
    m_sizeLabel->setContentsMargins(8, 0, 8, 0);
    m_demoLabel = new QLabel(this);
    m_demoLabel->setObjectName(QStringLiteral("demoNote"));
    m_demoLabel->setContentsMargins(8, 0, 8, 0);
    m_demoLabel->setVisible(false);
    // Permanent widgets stay visible while status tips and other temporary messages come and go on
    // the left.
    statusBar()->addPermanentWidget(m_demoLabel);
    statusBar()->addPermanentWidget(m_sizeLabel);
    statusBar()->showMessage(QString::fromLatin1(ShellText::Ready));
}

void CMainFrame::CreateClient()
{
    m_outer = new QSplitter(Qt::Horizontal, this);
    m_outer->setObjectName(QStringLiteral("outerSplitter"));
    m_left = new QSplitter(Qt::Vertical, m_outer);
    m_left->setObjectName(QStringLiteral("leftSplitter"));
    m_programView = new CViewProgram(m_left);
    m_setPointView = new CViewSetPoint(m_left);
    // The program and setpoint views need each other, so both are created before either is told of
    // the other. The chart only has to know the setpoint view.
    m_programView->SetSetPointView(m_setPointView);
    m_setPointView->SetProgramView(m_programView);
    m_left->addWidget(m_programView);
    m_left->addWidget(m_setPointView);
    m_chartView = new CViewSetPointImage(m_outer);
    m_chartView->SetSetPointView(m_setPointView);
    m_chartView->setAccessibleName(QString::fromLatin1(ShellText::ChartPane));
    m_chartView->SetShowValues(SHOW_VALUES_AT_START);
    // The I/O monitor's readings move the chart's live line while it runs.
    connect(&CLiveFeed::Instance(), &CLiveFeed::reading, m_chartView,
            &CViewSetPointImage::ShowLiveReading);
    connect(&CLiveFeed::Instance(), &CLiveFeed::ended, m_chartView,
            &CViewSetPointImage::EndLiveReading);
    // A second pointer to the same widget, not another pane.
    m_chart = m_chartView;
    m_chart->setObjectName(QStringLiteral("chartPane"));
    m_outer->addWidget(m_left);
    m_outer->addWidget(m_chart);
    m_outer->setChildrenCollapsible(false);
    m_left->setChildrenCollapsible(false);
    // Once the user has set the split, more window goes to the chart and to the setpoints; the
    // program list keeps the size it was given.
    m_outer->setStretchFactor(0, 0);
    m_outer->setStretchFactor(1, 1);
    m_left->setStretchFactor(0, 0);
    m_left->setStretchFactor(1, 1);
    setCentralWidget(m_outer);
}

void CMainFrame::CreateEditors()
{
    // The undo menu is given the editors and follows their editorOpenChanged signal, so the
    // editors are made first.
    auto* editors = new CDlgProgramOwner(this, m_programView, m_setPointView, m_chartView);
    m_editors = editors;
    auto* undo = new CUndoMenu(this, m_toolbar, m_programView, m_setPointView, m_chartView, editors);
    connect(editors, &CDlgProgramOwner::editorOpenChanged, undo, &CUndoMenu::SetLocked);
    m_undo = undo;
}

// Halves the width between the left side and the chart, and gives the program list a third of the
// height. The second part is what remains, so rounding loses nothing: a width of 1001 gives 500
// and 501, a height of 700 gives 233 and 467.
void CMainFrame::ApplyPanes()
{
    const QSize client = m_outer->size();
    m_outer->setSizes({client.width() / 2, client.width() - client.width() / 2});
    m_left->setSizes({client.height() / 3, client.height() - client.height() / 3});
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Layout and placement send several sizes while the window opens, and the proportions are
    // applied anew to each of the first five. From the sixth on the splitters follow their stretch
    // factors.
    if (m_nSizeMessages < PROPORTIONED_SIZE_MESSAGES)
    {
        ++m_nSizeMessages;
        ApplyPanes();
    }
}

CHelpWindow* CMainFrame::HelpWindow() const
{
    return m_help;
}

QString CMainFrame::ProjectSizeText() const
{
    return m_sizeLabel->text();
}

QString CMainFrame::DemoText() const
{
    return m_demoLabel->text();
}

// An empty note hides the label and takes the demo mark out of the title again.
void CMainFrame::SetDemoNote(const QString& note)
{
    m_demoNote = note;
    m_demoLabel->setText(note);
    m_demoLabel->setVisible(!note.isEmpty());
    UpdateTitle();
}

// Composes the title from the document, the demo note and the modified flag, so whoever changes
// one of these calls it afterwards. A document with a path shows its file name, one without shows
// the document's own title.
void CMainFrame::UpdateTitle()
{
    QString title = QString::fromLatin1(m_doc.GetTitle().c_str());
    if (!m_doc.GetPathName().empty())
        title = QFileInfo(QString::fromStdString(m_doc.GetPathName())).fileName();
    // Qt replaces "[*]" by its modified mark or by nothing, depending on setWindowModified. The
    // placeholder has to be in the title for the mark to appear.
    title += QStringLiteral("[*] - ") + QString::fromLatin1(DocText::AppTitle);
    if (!m_demoNote.isEmpty())
        title += QString::fromLatin1(ShellText::DemoTitleMark);
    setWindowTitle(title);
    setWindowModified(theApp.m_bModified != 0);
    if (!m_doc.GetPathName().empty())
        setWindowFilePath(QString::fromStdString(m_doc.GetPathName()));
}

// A negative `item` means the whole menu bar and the toolbar with it. Otherwise only the menu at
// that index, counted from 0, changes and the toolbar is left alone; an index beyond the last menu
// does nothing.
void CMainFrame::EnableMainMenu(bool enable, int item)
{
    const QList<QAction*> menus = menuBar()->actions();
    for (int i = 0; i < menus.size(); ++i)
        if (item < 0 || i == item)
            menus[i]->setEnabled(enable);
    // While an editor owns the project the toolbar must not reach around it either.
    if (item < 0)
        m_toolbar->setEnabled(enable);
}

// --- settings ---

void CMainFrame::LoadSettings()
{
    // Gathered here and handed to Load as candidates for the settings. The home folder stands in
    // where the system names no documents folder.
    CAppSettings::SFolders folders;
    folders.current = QDir::currentPath().toStdString();
    folders.documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (folders.documents.empty())
        folders.documents = QDir::homePath().toStdString();
    m_settings.Load(theApp.GetProfileStore(), folders);
    ThePanelLink().LoadSettings();
    m_recent.ReadList(theApp.GetProfileStore());
    UpdateRecentMenu();
}

void CMainFrame::ShowWithPlacement()
{
    std::vector<SRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
    {
        const QRect r = screen->availableGeometry();
        // QRect's right() and bottom() are the last pixel inside, while SRect takes the edge just
        // past it, hence the added 1. A screen 1920 wide starting at 0 has right() 1919 and is
        // stored as 1920.
        screens.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    const SWindowPlacement& placement = m_settings.Placement();
    // A stored placement is used only if it suits the screens present now, for the one it was
    // saved on may be gone.
    if (m_settings.HasPlacement() && IsPlacementUsable(placement, screens))
    {
        const QByteArray geometry = QByteArray::fromBase64(placement.geometry.c_str());
        // Qt's own geometry is tried first. If there is none or Qt rejects it, the plain rectangle
        // still gives position and size.
        if (geometry.isEmpty() || !restoreGeometry(geometry))
            setGeometry(placement.normal.left, placement.normal.top, placement.normal.Width(),
                        placement.normal.Height());
        if (placement.IsMaximized())
            showMaximized();
        else
        {
            // restoreGeometry may have brought back a maximized or minimized state. It is cleared
            // so that the stored show command decides.
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
            show();
        }
        return;
    }
    // Nothing usable: maximized on the screen the user is working on, with a sensible normal
    // size behind it for when they restore it.
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr)
    {
        const QRect area = screen->availableGeometry();
        // Four fifths of the free area, centred: on 1920 by 1080 that is 1536 by 864, placed 192
        // and 108 from the corner. It is set before showMaximized so that it becomes the normal
        // size.
        const QSize size = area.size() * 0.8;
        setGeometry(QRect(area.topLeft() + QPoint((area.width() - size.width()) / 2,
                                                  (area.height() - size.height()) / 2),
                          size));
    }
    showMaximized();
}

SWindowPlacement CMainFrame::CurrentPlacement() const
{
    SWindowPlacement placement;
    placement.length = WINDOWPLACEMENT_LENGTH;
    placement.flags = 0;
    // Minimized is asked first, so a window minimized out of the maximized state counts as
    // minimized.
    placement.showCmd = isMinimized()   ? SW_SHOWMINIMIZED
                        : isMaximized() ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
    // For a maximized or minimized window the normal rectangle is wanted, not the one on screen
    // now. Before the window has been shown its plain geometry is taken instead. The added 1
    // matches the edges used in ShowWithPlacement.
    const QRect normal = isVisible() ? normalGeometry() : geometry();
    placement.normal = {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
    placement.geometry = saveGeometry().toBase64().toStdString();
    return placement;
}

void CMainFrame::SaveSettings()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    m_settings.Save(theApp.GetProfileStore(), local, CurrentPlacement());
    ThePanelLink().SaveSettings();
}

// --- recent files ---

void CMainFrame::UpdateRecentMenu()
{
    // Entry i of the list belongs to action i, which is also the index OnRecentFile receives. The
    // menu shows a digit and the bare file name, such as "&1 plan.zrv"; the full path is in the
    // tooltip.
    const auto& files = m_recent.Files();
    for (size_t i = 0; i < m_recentActions.size(); ++i)
    {
        QAction* action = m_recentActions[i];
        if (i < files.size())
        {
            const QString path = QString::fromStdString(files[i]);
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(path).fileName()));
            action->setToolTip(path);
            action->setVisible(true);
        }
        else
            action->setVisible(false);
    }
    if (m_recentSeparator != nullptr)
        m_recentSeparator->setVisible(!files.empty());
}

void CMainFrame::AddRecent(const QString& path)
{
    // Stored as an absolute path, the same form OpenFile uses to remove an entry, so the two can
    // match. The list is written at once rather than at exit.
    m_recent.Add(QFileInfo(path).absoluteFilePath().toStdString());
    m_recent.WriteList(theApp.GetProfileStore());
    UpdateRecentMenu();
}

// --- document ---

std::string CMainFrame::AskSavePath(const std::string& suggested)
{
    QString start = QString::fromStdString(suggested);
    // Without a suggestion the dialog starts with the untitled name in the project folder.
    if (start.isEmpty())
        start = QDir(QString::fromStdString(theApp.m_strProjectFolder))
                    .filePath(QString::fromLatin1(DocText::Untitled) +
                              QString::fromLatin1(DocText::FileExtension));
    const QString folder = QFileInfo(start).absolutePath();
    QString path;
    if (m_saveChooser)
        path = m_saveChooser(folder, start);
    else
    {
        QFileDialog dialog(this, QString::fromLatin1(ShellText::SaveAsTitle), folder, ProjectFileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zrv"));
        dialog.selectFile(start);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    // An empty result tells the caller that the user cancelled, and the project folder is then
    // unchanged.
    if (path.isEmpty())
        return std::string();
    // Needed for the chooser set from outside, which bypasses the dialog's default suffix. "plan"
    // gets the project extension, while "plan.v2" already has a suffix and stays as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QString::fromLatin1(DocText::FileExtension);
    theApp.m_strProjectFolder = QFileInfo(path).absolutePath().toStdString() + "/";
    return path.toStdString();
}

void CMainFrame::DocumentChanged()
{
    // A project not yet saved has no path and nothing to add to the recent files.
    if (!m_doc.GetPathName().empty())
        AddRecent(QString::fromStdString(m_doc.GetPathName()));
    UpdateTitle();
    theApp.UpdateProjectSizeStatus();
}

// Opens without asking about unsaved changes; OpenDocument does that first.
bool CMainFrame::OpenFile(const QString& path)
{
    const bool opened = m_doc.OnOpenDocument(path.toStdString());
    // Only a file that is gone leaves the recent list. One that exists but could not be opened
    // keeps its entry, so the user can try again.
    if (!opened && !QFileInfo::exists(path))
    {
        m_recent.Remove(QFileInfo(path).absoluteFilePath().toStdString());
        m_recent.WriteList(theApp.GetProfileStore());
        UpdateRecentMenu();
    }
    UpdateTitle();
    return opened;
}

bool CMainFrame::OpenDocument(const QString& path)
{
    if (!m_doc.SaveModified())
        return false;
    return OpenFile(path);
}

bool CMainFrame::OpenDocumentAsCopy(const QString& path)
{
    if (!m_doc.SaveModified())
        return false;
    // The path goes only to the document; unlike OpenFile, a failure here does not touch the
    // recent files.
    const bool opened = m_doc.OnOpenDocumentAsCopy(path.toStdString());
    UpdateTitle();
    return opened;
}

void CMainFrame::OnRecentFile(int index)
{
    const auto& files = m_recent.Files();
    // The actions are fixed in number but the list may be shorter, so the index is checked against
    // the list as it is now.
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    OpenDocument(QString::fromStdString(files[static_cast<size_t>(index)]));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open when the user backs out of the question about
    // unsaved changes.
    if (!m_doc.SaveModified())
    {
        event->ignore();
        return;
    }
    if (m_help != nullptr)
        m_help->close();
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // One project file among the dragged items is enough to accept. Without acceptance here Qt
    // delivers no drop to the window.
    if (event->mimeData()->hasUrls())
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile() && IsProjectFile(url.toLocalFile()))
            {
                event->acceptProposedAction();
                return;
            }
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    // Only the first project file is opened, since the frame holds one document; the rest of the
    // drop is passed over.
    for (const QUrl& url : event->mimeData()->urls())
    {
        if (url.isLocalFile() && IsProjectFile(url.toLocalFile()))
        {
            event->acceptProposedAction();
            // Opened after the drop has finished, so the source application is not kept waiting
            // on the save-changes question.
            const QString path = url.toLocalFile();
            // The path is copied into the lambda because the event is gone by then. Naming `this`
            // as context cancels the call if the frame is destroyed first.
            QMetaObject::invokeMethod(
                this, [this, path] { OpenDocument(path); }, Qt::QueuedConnection);
            return;
        }
    }
}

// --- commands ---

void CMainFrame::OnCommand(int id)
{
    const CommandHandler handler = FindCommandHandler(id);
    // An id without a handler does nothing and emits no signal. For the others commandHandled
    // comes last, after the handler has returned and the title is up to date.
    if (handler == nullptr)
        return;
    handler(*this, id);
    UpdateTitle();
    emit commandHandled(id);
}

void CMainFrame::ShowHelp(const QString& anchor)
{
    // Created on first use and kept, so later calls only change the topic in the same window.
    if (m_help == nullptr)
        m_help = new CHelpWindow(this);
    m_help->ShowTopic(anchor);
}

void CMainFrame::ProjectReplaced()
{
    RefreshProgramView();
    UpdateTitle();
    theApp.UpdateProjectSizeStatus();
}

// --- IAppShell ---

int CMainFrame::GetSelectedProgramRow()
{
    return m_programView->SelectedRow();
}

int CMainFrame::GetSelectedSetPointRow()
{
    return m_setPointView->SelectedRow();
}

void CMainFrame::RefreshProgramView()
{
    m_programView->Refresh();
    theApp.UpdateProjectSizeStatus();
}

bool CMainFrame::SelectProgram(uint32_t number)
{
    return m_programView->SelectProgramNumber(number);
}

void CMainFrame::SetProjectSizeStatus(const std::string& text)
{
    m_sizeLabel->setText(QString::fromStdString(text));
}

// --- IProjectObserver ---

void CMainFrame::OnModifiedChanged(bool)
{
    UpdateTitle();
}

// This and the notifications below leave their arguments unused: the size shown is that of the
// whole project, wherever in it something was added or removed.
void CMainFrame::OnProgramsReset()
{
    theApp.UpdateProjectSizeStatus();
}

void CMainFrame::OnProgramsInserted(int, int)
{
    theApp.UpdateProjectSizeStatus();
}

void CMainFrame::OnProgramsRemoved(int, int)
{
    theApp.UpdateProjectSizeStatus();
}

void CMainFrame::OnSetPointsInserted(int, int, int)
{
    theApp.UpdateProjectSizeStatus();
}

void CMainFrame::OnSetPointsRemoved(int, int, int)
{
    theApp.UpdateProjectSizeStatus();
}

void CMainFrame::OnSetPointsReset(int)
{
    theApp.UpdateProjectSizeStatus();
}
