/*
 * Turns setting enumerations into the plain numbers and codes of a serial line, with a fixed
 * fallback in the baud, data, parity and stop conversions.
 */
#include "DRAXOComm/Settings.h"

std::uint32_t GetBaudRateFromBaudEnum(BAUD_ENUM_KVX eBaud)
{
    switch (eBaud)
    {
    case KVX_BAUD_300:
        return 300;
    case KVX_BAUD_600:
        return 600;
    case KVX_BAUD_1200:
        return 1200;
    case KVX_BAUD_2400:
        return 2400;
    case KVX_BAUD_4800:
        return 4800;
    case KVX_BAUD_19200:
        return 19200;
    case KVX_BAUD_38400:
        return 38400;
    default:
        // Any value without a case above gives 9600, so the result is never 0.
        return 9600;
    }
}

std::uint8_t GetDataBitsFromDataEnum(DATA_ENUM_KVX eData)
{
    return eData == KVX_DATA_7 ? 7 : 8;
}

std::uint8_t GetParityFromParityEnum(PARITY_ENUM_KVX eParity)
{
    switch (eParity)
    {
    case KVX_PARITY_NONE:
        return 0;
    case KVX_PARITY_ODD:
        return 1;
    default:
        return 2;
    }
}

std::uint8_t GetStopBitsFromStopEnum(STOP_ENUM_KVX eStop)
{
    // These are codes, not counts: 1 means one and a half stop bits, 0 means one.
    return eStop == KVX_STOP_1_5 ? 1 : 0;
}

std::uint8_t GetRequireCTSFromCTSEnum(REQUIRECTS_ENUM eCts)
{
    return static_cast<std::uint8_t>(eCts);
}
