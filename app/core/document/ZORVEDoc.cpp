#include "ZORVEDoc.h"

#include "DocTexts.h"
#include "MessageService.h"
#include "ModifiedFlag.h"
#include "PathUtil.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "file/DwellTypesKept.h"
#include "file/FileTexts.h"

void CZORVEDoc::Changed()
{
    if (m_pHost != nullptr)
        m_pHost->DocumentChanged();
}

bool CZORVEDoc::OnNewDocument()
{
    theApp.ResetProject();
    m_strPathName.clear();
    // The report's heading names this file; a new project is in none.
    theApp.m_strProjectPath.clear();
    SetProjectModified(false);
    theApp.StartNewHistory();
    theApp.RefreshProgramView();
    Changed();
    return true;
}

bool CZORVEDoc::OnOpenDocument(const std::string& path)
{
    CProjectFile file;
    m_lastOpen = file.Open(path);
    if (m_lastOpen == CProjectFile::Result::Refused)
    {
        // Past the file's head the project has been reset: what is shown is no longer the
        // previous file, so the window must not go on calling it that.
        if (file.Error() == FileText::UnableToRead)
        {
            m_strPathName.clear();
            SetProjectModified(false);
            theApp.StartNewHistory();
            theApp.RefreshProgramView();
            Changed();
        }
        return false;
    }
    m_strPathName = FullPath(path);
    SetProjectModified(false);
    theApp.StartNewHistory();
    theApp.RefreshProgramView();
    Changed();
    return true;
}

bool CZORVEDoc::OnOpenDocumentAsCopy(const std::string& path)
{
    if (!OnOpenDocument(path))
        return false;
    m_strPathName.clear();
    theApp.m_strProjectPath.clear();
    Changed();
    return true;
}

bool CZORVEDoc::OnSaveDocument(const std::string& path)
{
    // Said before anything is written, so the user can keep the project open as it is instead.
    const std::string lost = DwellTypesNotKept(theApp.m_programs);
    if (!lost.empty() &&
        AfxMessageBox(lost + "\n\n" + FileText::DwellTypesSaveAnyway,
                      MB_YESNO | MB_ICONWARNING) != IDYES)
        return false;
    CProjectFile file;
    if (!file.Save(path))
        return false;
    if (m_pHost != nullptr)
        m_pHost->SaveSettings();
    m_strPathName = FullPath(path);
    SetProjectModified(false);
    Changed();
    return true;
}

bool CZORVEDoc::DoFileSave()
{
    if (m_strPathName.empty())
        return DoSaveAs();
    return OnSaveDocument(m_strPathName);
}

bool CZORVEDoc::DoSaveAs()
{
    if (m_pHost == nullptr)
        return false;
    const std::string path = m_pHost->AskSavePath(m_strPathName);
    if (path.empty())
        return false;
    return OnSaveDocument(path);
}

bool CZORVEDoc::SaveModified()
{
    if (!IsModified())
        return true;
    const std::string question = StrFormat(DocText::SaveChanges, GetTitle().c_str());
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONEXCLAMATION))
    {
    case IDYES:
        return DoFileSave();
    case IDNO:
        SetProjectModified(false);
        return true;
    default:
        return false;
    }
}

std::string CZORVEDoc::GetTitle() const
{
    return m_strPathName.empty() ? std::string(DocText::Untitled) : FileName(m_strPathName);
}
