/*
 * Turns unsigned decimal text into 16-bit or 32-bit numbers, with a code for what was wrong, and
 * shows messages through one handler or on stderr. Both public parsers check the data type, run
 * ParseUnsigned with the limit of their width and narrow the result only on VANTIL_OK. The handler
 * and its context sit in g_sink, which all CVantil objects share; the objects' own fields affect
 * neither parsing nor messages.
 */
#include "Vantil.h"

#include <cstdio>
#include <limits>

namespace
{
struct SMessageSink
{
    VantilMessageHandler pfnHandler = nullptr;
    void* pContext = nullptr;
};

SMessageSink g_sink;

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Unsigned decimal text, blanks around it allowed, up to nMax.
int ParseUnsigned(const std::string& strText, std::uint64_t nMax, std::uint64_t& nValue)
{
    // Text of length zero gives NOT_ENTERED, while text of blanks alone is trimmed to nothing and
    // gives EMPTY below.
    if (strText.empty())
        return VANTIL_ERR_NOT_ENTERED;
    std::size_t nBegin = 0;
    std::size_t nEnd = strText.size();
    while (nBegin < nEnd && IsBlank(strText[nBegin]))
        ++nBegin;
    while (nEnd > nBegin && IsBlank(strText[nEnd - 1]))
        --nEnd;
    if (nBegin == nEnd)
        return VANTIL_ERR_EMPTY;

    std::uint64_t nResult = 0;
    bool bTooLarge = false;
    for (std::size_t i = nBegin; i < nEnd; ++i)
    {
        const char c = strText[i];
        // Signs and inner blanks fail here too, so "-5", "+5" and "1 2" are all NOT_UNSIGNED.
        if (c < '0' || c > '9')
            return VANTIL_ERR_NOT_UNSIGNED;
        // Keep reading after an overflow so that a non-digit further on still wins.
        if (!bTooLarge)
        {
            nResult = nResult * 10 + static_cast<std::uint64_t>(c - '0');
            // Testing after each digit keeps nResult far below the 64-bit limit for the 16-bit and
            // 32-bit maxima passed in. With nMax 65535, "70000" reaches 7000, then 70000 sets the
            // flag and the adding stops.
            bTooLarge = nResult > nMax;
        }
    }
    if (bTooLarge)
        return VANTIL_ERR_OUT_OF_RANGE;
    nValue = nResult;
    return VANTIL_OK;
}
} // namespace

extern "C" void VantilSetMessageHandler(VantilMessageHandler pfnHandler, void* pContext)
{
    g_sink.pfnHandler = pfnHandler;
    g_sink.pContext = pContext;
}

CVantil::CVantil() : m_nAppType(0), m_nReserved(0) {}

CVantil::CVantil(const CVantil& other)
    : m_nAppType(other.m_nAppType), m_nReserved(other.m_nReserved)
{
}

CVantil& CVantil::operator=(const CVantil& other)
{
    m_nAppType = other.m_nAppType;
    m_nReserved = other.m_nReserved;
    return *this;
}

CVantil::~CVantil() = default;

void CVantil::SetAppType(int nAppType)
{
    m_nAppType = nAppType;
}

int CVantil::GetAppType() const
{
    return m_nAppType;
}

int CVantil::StringtoLongValue(const std::string& strText, std::uint32_t& nValue,
                               int nDataType) const
{
    // Another data type gives the same code as a non-digit and leaves nValue untouched.
    if (nDataType != VANTIL_UNSIGNED_DECIMAL)
        return VANTIL_ERR_NOT_UNSIGNED;
    std::uint64_t nParsed = 0;
    const int nResult = ParseUnsigned(strText, std::numeric_limits<std::uint32_t>::max(), nParsed);
    if (nResult == VANTIL_OK)
        nValue = static_cast<std::uint32_t>(nParsed);
    return nResult;
}

int CVantil::StringtoValue(const std::string& strText, std::uint16_t& nValue, int nDataType) const
{
    if (nDataType != VANTIL_UNSIGNED_DECIMAL)
        return VANTIL_ERR_NOT_UNSIGNED;
    std::uint64_t nParsed = 0;
    const int nResult = ParseUnsigned(strText, std::numeric_limits<std::uint16_t>::max(), nParsed);
    if (nResult == VANTIL_OK)
        nValue = static_cast<std::uint16_t>(nParsed);
    return nResult;
}

void CVantil::VMessageBox(const std::string& strText, unsigned nStyle) const
{
    if (g_sink.pfnHandler != nullptr)
    {
        g_sink.pfnHandler(g_sink.pContext, strText.c_str(), nStyle);
        return;
    }
    std::fprintf(stderr, "%s\n", strText.c_str());
}
