// Vantil: the maker's small utility library that the Brelix_DRAXO plug-in takes its number parsing
// and its message box from. Hosts set one message handler; without one, messages go to stderr.
#pragma once

#include <cstdint>
#include <string>

#if defined(_WIN32) && defined(VANTIL_BUILD)
#define VANTIL_API __declspec(dllexport)
#elif defined(_WIN32)
#define VANTIL_API __declspec(dllimport)
#elif defined(VANTIL_BUILD)
#define VANTIL_API __attribute__((visibility("default")))
#else
#define VANTIL_API
#endif

// Data types understood by the parsers; only unsigned decimal text is needed so far.
inline constexpr int VANTIL_UNSIGNED_DECIMAL = 1;

// Parser results: 0 is success, 1 to 8 name what was wrong with the text.
inline constexpr int VANTIL_OK = 0;
inline constexpr int VANTIL_ERR_NOT_ENTERED = 1;
inline constexpr int VANTIL_ERR_NOT_SIGNED = 2;
inline constexpr int VANTIL_ERR_OUT_OF_RANGE = 3;
inline constexpr int VANTIL_ERR_NOT_BCD = 4;
inline constexpr int VANTIL_ERR_NOT_HEX = 5;
inline constexpr int VANTIL_ERR_NOT_OCTAL = 6;
inline constexpr int VANTIL_ERR_NOT_UNSIGNED = 7;
inline constexpr int VANTIL_ERR_EMPTY = 8;

// Message box styles handed to the host's handler.
inline constexpr unsigned VANTIL_ICON_NONE = 0x00;
inline constexpr unsigned VANTIL_ICON_ERROR = 0x10;

extern "C"
{
    // The host's message box: receives the text and the style (one of the VANTIL_ICON_ values).
    typedef void (*VantilMessageHandler)(void* pContext, const char* pszText, unsigned nStyle);

    // Installs the host's message box for every user of the library; nullptr restores stderr.
    VANTIL_API void VantilSetMessageHandler(VantilMessageHandler pfnHandler, void* pContext);
}

class VANTIL_API CVantil
{
public:
    CVantil();
    CVantil(const CVantil& other);
    CVantil& operator=(const CVantil& other);
    ~CVantil();

    void SetAppType(int nAppType);
    int GetAppType() const;

    // Parses a whole number of the given data type into 32 bits; returns 0 or an error code 1 to 8.
    // The value is written only on success.
    int StringtoLongValue(const std::string& strText, std::uint32_t& nValue, int nDataType) const;
    // The same for a 16-bit value.
    int StringtoValue(const std::string& strText, std::uint16_t& nValue, int nDataType) const;

    // Shows the text through the host's message box (stderr when the host set none).
    void VMessageBox(const std::string& strText, unsigned nStyle) const;

private:
    std::int32_t m_nAppType;
    std::int32_t m_nReserved;
};
