#include "MainFrame.h"

#include "AppStrings.h"
#include "CommandIcons.h"
#include "DlgAbout.h"
#include "DlgBusy.h"
#include "DlgProjectInfo.h"
#include "DocTexts.h"
#include "HelpWindow.h"
#include "Limits.h"
#include "MessageBatch.h"
#include "PathUtil.h"
#include "ModifiedFlag.h"
#include "ShellCommands.h"
#include "ShellTexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#if ZORVE_HAVE_LIST_VIEWS
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#endif
#if ZORVE_HAVE_CHART && ZORVE_HAVE_LIST_VIEWS
#define ZORVE_WITH_CHART 1
#include "ViewSetPointImage.h"
#include "live/LiveFeed.h"
#endif
#if ZORVE_HAVE_EDITORS && ZORVE_HAVE_LIST_VIEWS
#define ZORVE_WITH_EDITORS 1
#include "DlgProgramOwner.h"
#endif
#if ZORVE_HAVE_UNDO && ZORVE_HAVE_LIST_VIEWS
#define ZORVE_WITH_UNDO 1
#include "UndoMenu.h"
#endif
#if ZORVE_HAVE_SYSTEM_SHEET
#include "PropSheetSA.h"
#endif
#if ZORVE_HAVE_EXCHANGE_ACTIONS
#include "print/ExchangeActions.h"
#endif
#if ZORVE_HAVE_PANEL_LINK
#include "PanelLink.h"
#endif
#if ZORVE_HAVE_DEVICE_COMMANDS
#include "DeviceCommands.h"
#include "backup/DlgBackups.h"
#include "compare/CompareActions.h"
#else
#if ZORVE_HAVE_DLG_TRANSFER
#include "DlgTransfer.h"
#endif
#if ZORVE_HAVE_DLG_READ
#include "DlgReadProject.h"
#endif
#endif

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include <ctime>
#include <optional>

namespace
{
// Size messages after which the panes keep what the user made of them.
constexpr int PROPORTIONED_SIZE_MESSAGES = 5;

QString Plain(const char* text)
{
    return QString::fromLatin1(text)
        .remove(QLatin1Char('&'))
        .remove(QStringLiteral("..."))
        .trimmed();
}

QString FileFilter()
{
    return QString::fromLatin1(DocText::FileFilter) + QStringLiteral(";;") +
           QString::fromLatin1(ShellText::AllFilesFilter);
}

bool IsProjectFile(const QString& path)
{
    return path.endsWith(QString::fromLatin1(DocText::FileExtension), Qt::CaseInsensitive);
}

// A pane of the splitter whose widget is not part of this build: a framed, labelled stand-in.
QWidget* Placeholder(QWidget* parent, const char* title, const char* text)
{
    auto* box = new QGroupBox(QString::fromLatin1(title), parent);
    box->setAccessibleName(QString::fromLatin1(title));
    auto* label = new QLabel(QString::fromLatin1(text), box);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(label);
    return box;
}
} // namespace

CMainFrame::CMainFrame(QWidget* parent) : QMainWindow(parent), m_doc(this)
{
    setObjectName(QStringLiteral("mainFrame"));
    setAcceptDrops(true);
    m_busy = new CDlgBusy(this);
    CreateActions();
    CreateMenus();
    CreateToolbar();
    CreateStatusBar();
    CreateClient();
    CreateEditors();
    theApp.SetShell(this);
    theApp.SetProgressObserver(m_busy);
    theApp.AddObserver(this);
    resize(1000, 700);
    UpdateTitle();
    theApp.UpdateProjectSizeStatus();
}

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
        const int id = command.id;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        if (command.menu == nullptr)
            addAction(action); // reachable by id only, like the chart's zoom commands
        m_actions[id] = action;
    }
    Action(ID_VIEW_TOOLBAR)->setChecked(true);
    Action(ID_VIEW_STATUS_BAR)->setChecked(true);
    Action(ID_VIEW_SETPOINT_VALUES)->setChecked(m_bShowValues);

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
    m_toolbar->setIconSize(QSize(16, 16) * 1.5);
    for (int id : ShellToolbar())
    {
        if (id == 0)
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(Action(id));
    }
    connect(m_toolbar, &QToolBar::visibilityChanged, Action(ID_VIEW_TOOLBAR), &QAction::setChecked);
}

