/*
 * Numbers the line settings as small choices and declares a converter for each, whose result the
 * link's setters can take. The enums are unscoped, so a choice turns silently into an integer.
 * Handing KVX_BAUD_9600 straight to SetBaudRate would compile and store 5 instead of a rate.
 */
#pragma once

#include "DRAXOComm/Export.h"

#include <cstdint>

// Enumerated line settings and their conversions into the values the link's members hold.

enum BAUD_ENUM_KVX : int
{
    KVX_BAUD_300 = 0,
    KVX_BAUD_600 = 1,
    KVX_BAUD_1200 = 2,
    KVX_BAUD_2400 = 3,
    KVX_BAUD_4800 = 4,
    KVX_BAUD_9600 = 5,
    KVX_BAUD_19200 = 6,
    KVX_BAUD_38400 = 7,
};

enum DATA_ENUM_KVX : int
{
    KVX_DATA_7 = 0,
    KVX_DATA_8 = 1,
};

enum PARITY_ENUM_KVX : int
{
    KVX_PARITY_NONE = 0,
    KVX_PARITY_ODD = 1,
    KVX_PARITY_EVEN = 2,
};

enum STOP_ENUM_KVX : int
{
    KVX_STOP_1 = 0,
    KVX_STOP_1_5 = 1,
};

enum REQUIRECTS_ENUM : int
{
    REQUIRECTS_NO = 0,
    REQUIRECTS_YES = 1,
};

DRAXOCOMM_API std::uint32_t GetBaudRateFromBaudEnum(BAUD_ENUM_KVX eBaud);
DRAXOCOMM_API std::uint8_t GetDataBitsFromDataEnum(DATA_ENUM_KVX eData);
DRAXOCOMM_API std::uint8_t GetParityFromParityEnum(PARITY_ENUM_KVX eParity);
DRAXOCOMM_API std::uint8_t GetStopBitsFromStopEnum(STOP_ENUM_KVX eStop);
DRAXOCOMM_API std::uint8_t GetRequireCTSFromCTSEnum(REQUIRECTS_ENUM eCts);
