// The plug-in's process-wide state. The host calls the plug-in from its one user-interface thread.
#pragma once

#include "Vantil.h"

#include <cstdint>
#include <string>

class CPluginState
{
public:
    static CPluginState& Instance();

    bool ShowsMessages() const { return m_bShowMessages != 0; }
    void SetShowMessages(bool bShow) { m_bShowMessages = bShow ? 1 : 0; }

    int AppType() const { return m_nAppType; }
    void SetAppType(int nAppType);
    const std::string& HelpFile() const { return m_strHelpFile; }

    const CVantil& Vantil() const { return m_vantil; }

    // Texts: from the resource library while it is switched in, else the plug-in's own.
    std::string LoadString(unsigned nId) const;
    // A numbered message with the error icon, while messages are on.
    void ShowMessage(unsigned nId) const;
    // A plain message that is always shown.
    void ShowPlain(const std::string& strText) const;

    // Resource libraries (LoadResourceDll kinds 0 and 1).
    bool LoadResources(int nKind);
    void UnloadResources();
    bool ResourcesLoaded() const { return m_bResourcesLoaded; }

    // The resource switch around every call that shows or loads a text.
    void EnterResources();
    void LeaveResources();

private:
    CPluginState();

    std::uint8_t m_bShowMessages = 1;
    int m_nAppType = 0;
    std::string m_strHelpFile;
    CVantil m_vantil;

    void* m_hResources = nullptr;
    bool m_bResourcesLoaded = false;
    // Stand-in for the host's current resource handle: nullptr means the host's own.
    void* m_hCurrentResources = nullptr;
    void* m_hSavedResources = nullptr;
    bool m_bSaved = false;
    int m_nNesting = 0;
};

// Holds the resource switch for the lifetime of an exported call.
class CResourceScope
{
public:
    CResourceScope() { CPluginState::Instance().EnterResources(); }
    ~CResourceScope() { CPluginState::Instance().LeaveResources(); }
    CResourceScope(const CResourceScope&) = delete;
    CResourceScope& operator=(const CResourceScope&) = delete;
};
