// Brelix_DRAXO: the ZORVE plug-in for the HMI panel editor. A host loads Brelix_DRAXO.so with
// dlopen (Brelix_DRAXO.dll with LoadLibrary), looks every entry point up by its plain name with
// dlsym (GetProcAddress) and calls it from one thread.
//
// The records below are shared with the host: the host owns them and the plug-in fills them.
// Strings are std::string, so host and plug-in must use the same C++ runtime (libstdc++).
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32)
// Brelix_DRAXO.def names the DLL's exports, undecorated, and nothing else.
#define BRELIX_DRAXO_API
#elif defined(BRELIX_DRAXO_BUILD)
#define BRELIX_DRAXO_API __attribute__((visibility("default")))
#else
#define BRELIX_DRAXO_API
#endif

// The address of a tag in the DRAXO's register space, 5 bytes.
struct TagAddress
{
    std::uint8_t m_nDataKind;   // the host's data kind, from the register's data type
    std::uint8_t m_nSize;       // bytes the register occupies
    std::uint8_t m_byOffset[2]; // byte offset, big-endian: register * 2 - 2
    std::uint8_t m_nBit;        // bit number, or BRELIX_DRAXO_NO_BIT
};
static_assert(sizeof(TagAddress) == 5, "TagAddress is shared byte for byte with the host");

inline constexpr std::uint8_t BRELIX_DRAXO_NO_BIT = 255;

// The host's tag record, filled by ValidatePlc on success.
struct TagInfo
{
    TagAddress* m_pAddress;   // allocated with new by the plug-in; the host deletes it
    std::int32_t m_nAccess;   // the register's access flag
    std::int32_t m_nDiscrete; // 1 for a discrete tag or a discrete register, else 0
    std::int32_t m_nHost12;   // always 1
};

// The identity record filled by PlcDetails. The numeric fields belong to the host; the suffix of
// their names is their offset in the host's original 32-bit layout.
struct PlcDetailsInfo
{
    std::string m_strPlcName;      // Plc_Name
    std::string m_strDriverName;   // "Brelix_DRAXO"
    std::uint8_t m_nMfgCode;       // Plc_Mfg_Code
    std::uint8_t m_nModelCode;     // Plc_Model_Code
    std::uint8_t m_nProtocolCode;  // Plc_Protocol_code
    std::string m_strManufacturer; // "Brelix"
    std::string m_strModel;        // "DRAXO"
    std::string m_strThirdText;    // empty
    std::string m_strHelpFile;     // "ZORVE.hlp" or "ZORVE_X.hlp", see SetApplicationType
    std::uint32_t m_nHost28;
    std::uint32_t m_nHost32;
    std::uint32_t m_nHost36;
    std::uint32_t m_nHost40;
    std::uint32_t m_nHost44;
    std::uint32_t m_nHost48;
    std::uint32_t m_nHost52;
    std::uint8_t m_nHost56;
    std::uint8_t m_nHost57;
    std::uint8_t m_nHost58;
};

// Size of the text buffer ReBuildAddress writes: "R", 5 digits, "/", 3 digits and the zero.
inline constexpr int BRELIX_DRAXO_ADDRESS_TEXT_SIZE = 11;

// Kinds for LoadResourceDll.
inline constexpr int BRELIX_DRAXO_RES_OWN = 0;     // the plug-in's own texts
inline constexpr int BRELIX_DRAXO_RES_LIBRARY = 1; // Brelix_DRAXO_Res.so beside the plug-in

extern "C"
{
    BRELIX_DRAXO_API extern const std::uint8_t Plc_Mfg_Code;      // 20
    BRELIX_DRAXO_API extern const std::uint8_t Plc_Model_Code;    // 4
    BRELIX_DRAXO_API extern const std::uint8_t Plc_Protocol_code; // 0
    BRELIX_DRAXO_API extern const std::string Plc_Name;           // "Brelix DRAXO  - Rev A"

    BRELIX_DRAXO_API void PlcDetails(PlcDetailsInfo* pInfo);

    // Checks an address text such as "R25" or "R25/3"; nWordTag is nonzero for a word tag and
    // zero for a discrete tag. Fills pTag on success; shows the reason on failure.
    BRELIX_DRAXO_API bool ValidatePlc(TagInfo* pTag, std::string strAddress, int nUnused1,
                                      int nWordTag, int nUnused2, int nUnused3);
    BRELIX_DRAXO_API bool ValidatePlcWithOutMsg(TagInfo* pTag, std::string strAddress, int nUnused1,
                                                int nWordTag, int nUnused2, int nUnused3);

    // Writes the address text of *ppAddress into pszBuffer, which must hold
    // BRELIX_DRAXO_ADDRESS_TEXT_SIZE bytes.
    BRELIX_DRAXO_API bool ReBuildAddress(TagAddress** ppAddress, char* pszBuffer, int nUnused);
    BRELIX_DRAXO_API bool ReBuildAddressWithOutMsg(TagAddress** ppAddress, char* pszBuffer,
                                                   int nUnused);

    // -1, 0 or 1 by byte offset, then by bit.
    BRELIX_DRAXO_API int CompareMapStrings(const TagAddress* pFirst, const TagAddress* pSecond);

    BRELIX_DRAXO_API bool CreateAtrFileWithDefaultAttributes(std::string strPath);
    BRELIX_DRAXO_API bool LaunchObject(std::string strPath);
    BRELIX_DRAXO_API bool LaunchObjectQvText(std::string strPath);
    BRELIX_DRAXO_API bool IsAtrFileExist(std::string strPath);
    BRELIX_DRAXO_API bool IsAtrFileMatchingWithPLCDll(std::string strPath);
    BRELIX_DRAXO_API bool InitializeGlobalAttributeValues(std::string strValue);
    BRELIX_DRAXO_API void RemoveTempPLCAttributeFile();

    BRELIX_DRAXO_API bool LoadResourceDll(int nKind);
    BRELIX_DRAXO_API bool UnloadResourceDll();
    BRELIX_DRAXO_API void SetApplicationType(int nAppType);
}

// Pointer types for hosts that look the entry points up with dlsym.
using PFN_PlcDetails = decltype(&PlcDetails);
using PFN_ValidatePlc = decltype(&ValidatePlc);
using PFN_ValidatePlcWithOutMsg = decltype(&ValidatePlcWithOutMsg);
using PFN_ReBuildAddress = decltype(&ReBuildAddress);
using PFN_ReBuildAddressWithOutMsg = decltype(&ReBuildAddressWithOutMsg);
using PFN_CompareMapStrings = decltype(&CompareMapStrings);
using PFN_CreateAtrFileWithDefaultAttributes = decltype(&CreateAtrFileWithDefaultAttributes);
using PFN_LaunchObject = decltype(&LaunchObject);
using PFN_LaunchObjectQvText = decltype(&LaunchObjectQvText);
using PFN_IsAtrFileExist = decltype(&IsAtrFileExist);
using PFN_IsAtrFileMatchingWithPLCDll = decltype(&IsAtrFileMatchingWithPLCDll);
using PFN_InitializeGlobalAttributeValues = decltype(&InitializeGlobalAttributeValues);
using PFN_RemoveTempPLCAttributeFile = decltype(&RemoveTempPLCAttributeFile);
using PFN_LoadResourceDll = decltype(&LoadResourceDll);
using PFN_UnloadResourceDll = decltype(&UnloadResourceDll);
using PFN_SetApplicationType = decltype(&SetApplicationType);
