// Loads the plug-in the way the HMI editor does (dlopen, every entry point by name with dlsym) and
// records the message boxes it shows.
#pragma once

#include "Brelix_DRAXO.h"

#include <string>
#include <vector>

// What ValidatePlc gave back; the host's copy of the address is freed already.
struct STagResult
{
    bool bOk = false;
    bool bAddressGiven = false;
    TagAddress address{};
    std::int32_t nAccess = -1;
    std::int32_t nDiscrete = -1;
    std::int32_t nHost12 = -1;
};

struct SShownMessage
{
    std::string strText;
    unsigned nStyle;
};

class CPluginHost
{
public:
    // Loads the plug-in at strPath; Loaded() tells whether that and every lookup worked.
    explicit CPluginHost(const std::string& strPath);
    ~CPluginHost();
    CPluginHost(const CPluginHost&) = delete;
    CPluginHost& operator=(const CPluginHost&) = delete;

    bool Loaded() const { return m_hPlugin != nullptr && m_strError.empty(); }
    const std::string& Error() const { return m_strError; }
    void* Handle() const { return m_hPlugin; }

    // The texts shown since the last call, in order.
    std::vector<std::string> TakeTexts();
    std::vector<SShownMessage> TakeMessages();

    // Checks a word or discrete tag's address with ValidatePlc (or its WithOutMsg variant).
    STagResult Validate(const std::string& strAddress, bool bWordTag, bool bQuiet = false);
    // Rebuilds the text of an address with ReBuildAddress (or its WithOutMsg variant).
    bool Rebuild(const TagAddress& address, std::string& strText, bool bQuiet = false);

    PFN_PlcDetails PlcDetails = nullptr;
    PFN_ValidatePlc ValidatePlc = nullptr;
    PFN_ValidatePlcWithOutMsg ValidatePlcWithOutMsg = nullptr;
    PFN_ReBuildAddress ReBuildAddress = nullptr;
    PFN_ReBuildAddressWithOutMsg ReBuildAddressWithOutMsg = nullptr;
    PFN_CompareMapStrings CompareMapStrings = nullptr;
    PFN_CreateAtrFileWithDefaultAttributes CreateAtrFileWithDefaultAttributes = nullptr;
    PFN_LaunchObject LaunchObject = nullptr;
    PFN_LaunchObjectQvText LaunchObjectQvText = nullptr;
    PFN_IsAtrFileExist IsAtrFileExist = nullptr;
    PFN_IsAtrFileMatchingWithPLCDll IsAtrFileMatchingWithPLCDll = nullptr;
    PFN_InitializeGlobalAttributeValues InitializeGlobalAttributeValues = nullptr;
    PFN_RemoveTempPLCAttributeFile RemoveTempPLCAttributeFile = nullptr;
    PFN_LoadResourceDll LoadResourceDll = nullptr;
    PFN_UnloadResourceDll UnloadResourceDll = nullptr;
    PFN_SetApplicationType SetApplicationType = nullptr;
    const std::uint8_t* Plc_Mfg_Code = nullptr;
    const std::uint8_t* Plc_Model_Code = nullptr;
    const std::uint8_t* Plc_Protocol_code = nullptr;
    const std::string* Plc_Name = nullptr;

private:
    template <typename T> void Resolve(const char* pszName, T& target);
    static void OnMessage(void* pContext, const char* pszText, unsigned nStyle);

    void* m_hPlugin = nullptr;
    std::string m_strError;
    std::vector<SShownMessage> m_messages;
    void (*m_pfnSetHandler)(void (*)(void*, const char*, unsigned), void*) = nullptr;
};

// True while a library of that path is in the process.
bool IsLoaded(const std::string& strPath);

// Folder of the test programs (where the plug-in is built), with a trailing slash.
std::string BinFolder();

// A fresh folder removed with everything in it when the object goes.
class CTempFolder
{
public:
    CTempFolder();
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;
    const std::string& Path() const { return m_strPath; }
    std::string File(const std::string& strName) const { return m_strPath + "/" + strName; }

private:
    std::string m_strPath;
};
