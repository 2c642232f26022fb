/*
 * Decides whether a text comes from a loaded library or from the plug-in's own table. Loading only
 * stores a handle; LoadString uses it once EnterResources has made it current, and the outermost
 * LeaveResources puts the saved handle back.
 */
#include "PluginState.h"

#include "PluginStrings.h"
#include "ResourceLibrary.h"

CPluginState& CPluginState::Instance()
{
    static CPluginState state;
    return state;
}

CPluginState::CPluginState() : m_strHelpFile(PluginText::kHelpFile) {}

void CPluginState::SetAppType(int nAppType)
{
    m_nAppType = nAppType;
    m_vantil.SetAppType(nAppType);
    m_strHelpFile = nAppType != 0 ? PluginText::kHelpFile : PluginText::kHelpFileX;
}

std::string CPluginState::LoadString(unsigned nId) const
{
    // A null handle, a library without the entry point and an id it lacks all give nullptr here,
    // so the built-in table answers next.
    if (const char* pszText = ResourceLibrary::StringFrom(m_hCurrentResources, nId))
        return pszText;
    const char* pszOwn = FindPluginString(nId);
    return pszOwn != nullptr ? pszOwn : "";
}

void CPluginState::ShowMessage(unsigned nId) const
{
    if (ShowsMessages())
        m_vantil.VMessageBox(LoadString(nId), VANTIL_ICON_ERROR);
}

void CPluginState::ShowPlain(const std::string& strText) const
{
    m_vantil.VMessageBox(strText, VANTIL_ICON_NONE);
}

bool CPluginState::LoadResources(int nKind)
{
    void* hModule = nullptr;
    if (nKind == 0)
    {
        hModule = ResourceLibrary::OpenOwn();
        if (hModule == nullptr)
            ShowPlain(PluginText::kCannotLoadOwn);
    }
    else if (nKind == 1)
    {
        hModule = ResourceLibrary::OpenResource();
        if (hModule == nullptr)
            ShowPlain(PluginText::kCannotLoadRes);
    }
    // A failed open returns before the previous library is touched, so that one stays loaded.
    if (hModule == nullptr)
        return false;

    // A second load replaces the first instead of leaking its handle.
    UnloadResources();
    m_hResources = hModule;
    m_bResourcesLoaded = true;
    return true;
}

void CPluginState::UnloadResources()
{
    if (!m_bResourcesLoaded)
        return;
    // When unloading inside a scope, the current handle goes first, so LoadString falls back
    // instead of calling into a closed library.
    if (m_hCurrentResources == m_hResources)
        m_hCurrentResources = nullptr;
    ResourceLibrary::Close(m_hResources);
    m_hResources = nullptr;
    m_bResourcesLoaded = false;
}

void CPluginState::EnterResources()
{
    // Only the step from 0 to 1 switches: two nested scopes count 1, 2, 1, 0 and the inner pair
    // changes nothing. A library loaded inside a scope takes effect at the next outermost entry.
    if (m_nNesting++ != 0 || !m_bResourcesLoaded)
        return;
    if (!m_bSaved)
    {
        m_hSavedResources = m_hCurrentResources;
        m_bSaved = true;
    }
    m_hCurrentResources = m_hResources;
}

void CPluginState::LeaveResources()
{
    if (m_nNesting == 0 || --m_nNesting != 0)
        return;
    if (m_bSaved)
    {
        m_hCurrentResources = m_hSavedResources;
        m_hSavedResources = nullptr;
        m_bSaved = false;
    }
}