void CMainFrame::CreateStatusBar()
{
    m_sizeLabel = new QLabel(this);
    m_sizeLabel->setObjectName(QStringLiteral("projectSize"));
    m_sizeLabel->setMinimumWidth(
        m_sizeLabel->fontMetrics().horizontalAdvance(QString::fromStdString(
            StrFormat(AppText::ProjectSizeStatus, MAX_PROJECT_SIZE, MAX_PROJECT_SIZE))) +
        12);
    m_sizeLabel->setContentsMargins(8, 0, 8, 0);
    m_demoLabel = new QLabel(this);
    m_demoLabel->setObjectName(QStringLiteral("demoNote"));
    m_demoLabel->setContentsMargins(8, 0, 8, 0);
    m_demoLabel->setVisible(false);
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
#if ZORVE_HAVE_LIST_VIEWS
    m_programView = new CViewProgram(m_left);
    m_setPointView = new CViewSetPoint(m_left);
    m_programView->SetSetPointView(m_setPointView);
    m_setPointView->SetProgramView(m_programView);
    m_left->addWidget(m_programView);
    m_left->addWidget(m_setPointView);
#else
    m_left->addWidget(Placeholder(m_left, ShellText::ProgramPane, ShellText::ListsMissing));
    m_left->addWidget(Placeholder(m_left, ShellText::SetPointPane, ShellText::ListsMissing));
#endif
#if ZORVE_WITH_CHART
    m_chartView = new CViewSetPointImage(m_outer);
    m_chartView->SetSetPointView(m_setPointView);
    m_chartView->setAccessibleName(QString::fromLatin1(ShellText::ChartPane));
    m_chartView->SetShowValues(m_bShowValues);
    // The I/O monitor's readings move the chart's live line while it runs.
    connect(&CLiveFeed::Instance(), &CLiveFeed::reading, m_chartView,
            &CViewSetPointImage::ShowLiveReading);
    connect(&CLiveFeed::Instance(), &CLiveFeed::ended, m_chartView,
            &CViewSetPointImage::EndLiveReading);
    m_chart = m_chartView;
#else
    m_chart = Placeholder(m_outer, ShellText::ChartPane, ShellText::ChartMissing);
#endif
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
#if ZORVE_WITH_EDITORS
    CViewSetPointImage* chart = nullptr;
#if ZORVE_WITH_CHART
    chart = m_chartView;
#endif
    auto* editors = new CDlgProgramOwner(this, m_programView, m_setPointView, chart);
    m_editors = editors;
#if ZORVE_WITH_UNDO
    auto* undo = new CUndoMenu(this, m_toolbar, m_programView, m_setPointView, chart, editors);
    connect(editors, &CDlgProgramOwner::editorOpenChanged, undo, &CUndoMenu::SetLocked);
    m_undo = undo;
#endif
#endif
}

void CMainFrame::ApplyPanes()
{
    const QSize client = m_outer->size();
    m_outer->setSizes({client.width() / 2, client.width() - client.width() / 2});
    m_left->setSizes({client.height() / 3, client.height() - client.height() / 3});
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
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

void CMainFrame::SetDemoNote(const QString& note)
{
    m_demoNote = note;
    m_demoLabel->setText(note);
    m_demoLabel->setVisible(!note.isEmpty());
    UpdateTitle();
}

void CMainFrame::UpdateTitle()
{
    QString title = QString::fromLatin1(m_doc.GetTitle().c_str());
    if (!m_doc.GetPathName().empty())
        title = QFileInfo(QString::fromStdString(m_doc.GetPathName())).fileName();
    title += QStringLiteral("[*]");
    if (!m_demoNote.isEmpty())
        title += QString::fromLatin1(ShellText::DemoTitleMark);
    // Ending in the program's name, the title is taken as it is; otherwise the desktop would
    // append the name a second time.
    title += QStringLiteral(" - ") + QString::fromLatin1(DocText::AppTitle);
    setWindowTitle(title);
    setWindowModified(theApp.m_bModified != 0);
    if (!m_doc.GetPathName().empty())
        setWindowFilePath(QString::fromStdString(m_doc.GetPathName()));
}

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
    CAppSettings::SFolders folders;
    folders.documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    if (folders.documents.empty())
        folders.documents = QDir::homePath().toStdString();
    m_settings.Load(theApp.GetProfileStore(), folders);
#if ZORVE_HAVE_PANEL_LINK
    ThePanelLink().LoadSettings();
#endif
    m_recent.ReadList(theApp.GetProfileStore());
    UpdateRecentMenu();
}

