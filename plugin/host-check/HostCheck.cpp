// host-check: loads the Brelix_DRAXO plug-in the way the HMI panel editor does (dlopen, then every
// entry point by its plain name) and drives it through a short editing session.
//
//   host-check [path/to/Brelix_DRAXO.so]
//
// Without an argument the plug-in is taken from the folder of host-check itself. Prints one line
// per step and exits with 0 when every step behaved, 1 when one did not, 2 when loading failed.
#include "Brelix_DRAXO.h"
#include "HostModule.h"
#include "Vantil.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
// One pointer for each export the check needs. Resolve fills them, and main runs Drive only when
// none is null, so Drive calls them unchecked. They point into the plug-in and are invalid once it
// is closed.
struct SExports
{
    PFN_PlcDetails pfnPlcDetails = nullptr;
    PFN_ValidatePlc pfnValidatePlc = nullptr;
    PFN_ValidatePlcWithOutMsg pfnValidatePlcWithOutMsg = nullptr;
    PFN_ReBuildAddress pfnReBuildAddress = nullptr;
    PFN_ReBuildAddressWithOutMsg pfnReBuildAddressWithOutMsg = nullptr;
    PFN_CompareMapStrings pfnCompareMapStrings = nullptr;
    PFN_CreateAtrFileWithDefaultAttributes pfnCreateAtrFile = nullptr;
    PFN_LaunchObject pfnLaunchObject = nullptr;
    PFN_LaunchObjectQvText pfnLaunchObjectQvText = nullptr;
    PFN_IsAtrFileExist pfnIsAtrFileExist = nullptr;
    PFN_IsAtrFileMatchingWithPLCDll pfnIsAtrFileMatching = nullptr;
    PFN_InitializeGlobalAttributeValues pfnInitializeGlobalAttributeValues = nullptr;
    PFN_RemoveTempPLCAttributeFile pfnRemoveTempPLCAttributeFile = nullptr;
    PFN_LoadResourceDll pfnLoadResourceDll = nullptr;
    PFN_UnloadResourceDll pfnUnloadResourceDll = nullptr;
    PFN_SetApplicationType pfnSetApplicationType = nullptr;
    const std::uint8_t* pMfgCode = nullptr;
    const std::uint8_t* pModelCode = nullptr;
    const std::uint8_t* pProtocolCode = nullptr;
    const std::string* pPlcName = nullptr;
};

// The texts of the message boxes since the last clear. Steps clear it first and then look at its
// size, which is how they tell a refusal with a message from a silent one.
std::vector<std::string> g_messages;
int g_nFailures = 0;

// Installed in Vantil by main, so a message is recorded here. The text is copied, so the entry
// does not depend on the caller's buffer.
void OnMessage(void*, const char* pszText, unsigned nStyle)
{
    std::printf("  message box (%s): %s\n", nStyle == VANTIL_ICON_ERROR ? "error" : "plain",
                pszText);
    g_messages.emplace_back(pszText);
}

// A failed step is only counted and the session goes on; main turns the count into the exit code.
void Step(bool bGood, const char* pszWhat)
{
    std::printf("%s %s\n", bGood ? "ok  " : "FAIL", pszWhat);
    if (!bGood)
        ++g_nFailures;
}

// T is deduced from the SExports field, and the cast cannot check it against the real export. The
// field's type must therefore match the plug-in's declaration.
template <typename T> bool Resolve(void* hPlugin, const char* pszName, T& target)
{
    target = reinterpret_cast<T>(HostModule::Find(hPlugin, pszName));
    if (target == nullptr)
        std::fprintf(stderr, "host-check: missing export %s\n", pszName);
    return target != nullptr;
}

// On acceptance the plug-in leaves a heap-allocated address in the tag; it is copied out and
// deleted here. On refusal the caller's address keeps its old value.
bool Validate(const SExports& api, const char* pszAddress, bool bWordTag, TagAddress& address)
{
    TagInfo tag{};
    const bool bOk = api.pfnValidatePlc(&tag, pszAddress, 0, bWordTag ? 1 : 0, 0, 0);
    if (bOk)
    {
        address = *tag.m_pAddress;
        delete tag.m_pAddress;
    }
    return bOk;
}

// Works on its own copy, because the entry point takes a pointer to a pointer to the address. A
// refusal returns a text that equals no expected address, so the comparing step fails.
std::string Rebuild(const SExports& api, TagAddress address)
{
    char szText[BRELIX_DRAXO_ADDRESS_TEXT_SIZE] = {};
    TagAddress* pAddress = &address;
    if (!api.pfnReBuildAddress(&pAddress, szText, 0))
        return "<refused>";
    return szText;
}

