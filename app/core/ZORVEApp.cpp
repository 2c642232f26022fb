/*
 * Owns the open project, the clipboards and the selection, and connects them to replaceable
 * services and to the observers. Edits reach the observers through m_notifier, and operations that
 * touch several parts run inside a CProjectBatch so that the views hear of them once. Selection
 * queries ask the shell when one is registered and otherwise use the stored indexes.
 * m_strLastError is shared by the validating code of the whole program, so a query that fails or
 * succeeds here can overwrite an earlier text.
 */
#include "ZORVEApp.h"

#include "AppStrings.h"
#include "ConsoleMessageService.h"
#include "Limits.h"
#include "MemoryProfileStore.h"
#include "TextUtil.h"

// The order in which static objects of different source files are constructed is not defined, so
// constructors of other static objects must not use this one.
CZORVEApp theApp;

// The service pointers start at the owned defaults and so are never null. This depends on the
// defaults being declared before the pointers in the class, as members are initialised in
// declaration order.
CZORVEApp::CZORVEApp()
    : m_defaultMessages(std::make_unique<CConsoleMessageService>()),
      m_defaultProgress(std::make_unique<CNullProgressObserver>()),
      m_defaultProfile(std::make_unique<CMemoryProfileStore>()),
      m_pMessages(m_defaultMessages.get()), m_pProgress(m_defaultProgress.get()),
      m_pProfile(m_defaultProfile.get())
{
    m_programs.SetObserver(&m_notifier);
    ResetProject();
}

CZORVEApp::~CZORVEApp() = default;

void CZORVEApp::ResetProject()
{
    // The views see one reset, not one per list.
    CProjectBatch batch(*this);
    m_programs.RemoveAll();
    m_clipPrograms.RemoveAll();
    m_clipSetPoints.RemoveAll();
    m_sysAttr.Reset();
    m_strLastError.clear();
    m_bModified = 0;
    // The views refill empty after a reset, so nothing stays selected.
    SetSelectedProgramIndex(-1);
    m_nSelectedSetPoint = -1;
    m_notifier.SyncModified(false);
}

void CZORVEApp::ReplaceProject(const CProject& project)
{
    if (&project == &m_project)
    {
        return;
    }
    CProjectBatch batch(*this);
    // Assigns into the existing object, so the references m_programs, m_sysAttr and m_projectInfo
    // stay valid.
    m_project = project;
    SetSelectedProgramIndex(-1);
    m_nSelectedSetPoint = -1;
}

void CZORVEApp::SetSelectedProgramIndex(int index)
{
    // An unchanged index sends no notification, which lets a view report its selection back
    // without causing another round.
    if (index == m_nSelectedProgram)
    {
        return;
    }
    m_nSelectedProgram = index;
    m_notifier.OnSelectedProgramChanged(index);
}

void CZORVEApp::SetModified(bool modified)
{
    m_bModified = modified ? 1 : 0;
    m_notifier.SyncModified(modified);
}

void CZORVEApp::EndBatch()
{
    // Writers of m_bModified that do not call SetModified are caught up at the end of a batch.
    m_notifier.SyncModified(m_bModified != 0);
    m_notifier.EndBatch();
}

uint32_t CZORVEApp::GetProjectSize() const
{
    return m_project.GetSize();
}

bool CZORVEApp::CanAdd(uint32_t bytes) const
{
    return m_project.CanAdd(bytes);
}

std::string CZORVEApp::GetProjectSizeText() const
{
    return StrFormat(AppText::ProjectSizeStatus, GetProjectSize(), MAX_PROJECT_SIZE);
}

void CZORVEApp::UpdateProjectSizeStatus()
{
    if (m_pShell != nullptr)
    {
        m_pShell->SetProjectSizeStatus(GetProjectSizeText());
    }
}

int CZORVEApp::GetSelectedProgramIndex()
{
    // The stored index is not checked when it is set and may outlast a removed program, so the
    // range is tested on each read.
    const int index = m_pShell != nullptr ? m_pShell->GetSelectedProgramRow() : m_nSelectedProgram;
    if (index < 0 || index >= m_programs.GetCount())
    {
        m_strLastError = AppText::ProgramNotSelected;
        return -1;
    }
    m_strLastError.clear();
    return index;
}

int CZORVEApp::GetSelectedSetPointIndex()
{
    const int index =
        m_pShell != nullptr ? m_pShell->GetSelectedSetPointRow() : m_nSelectedSetPoint;
    // Only a negative row means no selection. The upper end is not tested here, so the caller must
    // compare it with the setpoint list it uses.
    if (index < 0)
    {
        m_strLastError = AppText::SetPointNotSelected;
        return -1;
    }
    m_strLastError.clear();
    return index;
}

uint32_t CZORVEApp::GetSelectedProgramScaleFactor()
{
    // Asked in the middle of validating operations: it must not disturb their error text.
    const std::string keep = m_strLastError;
    // This call writes m_strLastError whether it succeeds or fails, hence the saved copy.
    const int index = GetSelectedProgramIndex();
    m_strLastError = keep;
    const CProgram* program = index >= 0 ? m_programs.GetAt(index) : nullptr;
    return program != nullptr ? program->GetScaleFactor() : m_sysAttr.GetScaleFactor();
}

void CZORVEApp::RefreshProgramView()
{
    if (m_pShell != nullptr)
    {
        m_pShell->RefreshProgramView();
    }
}

bool CZORVEApp::SelectProgram(const CProgram& program)
{
    // Without a shell this reports success and leaves the stored selection as it is.
    return m_pShell == nullptr || m_pShell->SelectProgram(program.GetNumber());
}

void CZORVEApp::SetMessageService(IMessageService* service)
{
    // Falling back to the default keeps GetMessageService valid to dereference. A caller about to
    // destroy its service must pass null or another service first.
    m_pMessages = service != nullptr ? service : m_defaultMessages.get();
}

void CZORVEApp::SetProgressObserver(IProgressObserver* observer)
{
    m_pProgress = observer != nullptr ? observer : m_defaultProgress.get();
}

void CZORVEApp::SetProfileStore(IProfileStore* store)
{
    m_pProfile = store != nullptr ? store : m_defaultProfile.get();
}

int CZORVEApp::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    return m_pProfile->GetProfileInt(section, entry, defaultValue);
}

std::string CZORVEApp::GetProfileString(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue)
{
    return m_pProfile->GetProfileString(section, entry, defaultValue);
}

bool CZORVEApp::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return m_pProfile->WriteProfileInt(section, entry, value);
}

bool CZORVEApp::WriteProfileString(const std::string& section, const std::string& entry,
                                   const std::string& value)
{
    return m_pProfile->WriteProfileString(section, entry, value);
}
