#pragma once

#include <cstddef>
#include <cstdint>

namespace draxosim
{

// Message codes the device serves.
enum : std::uint8_t
{
    kMsgClearMemory = 11,
    kMsgGetInfo = 18,
    kMsgLoadMemory = 32,
    kMsgWriteSysAttr = 33,
    kMsgReadSysAttr = 34,
    kMsgWriteProgram = 35,
    kMsgReadProgram = 36,
    kMsgExecuteBoot = 62,
    kMsgExecuteExec = 63,
    kMsgReadIoStatus = 64,
    kMsgAutoZero = 66,
    kMsgFirmwareData = 189,
    kMsgReboot = 190,
};

// Error numbers of error replies; the host program has a text for each.
enum : std::uint8_t
{
    kErrStartLoadNotRequested = 4,
    kErrStartDumpNotRequested = 5,
    kErrInsufficientMemory = 6,
    kErrInvalidMessageNumber = 7, // also: a code this station does not serve, or out of sequence
    kErrInvalidMessageLength = 8,
    kErrEepromFailed = 10,
    kErrInvalidLoadFormat = 11,
    kErrNotDuringMotion = 20,
    kErrFunctionProtected = 21,
    kErrInvalidDataByte = 24,
};

// Flags of block headers.
constexpr std::uint8_t kFlagFirst = 0x01;
constexpr std::uint8_t kFlagLast = 0x02;

// Program bytes per program-read reply: the reply data (5 + 200 bytes) wrapped in its inner frame
// and again in a master's pass-through frame stays within one 255-byte frame (19 + 200 bytes).
constexpr std::size_t kReadBlockSize = 200;

constexpr std::uint16_t kSelectorFirst = 0x0000;
constexpr std::uint16_t kSelectorNext = 0xFFFF;

} // namespace draxosim