void CMainFrame::ShowWithPlacement()
{
    std::vector<SRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
    {
        const QRect r = screen->availableGeometry();
        screens.push_back({r.left(), r.top(), r.right() + 1, r.bottom() + 1});
    }
    const SWindowPlacement& placement = m_settings.Placement();
    if (m_settings.HasPlacement() && IsPlacementUsable(placement, screens))
    {
        const QByteArray geometry = QByteArray::fromBase64(placement.geometry.c_str());
        if (geometry.isEmpty() || !restoreGeometry(geometry))
            setGeometry(placement.normal.left, placement.normal.top, placement.normal.Width(),
                        placement.normal.Height());
        if (placement.IsMaximized())
            showMaximized();
        else
        {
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
    placement.showCmd = isMinimized()   ? SW_SHOWMINIMIZED
                        : isMaximized() ? SW_SHOWMAXIMIZED
                                        : SW_SHOWNORMAL;
    placement.minX = placement.minY = placement.maxX = placement.maxY = -1;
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
#if ZORVE_HAVE_PANEL_LINK
    ThePanelLink().SaveSettings();
#endif
}

// --- recent files ---

void CMainFrame::UpdateRecentMenu()
{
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
    m_recent.Add(QFileInfo(path).absoluteFilePath().toStdString());
    m_recent.WriteList(theApp.GetProfileStore());
    UpdateRecentMenu();
}

// --- document ---

std::string CMainFrame::AskSavePath(const std::string& suggested)
{
    QString start = QString::fromStdString(suggested);
    if (start.isEmpty())
        start = QDir(QString::fromStdString(theApp.m_strProjectFolder))
                    .filePath(QString::fromLatin1(DocText::Untitled) +
                              QString::fromLatin1(DocText::FileExtension));
    // A project folder that does not exist yet is made by saving into it, not before: the
    // dialog starts in the nearest folder there is.
    const QString folder = QString::fromStdString(
        NearestExistingFolder(QFileInfo(start).absolutePath().toStdString()));
    if (folder != QFileInfo(start).absolutePath())
        start = QDir(folder).filePath(QFileInfo(start).fileName());
    QString path;
    if (m_saveChooser)
        path = m_saveChooser(folder, start);
    else
    {
        QFileDialog dialog(this, QString::fromLatin1(ShellText::SaveAsTitle), folder, FileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zrv"));
        dialog.selectFile(start);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            path = dialog.selectedFiles().front();
    }
    if (path.isEmpty())
        return std::string();
    if (QFileInfo(path).suffix().isEmpty())
        path += QString::fromLatin1(DocText::FileExtension);
    theApp.m_strProjectFolder = QFileInfo(path).absolutePath().toStdString() + "/";
    return path.toStdString();
}

void CMainFrame::DocumentChanged()
{
    if (!m_doc.GetPathName().empty())
        AddRecent(QString::fromStdString(m_doc.GetPathName()));
    UpdateTitle();
    theApp.UpdateProjectSizeStatus();
}

bool CMainFrame::OpenFile(const QString& path)
{
    const bool opened = m_doc.OnOpenDocument(path.toStdString());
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
    const bool opened = m_doc.OnOpenDocumentAsCopy(path.toStdString());
    UpdateTitle();
    return opened;
}

void CMainFrame::OnFileNew()
{
    if (m_doc.SaveModified())
        m_doc.OnNewDocument();
}

void CMainFrame::OnFileOpen()
{
    QString folder = QString::fromStdString(NearestExistingFolder(theApp.m_strProjectFolder));
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path;
    if (m_openChooser)
        path = m_openChooser(folder, QString());
    else
        path = QFileDialog::getOpenFileName(this, QString::fromLatin1(ShellText::OpenTitle), folder,
                                            FileFilter());
    if (path.isEmpty())
        return;
    theApp.m_strProjectFolder = QFileInfo(path).absolutePath().toStdString() + "/";
    OpenDocument(path);
}

void CMainFrame::OnRecentFile(int index)
{
    const auto& files = m_recent.Files();
    if (index < 0 || index >= static_cast<int>(files.size()))
        return;
    OpenDocument(QString::fromStdString(files[static_cast<size_t>(index)]));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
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
    for (const QUrl& url : event->mimeData()->urls())
    {
        if (url.isLocalFile() && IsProjectFile(url.toLocalFile()))
        {
            event->acceptProposedAction();
            // Opened after the drop has finished, so the source application is not kept waiting
            // on the save-changes question.
            const QString path = url.toLocalFile();
            QMetaObject::invokeMethod(
                this, [this, path] { OpenDocument(path); }, Qt::QueuedConnection);
            return;
        }
    }
}

// --- commands ---

void CMainFrame::OnCommand(int id)
{
    switch (id)
    {
    case ID_FILE_NEW:
        OnFileNew();
        break;
    case ID_FILE_OPEN:
        OnFileOpen();
        break;
    case ID_FILE_SAVE:
        m_doc.DoFileSave();
        break;
    case ID_FILE_SAVE_AS:
        m_doc.DoSaveAs();
        break;
    case ID_APP_EXIT:
        close();
        break;
    case ID_FILE_PRINT:
    case ID_FILE_PRINT_PREVIEW:
    case ID_FILE_PRINT_SETUP:
        OnPrint(id);
        break;
    case ID_VIEW_TOOLBAR:
        m_toolbar->setVisible(Action(id)->isChecked());
        break;
    case ID_VIEW_STATUS_BAR:
        statusBar()->setVisible(Action(id)->isChecked());
        break;
    case ID_VIEW_SETPOINT_VALUES:
        OnSetPointValues();
        break;
    case ID_SETUP_PROJECT_INFO:
        OnProjectInformation();
        break;
    case ID_SETUP_SYSTEM_ATTRIBUTES:
        OnSystemAttributes();
        break;
    case ID_EXPORT_EXCEL:
    case ID_EXPORT_CSV:
        OnExport(id);
        break;
    case ID_IMPORT_EXCEL:
    case ID_IMPORT_CSV:
        OnImport(id);
        break;
    case ID_HELP_TOPICS:
        OnHelpTopics();
        break;
    case ID_APP_ABOUT:
        OnAbout();
        break;
    case ID_FILE_TRANSFER:
        OnTransfer();
        break;
    case ID_FILE_READ_DRAXO:
        OnReadFromDevice();
        break;
    case ID_FILE_BACKUPS:
    case ID_COMPARE_DEVICE:
    case ID_COMPARE_FILE:
        OnBackupOrCompare(id);
        break;
    case ID_SETUP_COMMUNICATION:
    case ID_DRAXO_INFORMATION:
    case ID_DRAXO_CLEAR_MEMORY:
    case ID_DRAXO_UPGRADE_FIRMWARE:
    case ID_ONLINE_AUTOZERO:
    case ID_ONLINE_IO_STATUS:
        OnDeviceCommand(id);
        break;
    case ID_ZOOM_IN:
    case ID_ZOOM_OUT:
        OnZoom(id);
        break;
    default:
        return;
    }
    UpdateTitle();
    emit commandHandled(id);
}

void CMainFrame::NotAvailable(int id)
{
    const SShellCommand* command = FindShellCommand(id);
    const QString name = command != nullptr ? Plain(command->text) : QString::number(id);
    AfxMessageBox(StrFormat(ShellText::NotAvailable, name.toLatin1().constData()),
                  MB_OK | MB_ICONINFORMATION);
}

void CMainFrame::OnDeviceCommand(int id)
{
#if ZORVE_HAVE_DEVICE_COMMANDS
    switch (id)
    {
    case ID_SETUP_COMMUNICATION:
        DeviceCommands::CommunicationSetup(this);
        break;
    case ID_DRAXO_INFORMATION:
        DeviceCommands::Information(this);
        break;
    case ID_DRAXO_CLEAR_MEMORY:
        DeviceCommands::ClearMemory(this);
        break;
    case ID_DRAXO_UPGRADE_FIRMWARE:
        DeviceCommands::UpgradeFirmware(this);
        break;
    case ID_ONLINE_AUTOZERO:
        DeviceCommands::AutoZero(this);
        break;
    case ID_ONLINE_IO_STATUS:
        DeviceCommands::IOStatus(this);
        break;
    default:
        break;
    }
#else
    NotAvailable(id);
#endif
}

void CMainFrame::OnTransfer()
{
#if ZORVE_HAVE_DEVICE_COMMANDS
    DeviceCommands::Transfer(this);
#elif ZORVE_HAVE_DLG_TRANSFER
    CDlgTransfer dialog(this);
    dialog.exec();
#else
    NotAvailable(ID_FILE_TRANSFER);
#endif
}

void CMainFrame::OnReadFromDevice()
{
#if ZORVE_HAVE_DEVICE_COMMANDS
    // The device's messages belong in the read's own window, status first, while it is open;
    // the read gathers the refused programs into one box itself, and the views have taken the
    // new project by the time it returns.
    const bool succeeded = DeviceCommands::ReadProject(this, m_doc);
    // What came from the device is in no file yet: leaving it must not lose it unasked.
    if (succeeded && !theApp.m_programs.IsEmpty())
        SetProjectModified(true);
    UpdateTitle();
#elif ZORVE_HAVE_DLG_READ
    // The device's project replaces this one: the save-changes question first, then an empty
    // project for the read to fill.
    if (!m_doc.SaveModified())
        return;
    m_doc.OnNewDocument();
    bool succeeded = false;
    {
        CMessageBatch batch;
        CDlgReadProject dialog(this);
        dialog.exec();
        succeeded = dialog.Succeeded();
    }
    ProjectReplaced();
    // What came from the device is in no file yet: leaving it must not lose it unasked.
    if (succeeded && !theApp.m_programs.IsEmpty())
        SetProjectModified(true);
    UpdateTitle();
#else
    NotAvailable(ID_FILE_READ_DRAXO);
#endif
}

void CMainFrame::OnBackupOrCompare(int id)
{
#if ZORVE_HAVE_DEVICE_COMMANDS
    if (id == ID_FILE_BACKUPS)
    {
        CDlgBackups dialog([this](const QString& path) { return OpenDocumentAsCopy(path); },
                           std::string(), this);
        dialog.exec();
        return;
    }
    // The other project is read aside; the views are told of the open one again afterwards,
    // which clears their selection, so the selected program is chosen again.
    const int row = GetSelectedProgramRow();
    const CProgram* selected = theApp.m_programs.PeekAt(row);
    const std::optional<uint32_t> number =
        selected != nullptr ? std::optional<uint32_t>(selected->GetNumber()) : std::nullopt;
    if (id == ID_COMPARE_DEVICE)
        CompareActions::CompareWithDevice(this);
    else
    {
        QString path;
        if (m_openChooser)
        {
            path = m_openChooser(QString::fromStdString(theApp.m_strProjectFolder), QString());
            if (path.isEmpty())
                return;
        }
        CompareActions::CompareWithFile(this, path);
    }
    if (number)
        SelectProgram(*number);
#else
    NotAvailable(id);
#endif
}

bool CMainFrame::HasChart() const
{
#if ZORVE_WITH_CHART
    return true;
#else
    return false;
#endif
}

void CMainFrame::OnSetPointValues()
{
#if ZORVE_WITH_CHART
    m_bShowValues = !m_bShowValues;
    m_chartView->SetShowValues(m_bShowValues);
    Action(ID_VIEW_SETPOINT_VALUES)->setChecked(m_bShowValues);
#else
    // The check mark follows the chart's display flag; without a chart there is none to follow.
    Action(ID_VIEW_SETPOINT_VALUES)->setChecked(m_bShowValues);
    NotAvailable(ID_VIEW_SETPOINT_VALUES);
#endif
}

void CMainFrame::OnZoom(int id)
{
#if ZORVE_WITH_CHART
    // 32806 shows a narrower stretch of the scale (a higher level), 32807 a wider one.
    m_chartView->SetZoomLevel(m_chartView->ZoomLevel() + (id == ID_ZOOM_OUT ? 1 : -1));
#else
    NotAvailable(id);
#endif
}

void CMainFrame::OnProjectInformation()
{
    CDlgProjectInfo dialog(this);
    connect(&dialog, &CDlgProjectInfo::helpRequested, this,
            [this] { OnHelpTopics(QStringLiteral("project-information")); });
    dialog.exec();
}

void CMainFrame::OnSystemAttributes()
{
#if ZORVE_HAVE_SYSTEM_SHEET
    CPropSheetSA sheet(this);
    if (sheet.exec() == QDialog::Accepted)
        ProjectReplaced();
#else
    NotAvailable(ID_SETUP_SYSTEM_ATTRIBUTES);
#endif
}

void CMainFrame::OnAbout()
{
    CDlgAbout dialog(this);
    dialog.exec();
}

void CMainFrame::OnHelpTopics(const QString& anchor)
{
    if (m_help == nullptr)
        m_help = new CHelpWindow(this);
    m_help->ShowTopic(anchor);
}

void CMainFrame::OnExport(int id)
{
#if ZORVE_HAVE_EXCHANGE_ACTIONS
    CMessageBatch batch;
    if (id == ID_EXPORT_EXCEL)
        ExchangeActions::ExportExcel(this);
    else
        ExchangeActions::ExportCsv(this);
#else
    NotAvailable(id);
#endif
}

void CMainFrame::OnImport(int id)
{
#if ZORVE_HAVE_EXCHANGE_ACTIONS
    bool replaced = false;
    {
        CMessageBatch batch;
        // The imported project replaces the open one as a new document: it is in no file yet,
        // so a Save must ask where, and nothing may go on naming the previous file.
        const auto saveModified = [this] { return m_doc.SaveModified() && m_doc.OnNewDocument(); };
        replaced = id == ID_IMPORT_EXCEL ? ExchangeActions::ImportExcel(this, saveModified)
                                         : ExchangeActions::ImportCsv(this, saveModified);
    }
    if (replaced)
        ProjectReplaced();
#else
    NotAvailable(id);
#endif
}

void CMainFrame::OnPrint(int id)
{
#if ZORVE_HAVE_EXCHANGE_ACTIONS
    if (id == ID_FILE_PRINT)
        ExchangeActions::Print(this);
    else if (id == ID_FILE_PRINT_PREVIEW)
        ExchangeActions::PrintPreview(this);
    else
        ExchangeActions::PrintSetup(this);
#else
    NotAvailable(id);
#endif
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
#if ZORVE_HAVE_LIST_VIEWS
    return m_programView->SelectedRow();
#else
    return -1;
#endif
}

int CMainFrame::GetSelectedSetPointRow()
{
#if ZORVE_HAVE_LIST_VIEWS
    return m_setPointView->SelectedRow();
#else
    return -1;
#endif
}

void CMainFrame::RefreshProgramView()
{
#if ZORVE_HAVE_LIST_VIEWS
    m_programView->Refresh();
#endif
    theApp.UpdateProjectSizeStatus();
}

bool CMainFrame::SelectProgram(uint32_t number)
{
#if ZORVE_HAVE_LIST_VIEWS
    return m_programView->SelectProgramNumber(number);
#else
    (void)number;
    return false;
#endif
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
