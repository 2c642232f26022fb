#pragma once

#include <cstdint>

// Frame layout, message codes, transfer kinds and status codes of the DRAXO device link.

enum CHECKSUM_TYPE : std::int32_t
{
    CHECKSUM_NONE = 0,
    CHECKSUM_CRC16 = 1,
    CHECKSUM_XOR = 2,
    CHECKSUM_OR = 3,
    CHECKSUM_SUM = 4,
};

enum ENDPRODUCT : std::int32_t
{
    ENDPRODUCT_DIRECT = 3,
    // Every request travels wrapped in a pass-through frame to a master unit.
    ENDPRODUCT_THROUGH_MASTER = 4,
};

inline constexpr std::uint8_t FRAME_START = 0xAA;
inline constexpr std::uint8_t FRAME_FIRST = 0x01;
inline constexpr std::uint8_t FRAME_LAST = 0x02;
// Payload bytes one request frame carries at most.
inline constexpr std::uint32_t MAX_CHUNK = 240;
inline constexpr std::uint32_t SEND_BUF_SIZE = 255;
inline constexpr std::uint32_t REPLY_BUF_SIZE = 256;
// Reply time-outs are counted in ticks of this many milliseconds.
inline constexpr unsigned TICK_MS = 54;
inline constexpr std::uint16_t DEFAULT_GROUP_AND_UNIT = 0x1001;

// Message codes the program sends.
inline constexpr std::uint8_t MSG_CLEAR_MEMORY = 11;
inline constexpr std::uint8_t MSG_GET_INFO = 18;
inline constexpr std::uint8_t MSG_LOAD_MEMORY = 32;
inline constexpr std::uint8_t MSG_WRITE_SYSATTR = 33;
inline constexpr std::uint8_t MSG_READ_SYSATTR = 34;
inline constexpr std::uint8_t MSG_WRITE_PROGRAM = 35;
inline constexpr std::uint8_t MSG_READ_PROGRAM = 36;
inline constexpr std::uint8_t MSG_EXECUTE_BOOT = 62;
inline constexpr std::uint8_t MSG_EXECUTE_EXEC = 63;
inline constexpr std::uint8_t MSG_READ_IO_STATUS = 64;
inline constexpr std::uint8_t MSG_AUTO_ZERO = 66;
inline constexpr std::uint8_t MSG_PASS_THROUGH = 0x60;
inline constexpr std::uint8_t MSG_FIRMWARE_DATA = 0xBD;
inline constexpr std::uint8_t MSG_REBOOT = 0xBE;

// How a message code carries its data.
inline constexpr int KIND_PLAIN = 0;
inline constexpr int KIND_SEND = 1;
inline constexpr int KIND_RECEIVE = 2;
inline constexpr int KIND_EXCHANGE = 3;

// Results of a request. Values not listed are the device's own error numbers, or an errno value
// from opening or configuring a serial port.
inline constexpr std::uint32_t COMM_OK = 0;
inline constexpr std::uint32_t COMM_CHECKSUM_ERROR = 1;
inline constexpr std::uint32_t COMM_TIMEOUT = 2;
inline constexpr std::uint32_t COMM_WRONG_CODE = 3;
inline constexpr std::uint32_t COMM_REPLY_TOO_LONG = 8;
inline constexpr std::uint32_t COMM_ECHO = 18;
inline constexpr std::uint32_t COMM_START_ADDRESS_MISMATCH = 25;
inline constexpr std::uint32_t COMM_FILE_OPEN_FAILED = 26;
inline constexpr std::uint32_t COMM_BUSY = 27;
inline constexpr std::uint32_t COMM_BAD_MESSAGE_CODE = 28;
inline constexpr std::uint32_t COMM_IDLE = 29;
inline constexpr std::uint32_t COMM_NO_THREAD = 32;
inline constexpr std::uint32_t COMM_NO_DRIVER = 34;
inline constexpr std::uint32_t COMM_IO_ERROR = 35;
inline constexpr std::uint32_t COMM_PORT_OPEN_FAILED = 36;
inline constexpr std::uint32_t COMM_PORT_ACCESS_DENIED = 37;
inline constexpr std::uint32_t COMM_ABORTED = 212;
// A device error reply with the number 27 would read as "still running" for ever to everyone who
// waits for the end of a call; it is reported as this instead (a status without a text of its own).
inline constexpr std::uint32_t COMM_DEVICE_ERROR_27 = 0x100 | COMM_BUSY;

// Start addresses of the two upload variants.
inline constexpr std::uint32_t FIRMWARE_BASE = 0x20000;
inline constexpr std::uint32_t PLC_BASE = 0x210000;

// How one message code travels.
struct SMessageInfo
{
    std::uint8_t byCode;
    int nKind;
    std::uint8_t byAttempts;
    std::uint32_t dwTimeoutTicks;
    // Put into a pass-through frame when the device sits behind a master.
    bool bWrapped;
};