// Runs the steps in a fixed order, since later ones rely on the state that earlier ones leave. Its
// locals, including the strings the plug-in filled in, are destroyed on return, before main closes
// the library.
void Drive(const SExports& api)
{
    PlcDetailsInfo details{};
    api.pfnPlcDetails(&details);
    std::printf("device: \"%s\", driver %s, help file %s\n", details.m_strPlcName.c_str(),
                details.m_strDriverName.c_str(), details.m_strHelpFile.c_str());
    Step(details.m_strPlcName == *api.pPlcName && details.m_nMfgCode == *api.pMfgCode &&
             details.m_nModelCode == *api.pModelCode &&
             details.m_nProtocolCode == *api.pProtocolCode,
         "PlcDetails reports the exported identity");

    TagAddress word{};
    // The && matters: Rebuild may only read the address after Validate has filled it.
    Step(Validate(api, "R25", true, word) && Rebuild(api, word) == "R25",
         "word tag R25 is accepted and rebuilt");
    TagAddress bit{};
    Step(Validate(api, "r25/3", false, bit) && Rebuild(api, bit) == "R25/3",
         "discrete tag r25/3 is accepted and rebuilt as R25/3");
    // The whole word carries bit 255, so it sorts after its bits.
    Step(api.pfnCompareMapStrings(&bit, &word) < 0, "R25/3 sorts before R25");

    // Drops earlier messages so that the count of 1 belongs to this refusal alone. Register 12
    // lies between the rows for 11 and 25.
    g_messages.clear();
    TagAddress unused{};
    Step(!Validate(api, "R12", true, unused) && g_messages.size() == 1,
         "R12 is refused with one message");
    g_messages.clear();
    TagInfo quiet{};
    Step(!api.pfnValidatePlcWithOutMsg(&quiet, "R12", 0, 1, 0, 0) && g_messages.empty(),
         "R12 is refused silently by ValidatePlcWithOutMsg");

    // A folder of our own in the temporary folder ($TMPDIR, or %TEMP% on Windows).
    std::error_code error;
    // If there is no temporary folder, error is set, the loop below does not run and the folder
    // stays empty.
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    std::filesystem::path folder;
    std::random_device random;
    for (int attempt = 0; attempt < 100 && folder.empty() && !error; ++attempt)
    {
        const std::filesystem::path candidate = temp / ("host-check-" + std::to_string(random()));
        // An existing directory gives false without an error, so another random name is tried, up
        // to 100 times. A real error ends the loop.
        if (std::filesystem::create_directory(candidate, error))
            folder = candidate;
    }
    // Without a folder the remaining steps are skipped; the failure is already counted, and main
    // still cleans up.
    if (folder.empty())
    {
        Step(false, "temporary folder for the attributes file");
        return;
    }
    const std::string strAtr = (folder / "panel.atr").string();
    // The file must be written before the two checks can find it, so the order of the operands
    // counts.
    Step(api.pfnCreateAtrFile(strAtr) && api.pfnIsAtrFileExist(strAtr) &&
             api.pfnIsAtrFileMatching(strAtr),
         "attributes file is written and recognised");
    g_messages.clear();
    Step(api.pfnLaunchObjectQvText(strAtr) && g_messages.size() == 1,
         "LaunchObjectQvText tells the user no parameters are needed");
    // The overload with an error code does not throw, so a failed clean-up does not stop the
    // session.
    std::filesystem::remove_all(folder, error);

    Step(api.pfnInitializeGlobalAttributeValues(""), "InitializeGlobalAttributeValues");
    api.pfnRemoveTempPLCAttributeFile();

    Step(api.pfnLoadResourceDll(BRELIX_DRAXO_RES_LIBRARY), "resource library loads");
    TagAddress again{};
    g_messages.clear();
    // Has to stay between the load and the unload, so that the refusal happens while the library
    // is loaded.
    Step(!Validate(api, "X10", true, again) && g_messages.size() == 1,
         "X10 is refused with the resource library's text");
    Step(api.pfnUnloadResourceDll(), "resource library unloads");
    // The unload runs only after a successful load, so the two stay paired.
    Step(api.pfnLoadResourceDll(BRELIX_DRAXO_RES_OWN) && api.pfnUnloadResourceDll(),
         "the plug-in's own texts can be switched in and out");

    api.pfnSetApplicationType(1);
    // The details are a snapshot, so they are requested again after each change of the application
    // type.
    api.pfnPlcDetails(&details);
    Step(details.m_strHelpFile == "ZORVE.hlp", "application type 1 uses ZORVE.hlp");
    api.pfnSetApplicationType(0);
    api.pfnPlcDetails(&details);
    Step(details.m_strHelpFile == "ZORVE_X.hlp", "application type 0 uses ZORVE_X.hlp");
}
} // namespace

