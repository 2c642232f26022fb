// The entry points the HMI editor calls. None of them lets an exception reach the host.
#include "Brelix_DRAXO.h"

#include "AddressCheck.h"
#include "AddressErrors.h"
#include "AtrFile.h"
#include "PluginState.h"
#include "PluginStrings.h"

#include <utility>

namespace
{
CPluginState& State()
{
    return CPluginState::Instance();
}

// Clears the message flag for one call and sets it again afterwards, as the WithOutMsg entry
// points promise, even when the call fails.
class CQuietScope
{
public:
    // The flag is a plain on/off value, not a count: the destructor turns messages on whatever the
    // flag was before. Scopes must therefore not be nested, or the end of the inner one would end
    // the silence of the outer one.
    CQuietScope() { State().SetShowMessages(false); }
    ~CQuietScope() { State().SetShowMessages(true); }
    CQuietScope(const CQuietScope&) = delete;
    CQuietScope& operator=(const CQuietScope&) = delete;
};

// The text is checked before pTag is looked at, so a bad address is reported even without a tag,
// while a good address with a null tag fails without a message.
bool ValidateAddress(TagInfo* pTag, const std::string& strAddress, int nWordTag)
{
    CResourceScope resources;
    const SAddressCheck check = CheckAddress(strAddress, nWordTag != 0, State().Vantil());
    if (check.nError != ADDRESS_OK)
    {
        // A malformed number gives two messages: the parser's reason first, then the general
        // address error.
        if (check.nNumberMessage != 0)
            State().ShowMessage(check.nNumberMessage);
        State().ShowMessage(AddressErrorMessageId(check.nError));
        return false;
    }
    if (pTag == nullptr)
        return false;
    // The record is allocated here and stays with the tag after the call. The allocation comes
    // before the other fields are set, so if it throws, the tag is left as it was.
    pTag->m_pAddress = new TagAddress(check.address);
    pTag->m_nAccess = check.nAccess;
    pTag->m_nDiscrete = check.nDiscrete;
    pTag->m_nHost12 = 1;
    return true;
}

bool RebuildAddress(TagAddress** ppAddress, char* pszBuffer)
{
    CResourceScope resources;
    if (pszBuffer == nullptr)
        return false;
    // Emptied before anything can fail, so the caller finds an empty string after an error and not
    // the text of an earlier call.
    pszBuffer[0] = '\0';
    char szText[BRELIX_DRAXO_ADDRESS_TEXT_SIZE] = {};
    // A missing record counts as an invalid address and is reported like one, whereas a null
    // buffer is refused silently.
    const int nError = (ppAddress == nullptr || *ppAddress == nullptr)
                           ? ADDRESS_ERR_ADDRESS
                           : RebuildAddressText(**ppAddress, szText);
    if (nError != ADDRESS_OK)
    {
        State().ShowMessage(AddressErrorMessageId(nError));
        return false;
    }
    // Copies up to and including the zero and leaves the rest of the caller's buffer alone:
    // "R300/5" writes seven bytes. The buffer's size is not known here; the caller must have room
    // for the text, at most BRELIX_DRAXO_ADDRESS_TEXT_SIZE bytes.
    for (int i = 0; i < BRELIX_DRAXO_ADDRESS_TEXT_SIZE; ++i)
    {
        pszBuffer[i] = szText[i];
        if (szText[i] == '\0')
            break;
    }
    return true;
}

bool LaunchAttributes(const std::string& strPath)
{
    CResourceScope resources;
    // Shown on every call, before the file is written; the return value tells only whether the
    // write succeeded.
    State().ShowMessage(IDS_NO_COMM_PARAMETERS);
    return AtrFile::Write(strPath);
}
} // namespace

