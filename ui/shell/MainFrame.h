#pragma once
// The main window: menus, toolbar and status bar of every command, the program and setpoint
// panes on the left and the chart on the right. It answers the application object's questions
// about the lists (IAppShell), hosts the document and keeps the title on the modified flag.

#include "AppSettings.h"
#include "ProjectObserver.h"
#include "RecentFileList.h"
#include "ZORVEDoc.h"

#include "AppShell.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>

class CDlgBusy;
class CHelpWindow;
class CViewProgram;
class CViewSetPoint;
class CViewSetPointImage;
class IProfileStore;
class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;

class CMainFrame : public QMainWindow,
                   public IAppShell,
                   public IDocumentHost,
                   public IProjectObserver
{
    Q_OBJECT
public:
    // Registers itself with theApp as its shell, progress observer and project observer.
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    CZORVEDoc& Document() { return m_doc; }
    CDlgBusy* Busy() const { return m_busy; }
    QAction* Action(int id) const;
    const std::vector<QAction*>& RecentFileActions() const { return m_recentActions; }
    CViewProgram* ProgramView() const { return m_programView; }
    CViewSetPoint* SetPointView() const { return m_setPointView; }
    QWidget* ChartPane() const { return m_chart; }
    CViewSetPointImage* ChartView() const { return m_chartView; }
    QToolBar* Toolbar() const { return m_toolbar; }
    CHelpWindow* HelpWindow() const;
    QString ProjectSizeText() const;
    QString DemoText() const;

    // Start-up: project folder, window placement and recent files from theApp's profile store.
    void LoadSettings();
    // Shows the window where the settings put it, maximized on the current screen when they
    // hold nothing usable.
    void ShowWithPlacement();
    SWindowPlacement CurrentPlacement() const;
    const CAppSettings& Settings() const { return m_settings; }
    const CRecentFileList& RecentFiles() const { return m_recent; }

    // Opens a project without asking about the present one (the command line).
    bool OpenFile(const QString& path);
    // Opens a project the way File > Open does once the file is chosen: the save-changes
    // question first.
    bool OpenDocument(const QString& path);
    // A device backup: opened untitled, so Save asks for a new name instead of overwriting it.
    bool OpenDocumentAsCopy(const QString& path);

    // Shown in the status bar and the title while the program runs on the simulator.
    void SetDemoNote(const QString& note);

    // The file dialogs, replaceable so that tests can answer them. Each gets the folder to start
    // in (and the suggested file for saving) and returns the chosen path, or empty.
    using FileChooser = std::function<QString(const QString& folder, const QString& suggested)>;
    void SetOpenChooser(FileChooser chooser) { m_openChooser = std::move(chooser); }
    void SetSaveChooser(FileChooser chooser) { m_saveChooser = std::move(chooser); }
    // Empty while the platform's dialog is to ask.
    const FileChooser& OpenChooser() const { return m_openChooser; }
    // The project files, then all files: the filter of the file dialogs.
    static QString ProjectFileFilter();

    // Enables or greys the menu-bar popup at position `item`, or with -1 every popup and the
    // toolbar (the modeless editors lock the rest of the window while they are open).
    void EnableMainMenu(bool enable, int item = -1);

    // Runs the command with this id as its menu item would (the handlers are in
    // CommandHandlers.h).
    void OnCommand(int id);

    // Opens the manual, at `anchor` when given; one help window serves every request.
    void ShowHelp(const QString& anchor = QString());
    // After the project was replaced or changed as a whole: views, title, size.
    void ProjectReplaced();

    // IAppShell.
    int GetSelectedProgramRow() override;
    int GetSelectedSetPointRow() override;
    void RefreshProgramView() override;
    bool SelectProgram(uint32_t number) override;
    void SetProjectSizeStatus(const std::string& text) override;

    // IDocumentHost.
    std::string AskSavePath(const std::string& suggested) override;
    void SaveSettings() override;
    void DocumentChanged() override;

    // IProjectObserver.
    void OnModifiedChanged(bool modified) override;
    void OnProgramsReset() override;
    void OnProgramsInserted(int first, int last) override;
    void OnProgramsRemoved(int first, int last) override;
    void OnSetPointsInserted(int program, int first, int last) override;
    void OnSetPointsRemoved(int program, int first, int last) override;
    void OnSetPointsReset(int program) override;

signals:
    // After the handler of a command ran (whatever it decided).
    void commandHandled(int id);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolbar();
    void CreateStatusBar();
    void CreateClient();
    // The program and setpoint editors and the undo history.
    void CreateEditors();
    void UpdateTitle();
    void UpdateRecentMenu();
    void AddRecent(const QString& path);
    void ApplyPanes();

    void OnRecentFile(int index);

    CZORVEDoc m_doc;
    CAppSettings m_settings;
    CRecentFileList m_recent;
    CDlgBusy* m_busy = nullptr;
    QPointer<CHelpWindow> m_help;
    std::map<int, QAction*> m_actions;
    std::vector<QAction*> m_recentActions;
    QAction* m_recentSeparator = nullptr;
    QMenu* m_fileMenu = nullptr;
    QToolBar* m_toolbar = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QLabel* m_demoLabel = nullptr;
    QSplitter* m_outer = nullptr;
    QSplitter* m_left = nullptr;
    CViewProgram* m_programView = nullptr;
    CViewSetPoint* m_setPointView = nullptr;
    QWidget* m_chart = nullptr;
    CViewSetPointImage* m_chartView = nullptr;
    QObject* m_editors = nullptr;
    QObject* m_undo = nullptr;
    QString m_demoNote;
    FileChooser m_openChooser;
    FileChooser m_saveChooser;
    int m_nSizeMessages = 0;
};