int main(int argc, char** argv)
{
    const std::string strPath = argc > 1 ? argv[1] : HostModule::DefaultPluginPath();
    void* hPlugin = HostModule::Open(strPath);
    if (hPlugin == nullptr)
    {
        // The reason is read straight after the failed load, before another system call can
        // replace it.
        std::fprintf(stderr, "host-check: cannot load %s: %s\n", strPath.c_str(),
                     HostModule::LastError().c_str());
        return 2;
    }
    std::printf("loaded %s\n", strPath.c_str());

    SExports api;
    bool bAll = Resolve(hPlugin, "PlcDetails", api.pfnPlcDetails);
    // &= rather than && keeps resolving after a miss, so one run reports every missing export.
    bAll &= Resolve(hPlugin, "ValidatePlc", api.pfnValidatePlc);
    bAll &= Resolve(hPlugin, "ValidatePlcWithOutMsg", api.pfnValidatePlcWithOutMsg);
    bAll &= Resolve(hPlugin, "ReBuildAddress", api.pfnReBuildAddress);
    bAll &= Resolve(hPlugin, "ReBuildAddressWithOutMsg", api.pfnReBuildAddressWithOutMsg);
    bAll &= Resolve(hPlugin, "CompareMapStrings", api.pfnCompareMapStrings);
    bAll &= Resolve(hPlugin, "CreateAtrFileWithDefaultAttributes", api.pfnCreateAtrFile);
    bAll &= Resolve(hPlugin, "LaunchObject", api.pfnLaunchObject);
    bAll &= Resolve(hPlugin, "LaunchObjectQvText", api.pfnLaunchObjectQvText);
    bAll &= Resolve(hPlugin, "IsAtrFileExist", api.pfnIsAtrFileExist);
    bAll &= Resolve(hPlugin, "IsAtrFileMatchingWithPLCDll", api.pfnIsAtrFileMatching);
    bAll &=
        Resolve(hPlugin, "InitializeGlobalAttributeValues", api.pfnInitializeGlobalAttributeValues);
    bAll &= Resolve(hPlugin, "RemoveTempPLCAttributeFile", api.pfnRemoveTempPLCAttributeFile);
    bAll &= Resolve(hPlugin, "LoadResourceDll", api.pfnLoadResourceDll);
    bAll &= Resolve(hPlugin, "UnloadResourceDll", api.pfnUnloadResourceDll);
    bAll &= Resolve(hPlugin, "SetApplicationType", api.pfnSetApplicationType);
    bAll &= Resolve(hPlugin, "Plc_Mfg_Code", api.pMfgCode);
    bAll &= Resolve(hPlugin, "Plc_Model_Code", api.pModelCode);
    bAll &= Resolve(hPlugin, "Plc_Protocol_code", api.pProtocolCode);
    bAll &= Resolve(hPlugin, "Plc_Name", api.pPlcName);

    // The message box lives in Vantil, which the plug-in brought in.
    using PFN_SetHandler = decltype(&VantilSetMessageHandler);
    auto pfnSetHandler =
        reinterpret_cast<PFN_SetHandler>(HostModule::FindInVantil(hPlugin, "VantilSetMessageHandler"));
    if (pfnSetHandler == nullptr)
        std::fprintf(stderr, "host-check: missing export VantilSetMessageHandler\n");
    // The handler is required like the exports, because the steps that count messages depend on
    // it.
    bAll &= pfnSetHandler != nullptr;
    if (!bAll)
    {
        HostModule::Close(hPlugin);
        return 2;
    }
    // Must come before Drive, or no message would reach g_messages.
    pfnSetHandler(&OnMessage, nullptr);

    Drive(api);

    // Taken out while Vantil is certainly still loaded; after the close this function pointer may
    // no longer be valid.
    pfnSetHandler(nullptr, nullptr);
    HostModule::Close(hPlugin);
    std::printf("%s\n", g_nFailures == 0 ? "host-check: all steps passed"
                                         : "host-check: some steps failed");
    return g_nFailures == 0 ? 0 : 1;
}