extern "C"
{
    void PlcDetails(PlcDetailsInfo* pInfo)
    {
        if (pInfo == nullptr)
            return;
        // An exception partway is swallowed: the fields set so far stay, the later ones keep what
        // the host had in them, and the host is not told.
        try
        {
            pInfo->m_strPlcName = Plc_Name;
            pInfo->m_strDriverName = PluginText::kDriverBaseName;
            pInfo->m_nMfgCode = Plc_Mfg_Code;
            pInfo->m_nModelCode = Plc_Model_Code;
            pInfo->m_nProtocolCode = Plc_Protocol_code;
            pInfo->m_strManufacturer = PluginText::kManufacturer;
            pInfo->m_strModel = PluginText::kModel;
            pInfo->m_strThirdText = PluginText::kThirdText;
            pInfo->m_strHelpFile = State().HelpFile();
            pInfo->m_nHost28 = 0x30005;
            pInfo->m_nHost32 = 0x30000;
            pInfo->m_nHost36 = 5;
            pInfo->m_nHost40 = 4;
            pInfo->m_nHost44 = 2;
            pInfo->m_nHost48 = 2;
            pInfo->m_nHost52 = 0;
            pInfo->m_nHost56 = 1;
            pInfo->m_nHost57 = 0;
            pInfo->m_nHost58 = 1;
        }
        catch (...)
        {
        }
    }

    // Of the integer arguments only nWordTag counts: 0 asks for a discrete tag, any other value
    // for a word tag.
    bool ValidatePlc(TagInfo* pTag, std::string strAddress, int, int nWordTag, int, int)
    {
        try
        {
            return ValidateAddress(pTag, strAddress, nWordTag);
        }
        catch (...)
        {
            return false;
        }
    }

    bool ValidatePlcWithOutMsg(TagInfo* pTag, std::string strAddress, int nUnused1, int nWordTag,
                               int nUnused2, int nUnused3)
    {
        CQuietScope quiet;
        // Goes through the exported function, so exceptions are already turned into false there.
        // The quiet scope ends only after that call has returned, so it covers every message of
        // the check.
        return ValidatePlc(pTag, std::move(strAddress), nUnused1, nWordTag, nUnused2, nUnused3);
    }

    bool ReBuildAddress(TagAddress** ppAddress, char* pszBuffer, int)
    {
        try
        {
            return RebuildAddress(ppAddress, pszBuffer);
        }
        catch (...)
        {
            return false;
        }
    }

    bool ReBuildAddressWithOutMsg(TagAddress** ppAddress, char* pszBuffer, int nUnused)
    {
        CQuietScope quiet;
        return ReBuildAddress(ppAddress, pszBuffer, nUnused);
    }

    int CompareMapStrings(const TagAddress* pFirst, const TagAddress* pSecond)
    {
        CResourceScope resources;
        // A missing record sorts before every real one.
        if (pFirst == nullptr || pSecond == nullptr)
            return pFirst == pSecond ? 0 : (pFirst == nullptr ? -1 : 1);
        // Joined high byte first, so registers compare by number: the bytes 1, 0 (256) sort after
        // 0, 255.
        const unsigned nFirst = (unsigned{pFirst->m_byOffset[0]} << 8) | pFirst->m_byOffset[1];
        const unsigned nSecond = (unsigned{pSecond->m_byOffset[0]} << 8) | pSecond->m_byOffset[1];
        if (nFirst != nSecond)
            return nFirst < nSecond ? -1 : 1;
        // Bits decide only within one register, and by value: R5/2 sorts before R5/10, which a
        // text comparison would reverse. Data kind and size play no part, so records that differ
        // only in those compare as equal.
        if (pFirst->m_nBit != pSecond->m_nBit)
            return pFirst->m_nBit < pSecond->m_nBit ? -1 : 1;
        return 0;
    }

    bool CreateAtrFileWithDefaultAttributes(std::string strPath)
    {
        return AtrFile::Write(strPath);
    }

    bool LaunchObject(std::string strPath)
    {
        try
        {
            return LaunchAttributes(strPath);
        }
        catch (...)
        {
            return false;
        }
    }

    bool LaunchObjectQvText(std::string strPath)
    {
        CResourceScope resources;
        // The result is dropped, so the host gets true even when the file could not be written.
        LaunchObject(std::move(strPath));
        return true;
    }

    bool IsAtrFileExist(std::string strPath)
    {
        return AtrFile::Exists(strPath);
    }

    bool IsAtrFileMatchingWithPLCDll(std::string strPath)
    {
        return AtrFile::Matches(strPath);
    }

    bool InitializeGlobalAttributeValues(std::string)
    {
        return true;
    }

    void RemoveTempPLCAttributeFile() {}

    bool LoadResourceDll(int nKind)
    {
        // An exception becomes false, which the host cannot tell from a load that simply failed.
        try
        {
            return State().LoadResources(nKind);
        }
        catch (...)
        {
            return false;
        }
    }

    bool UnloadResourceDll()
    {
        State().UnloadResources();
        return true;
    }

    void SetApplicationType(int nAppType)
    {
        // With no return value, a failure here stays invisible to the host.
        try
        {
            State().SetAppType(nAppType);
        }
        catch (...)
        {
        }
    }
}
