#pragma once
// The application object: holder of the project and of the shared services.

#include "AppShell.h"
#include "MessageService.h"
#include "ProfileStore.h"
#include "ProgramList.h"
#include "Project.h"
#include "ProgressObserver.h"
#include "ProjectInfo.h"
#include "ProjectNotifier.h"
#include "SetPointList.h"
#include "SystemAttributes.h"

#include <cstdint>
#include <memory>
#include <string>

class CZORVEApp
{
public:
    CZORVEApp();
    virtual ~CZORVEApp();
    CZORVEApp(const CZORVEApp&) = delete;
    CZORVEApp& operator=(const CZORVEApp&) = delete;

    // Clears the programs and both clipboards, resets the system attributes, empties
    // m_strLastError, clears m_bModified and the headless selection. The project information
    // stays.
    void ResetProject();
    // Makes `project` the open one in one step, so the views hear one reset. The clipboards, the
    // file name and the modified flag stay; nothing is selected afterwards.
    void ReplaceProject(const CProject& project);
    // The open project begins a history of its own (it was made new, opened, read from the device
    // or imported): undo does not lead back past it. Call once the project is complete.
    void StartNewHistory() { m_notifier.StartNewHistory(); }

    // 108 + the image sizes of all programs.
    uint32_t GetProjectSize() const;
    // True when the project size plus `bytes` stays below MAX_PROJECT_SIZE.
    bool CanAdd(uint32_t bytes) const;
    // "Project size: %u bytes    (Max %u bytes)", handed to the shell when one is registered.
    std::string GetProjectSizeText() const;
    void UpdateProjectSizeStatus();

    // Selection of the program list: the shell's when registered, else the one set with
    // SetSelectedProgramIndex. -1 with "Program not selected." when none (or an index beyond the
    // list); on success m_strLastError is emptied.
    int GetSelectedProgramIndex();
    int GetSelectedSetPointIndex();
    // Scale factor of the selected program; with none selected, the system scale factor.
    // Leaves m_strLastError as it was.
    uint32_t GetSelectedProgramScaleFactor();
    // Headless selection (ignored while a shell is registered); -1 selects nothing. The program
    // list view also reports its selection here, so observers hear of every change.
    void SetSelectedProgramIndex(int index);
    void SetSelectedSetPointIndex(int index) { m_nSelectedSetPoint = index; }

    void RefreshProgramView();
    bool SelectProgram(const CProgram& program);

    // Services; passing null restores the built-in default (console messages on stderr, no
    // progress, settings in memory, no shell). The objects are not owned.
    void SetMessageService(IMessageService* service);
    void SetProgressObserver(IProgressObserver* observer);
    void SetProfileStore(IProfileStore* store);
    void SetShell(IAppShell* shell) { m_pShell = shell; }
    IMessageService& GetMessageService() { return *m_pMessages; }
    IProgressObserver& GetProgress() { return *m_pProgress; }
    IProfileStore& GetProfileStore() { return *m_pProfile; }
    IAppShell* GetShell() { return m_pShell; }

    // Change notifications for the views (not owned; remove before destroying the observer).
    void AddObserver(IProjectObserver* observer) { m_notifier.Add(observer); }
    void RemoveObserver(IProjectObserver* observer) { m_notifier.Remove(observer); }
    // Sets m_bModified and tells the observers when it changed. Code that writes m_bModified
    // directly may call SetModified(m_bModified) to let them know.
    void SetModified(bool modified);
    // A batch of edits reaches the observers as one notification at its end (CProjectBatch).
    void BeginBatch() { m_notifier.BeginBatch(); }
    void EndBatch();

    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = std::string());
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value);

    // The open project, and its parts under the names the rest of the program reads them by.
    CProject m_project;
    CProgramList& m_programs = m_project.m_programs;
    CSystemAttributes& m_sysAttr = m_project.m_sysAttr;
    CProjectInfo& m_projectInfo = m_project.m_projectInfo;
    CProgramList m_clipPrograms;
    CSetPointList m_clipSetPoints;
    std::string m_strLastError;
    std::string m_strProjectPath;
    std::string m_strProjectFolder;
    uint8_t m_bModified = 0;

private:
    CProjectNotifier m_notifier;
    std::unique_ptr<IMessageService> m_defaultMessages;
    std::unique_ptr<IProgressObserver> m_defaultProgress;
    std::unique_ptr<IProfileStore> m_defaultProfile;
    IMessageService* m_pMessages;
    IProgressObserver* m_pProgress;
    IProfileStore* m_pProfile;
    IAppShell* m_pShell = nullptr;
    int m_nSelectedProgram = -1;
    int m_nSelectedSetPoint = -1;
};

extern CZORVEApp theApp;
