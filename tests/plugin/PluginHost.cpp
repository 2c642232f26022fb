/*
 * Loads the plug-in at run time as its host program would, looks up its exports by name and wraps
 * the calls that need buffers or cleanup. Messages the plug-in shows arrive through a handler and
 * collect in the host object until a test takes them. The constructor does not throw when loading
 * fails but gathers the reasons in m_strError, so callers must check the outcome before using an
 * export. The destructor detaches the handler and releases the library. Helpers for the load
 * check, the program's folder and temporary folders follow.
 */
#include "PluginHost.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

// Looks up one export and casts it to the type of the member that receives it. A missing name is
// noted and the search goes on, so one run reports all gaps.
template <typename T> void CPluginHost::Resolve(const char* pszName, T& target)
{
    target = reinterpret_cast<T>(dlsym(m_hPlugin, pszName));
    if (target == nullptr)
        m_strError += std::string("missing ") + pszName + "; ";
}

CPluginHost::CPluginHost(const std::string& strPath)
{
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the plug-in's symbols from serving libraries loaded afterwards.
    m_hPlugin = dlopen(strPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_hPlugin == nullptr)
    {
        const char* pszError = dlerror();
        m_strError = pszError != nullptr ? pszError : "dlopen failed";
        return;
    }
    Resolve("PlcDetails", PlcDetails);
    Resolve("ValidatePlc", ValidatePlc);
    Resolve("ValidatePlcWithOutMsg", ValidatePlcWithOutMsg);
    Resolve("ReBuildAddress", ReBuildAddress);
    Resolve("ReBuildAddressWithOutMsg", ReBuildAddressWithOutMsg);
    Resolve("CompareMapStrings", CompareMapStrings);
    Resolve("CreateAtrFileWithDefaultAttributes", CreateAtrFileWithDefaultAttributes);
    Resolve("LaunchObject", LaunchObject);
    Resolve("LaunchObjectQvText", LaunchObjectQvText);
    Resolve("IsAtrFileExist", IsAtrFileExist);
    Resolve("IsAtrFileMatchingWithPLCDll", IsAtrFileMatchingWithPLCDll);
    Resolve("InitializeGlobalAttributeValues", InitializeGlobalAttributeValues);
    Resolve("RemoveTempPLCAttributeFile", RemoveTempPLCAttributeFile);
    Resolve("LoadResourceDll", LoadResourceDll);
    Resolve("UnloadResourceDll", UnloadResourceDll);
    Resolve("SetApplicationType", SetApplicationType);
    Resolve("Plc_Mfg_Code", Plc_Mfg_Code);
    Resolve("Plc_Model_Code", Plc_Model_Code);
    Resolve("Plc_Protocol_code", Plc_Protocol_code);
    Resolve("Plc_Name", Plc_Name);
    // The message box belongs to Vantil, a dependency of the plug-in; dlsym on the plug-in's
    // handle searches it too.
    Resolve("VantilSetMessageHandler", m_pfnSetHandler);
    // The library keeps this object's address, so the host must stay where it is until the
    // destructor clears the handler.
    if (m_pfnSetHandler != nullptr)
        m_pfnSetHandler(&CPluginHost::OnMessage, this);
}

CPluginHost::~CPluginHost()
{
    if (m_hPlugin == nullptr)
        return;
    // Has to come before dlclose, while the plug-in's code is still mapped. The pointer is null if
    // the lookup failed.
    if (UnloadResourceDll != nullptr)
        UnloadResourceDll();
    // Stops messages from reaching an object that is about to vanish, should the library stay
    // loaded.
    if (m_pfnSetHandler != nullptr)
        m_pfnSetHandler(nullptr, nullptr);
    dlclose(m_hPlugin);
}

// Static because the handler is a plain function pointer; the context brings back the host.
void CPluginHost::OnMessage(void* pContext, const char* pszText, unsigned nStyle)
{
    static_cast<CPluginHost*>(pContext)->m_messages.push_back({pszText, nStyle});
}

std::vector<SShownMessage> CPluginHost::TakeMessages()
{
    std::vector<SShownMessage> messages;
    // Hands over the collected messages and leaves an empty list for the next check.
    messages.swap(m_messages);
    return messages;
}

std::vector<std::string> CPluginHost::TakeTexts()
{
    std::vector<std::string> texts;
    for (const SShownMessage& message : TakeMessages())
        texts.push_back(message.strText);
    return texts;
}

STagResult CPluginHost::Validate(const std::string& strAddress, bool bWordTag, bool bQuiet)
{
    // Marked so that fields the plug-in leaves alone show up.
    TagInfo info{nullptr, -1, -1, -1};
    STagResult result;
    result.bOk = bQuiet ? ValidatePlcWithOutMsg(&info, strAddress, 0, bWordTag ? 1 : 0, 0, 0)
                        : ValidatePlc(&info, strAddress, 0, bWordTag ? 1 : 0, 0, 0);
    // A record appears only if the plug-in allocated one. It is copied and freed here, so callers
    // of Validate own nothing.
    if (info.m_pAddress != nullptr)
    {
        result.bAddressGiven = true;
        result.address = *info.m_pAddress;
        delete info.m_pAddress;
    }
    result.nAccess = info.m_nAccess;
    result.nDiscrete = info.m_nDiscrete;
    result.nHost12 = info.m_nHost12;
    return result;
}

bool CPluginHost::Rebuild(const TagAddress& address, std::string& strText, bool bQuiet)
{
    // The plug-in wants a pointer to a changeable pointer; the copy keeps the caller's address as
    // it was.
    TagAddress copy = address;
    TagAddress* pAddress = &copy;
    // Zeroed, so the text is empty if the plug-in writes nothing.
    char szText[BRELIX_DRAXO_ADDRESS_TEXT_SIZE] = {};
    const bool bOk = bQuiet ? ReBuildAddressWithOutMsg(&pAddress, szText, 0)
                            : ReBuildAddress(&pAddress, szText, 0);
    strText = szText;
    return bOk;
}

bool IsLoaded(const std::string& strPath)
{
    // RTLD_NOLOAD finds the library only if it is already in the process. A hit still adds a
    // reference, which the dlclose below gives back; otherwise the check itself would pin the
    // plug-in.
    void* hModule = dlopen(strPath.c_str(), RTLD_LAZY | RTLD_NOLOAD);
    if (hModule == nullptr)
        return false;
    dlclose(hModule);
    return true;
}

std::string BinFolder()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/";
}

CTempFolder::CTempFolder()
{
    const char* pszBase = std::getenv("TMPDIR");
    std::string strTemplate =
        std::string(pszBase != nullptr && *pszBase != '\0' ? pszBase : "/tmp") +
        "/zorve-plugin-XXXXXX";
    // mkdtemp replaces the six X's in the string itself, so the template holds the real path
    // afterwards.
    if (mkdtemp(strTemplate.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_strPath = strTemplate;
}

CTempFolder::~CTempFolder()
{
    std::error_code error;
    // The overload with an error code does not throw for file system errors, which matters in a
    // destructor; a failed removal is ignored.
    std::filesystem::remove_all(m_strPath, error);
}
