// The DRAXO's register space as the HMI editor sees it: one table of register rows.
#pragma once

#include <cstdint>
#include <span>

// Register classes of column B.
inline constexpr std::uint8_t REGISTER_CLASS_DISCRETE = 1;
inline constexpr std::uint8_t REGISTER_CLASS_WORD = 4;

struct SRegisterRow
{
    const char* pszPrefix;
    std::uint32_t nLow;
    std::uint32_t nHigh;
    std::uint8_t nAccess; // handed to the host in TagInfo
    std::uint8_t nClass;  // REGISTER_CLASS_WORD or REGISTER_CLASS_DISCRETE
    bool bBitCapable;     // a bit number may follow the register
    std::uint8_t nDataType;
    std::uint8_t nSize;

    bool IsDiscrete() const { return nClass == REGISTER_CLASS_DISCRETE; }
    // Bits run below 32 on 32-bit rows and below 16 on all others.
    unsigned BitLimit() const { return nDataType == 6 || nDataType == 3 ? 32 : 16; }
};

// Every row, in search order.
std::span<const SRegisterRow> RegisterMap();

// The first row whose range holds the register, or nullptr.
const SRegisterRow* FindRegisterRow(std::uint32_t nRegister);

// The host's data kind for a row's data type code.
std::uint8_t DataKindOf(std::uint8_t nDataType);
