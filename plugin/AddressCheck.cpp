/*
 * Turns a register address text into the packed record a tag keeps, and turns such a record back
 * into text. CheckAddress works from left to right through prefix, register number and optional
 * bit, and asks the register map which kinds of tag the row allows. It stops at the first failure,
 * so the order of its tests decides which error is reported. Both directions share one encoding: a
 * 16-bit offset of two per register, high byte first, and BRELIX_DRAXO_NO_BIT for an address
 * without a bit.
 */
#include "AddressCheck.h"

#include "AddressErrors.h"
#include "PluginStrings.h"
#include "RegisterMap.h"
#include "Vantil.h"

#include <cctype>
#include <cstdio>

namespace
{
bool IsLetter(char c)
{
    // The cast keeps bytes above 127 from reaching isalpha as negative values, for which its
    // behaviour is undefined.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

SAddressCheck Refused(int nError, unsigned nNumberMessage = 0)
{
    SAddressCheck result;
    result.nError = nError;
    result.nNumberMessage = nNumberMessage;
    return result;
}
} // namespace

SAddressCheck CheckAddress(const std::string& strText, bool bWordTag, const CVantil& vantil)
{
    // The address starts with its letters: a leading blank leaves no prefix.
    std::size_t nPos = 0;
    std::string strPrefix;
    while (nPos < strText.size() && IsLetter(strText[nPos]))
        strPrefix += static_cast<char>(std::toupper(static_cast<unsigned char>(strText[nPos++])));
    if (strPrefix != PluginText::kRegisterPrefix)
        return Refused(ADDRESS_ERR_TYPE);

    // The register number runs up to the bit separator; anything else in it is the parser's to
    // refuse, so that "R5x" is not taken for R5.
    const std::size_t nSlash = strText.find('/', nPos);
    const std::string strNumber =
        strText.substr(nPos, nSlash == std::string::npos ? std::string::npos : nSlash - nPos);
    std::uint32_t nRegister = 0;
    const int nNumberError =
        vantil.StringtoLongValue(strNumber, nRegister, VANTIL_UNSIGNED_DECIMAL);
    if (nNumberError != VANTIL_OK)
        return Refused(ADDRESS_ERR_ADDRESS, NumberErrorMessageId(nNumberError));
    const SRegisterRow* pRow = FindRegisterRow(nRegister);
    if (pRow == nullptr)
        return Refused(ADDRESS_ERR_ADDRESS);

    if (bWordTag && pRow->IsDiscrete())
        return Refused(ADDRESS_ERR_MISMATCH);
    // A discrete tag needs either a discrete register or a register whose single bits can be
    // addressed.
    if (!bWordTag && !pRow->IsDiscrete() && !pRow->bBitCapable)
        return Refused(ADDRESS_ERR_MISMATCH);

    unsigned nBit = BRELIX_DRAXO_NO_BIT;
    if (nSlash == std::string::npos)
    {
        // A discrete tag on a word register must name its bit.
        if (!bWordTag && pRow->bBitCapable)
            return Refused(ADDRESS_ERR_ADDRESS);
    }
    else
    {
        if (!pRow->bBitCapable)
            return Refused(ADDRESS_ERR_ADDRESS);
        const std::string strBit = strText.substr(nSlash + 1);
        // At most two digits are let through to the parser, so "R5/" and "R5/123" are both refused
        // here.
        if (strBit.empty() || strBit.size() > 2)
            return Refused(ADDRESS_ERR_BIT);
        std::uint16_t nParsedBit = 0;
        const int nBitError = vantil.StringtoValue(strBit, nParsedBit, VANTIL_UNSIGNED_DECIMAL);
        if (nBitError != VANTIL_OK)
            return Refused(ADDRESS_ERR_BIT, NumberErrorMessageId(nBitError));
        // Refused only after the bit was parsed, so a malformed bit on a word tag still gets the
        // parser's own message.
        if (bWordTag)
            return Refused(ADDRESS_ERR_BIT);
        nBit = nParsedBit;
    }

    if (nBit != BRELIX_DRAXO_NO_BIT && nBit >= pRow->BitLimit())
        return Refused(ADDRESS_ERR_BIT);
    // A discrete register is addressed as a whole, so its record carries no bit.
    if (pRow->IsDiscrete())
        nBit = BRELIX_DRAXO_NO_BIT;

    SAddressCheck result;
    // Registers count from 1 and offsets from 0: R300 gives 598, stored as 0x02 and 0x56. R32768
    // gives 65534, the last offset that fits the two bytes.
    const std::uint32_t nOffset = nRegister * 2 - 2;
    result.address.m_nDataKind = DataKindOf(pRow->nDataType);
    result.address.m_nSize = pRow->nSize;
    result.address.m_byOffset[0] = static_cast<std::uint8_t>(nOffset >> 8);
    result.address.m_byOffset[1] = static_cast<std::uint8_t>(nOffset);
    result.address.m_nBit = static_cast<std::uint8_t>(nBit);
    result.nAccess = pRow->nAccess;
    result.nDiscrete = (!bWordTag || pRow->IsDiscrete()) ? 1 : 0;
    return result;
}

int RebuildAddressText(const TagAddress& address, char (&szText)[BRELIX_DRAXO_ADDRESS_TEXT_SIZE])
{
    szText[0] = '\0';
    const unsigned nOffset =
        (static_cast<unsigned>(address.m_byOffset[0]) << 8) | address.m_byOffset[1];
    // The inverse of the offset made in CheckAddress: 598 gives 299 + 1 = 300. The shift drops the
    // lowest bit, so 599 also reads as R300.
    const unsigned nRegister = (nOffset >> 1) + 1;
    if (FindRegisterRow(nRegister) == nullptr)
        return ADDRESS_ERR_ADDRESS;
    // The widest text, R32768/255, fits; snprintf still bounds the write.
    if (address.m_nBit != BRELIX_DRAXO_NO_BIT)
        std::snprintf(szText, sizeof szText, "%s%u/%u", PluginText::kRegisterPrefix, nRegister,
                      static_cast<unsigned>(address.m_nBit));
    else
        std::snprintf(szText, sizeof szText, "%s%u", PluginText::kRegisterPrefix, nRegister);
    return ADDRESS_OK;
}
