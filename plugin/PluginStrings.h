// Every text the plug-in shows or hands to the host. The numbered messages form the string table
// that the resource library Brelix_DRAXO_Res carries as well and may replace.
#pragma once

namespace PluginText
{
// Identity texts.
inline constexpr const char* kManufacturer = "Brelix";
inline constexpr const char* kModel = "DRAXO";
inline constexpr const char* kThirdText = "";
inline constexpr const char* kRevision = " - Rev A";
inline constexpr const char* kDriverBaseName = "Brelix_DRAXO";
inline constexpr const char* kHelpFile = "ZORVE.hlp";
inline constexpr const char* kHelpFileX = "ZORVE_X.hlp";

// File names of the plug-in and its resource library on this platform.
#if defined(_WIN32)
inline constexpr const char* kPluginFile = "Brelix_DRAXO.dll";
inline constexpr const char* kResourceFile = "Brelix_DRAXO_Res.dll";
#else
inline constexpr const char* kPluginFile = "Brelix_DRAXO.so";
inline constexpr const char* kResourceFile = "Brelix_DRAXO_Res.so";
#endif

// Shown when a resource library cannot be taken; these never come from a resource library.
inline constexpr const char* kCannotLoadOwn = "Unable to load Brelix_DRAXO.dll";
inline constexpr const char* kCannotLoadRes = "Unable to load ZORVE_Res.dll";

// The prefix of every register address.
inline constexpr const char* kRegisterPrefix = "R";
} // namespace PluginText

// Message ids of the string table.
enum PluginMessageId : unsigned
{
    IDS_INVALID_UNIT = 1,
    IDS_INVALID_ADDRESS_TYPE = 2,
    IDS_INVALID_ADDRESS = 3,
    IDS_INVALID_BIT = 4,
    IDS_NOT_EVEN_ALIGNED = 5,
    IDS_NOT_ODD_ALIGNED = 6,
    IDS_TYPE_MISMATCH = 7,
    IDS_NUMBER_NOT_ENTERED = 14,
    IDS_NUMBER_NOT_SIGNED = 15,
    IDS_NUMBER_OUT_OF_RANGE = 16,
    IDS_NUMBER_NOT_BCD = 17,
    IDS_NUMBER_NOT_HEX = 18,
    IDS_NUMBER_NOT_OCTAL = 19,
    IDS_NUMBER_NOT_UNSIGNED = 20,
    IDS_NUMBER_EMPTY = 21,
    IDS_NO_COMM_PARAMETERS = 22,
};

struct SPluginString
{
    unsigned nId;
    const char* pszText;
};

inline constexpr SPluginString kPluginStrings[] = {
    {IDS_INVALID_UNIT, "Error T02_1:  Invalid Unit Number."},
    {IDS_INVALID_ADDRESS_TYPE, "Error T02_2:  Invalid Address Type."},
    {IDS_INVALID_ADDRESS, "Error T02_3:  Invalid Address."},
    {IDS_INVALID_BIT, "Error T02_4:  Invalid Bit Number."},
    {IDS_NOT_EVEN_ALIGNED, "Error T02_5:  Address is not Word Aligned (Even address is required)."},
    {IDS_NOT_ODD_ALIGNED, "Error T02_6:  Address is not Word Aligned (Odd address is required)."},
    {IDS_TYPE_MISMATCH,
     "Error T02_7:  Address type does not match Tag data type, or the address is invalid."},
    {IDS_NUMBER_NOT_ENTERED, "Number is not entered."},
    {IDS_NUMBER_NOT_SIGNED, "The number is not a signed value."},
    {IDS_NUMBER_OUT_OF_RANGE, "The number is out of range."},
    {IDS_NUMBER_NOT_BCD, "The number is not a BCD value."},
    {IDS_NUMBER_NOT_HEX, "The number is not a hex value."},
    {IDS_NUMBER_NOT_OCTAL, "The number is not an octal value."},
    {IDS_NUMBER_NOT_UNSIGNED, "The number is not an unsigned value."},
    {IDS_NUMBER_EMPTY, "The number is an empty string"},
    {IDS_NO_COMM_PARAMETERS, "ZORVE does not require PLC communication parameters."},
};

// The built-in text of a message id, or nullptr for an unknown id.
constexpr const char* FindPluginString(unsigned nId)
{
    for (const SPluginString& entry : kPluginStrings)
    {
        if (entry.nId == nId)
            return entry.pszText;
    }
    return nullptr;
}

// The entry point a resource library exports to hand out its texts (nullptr for an id it lacks).
inline constexpr const char* kResourceStringEntry = "BrelixDraxoResString";
typedef const char* (*PFN_ResourceString)(unsigned nId);
