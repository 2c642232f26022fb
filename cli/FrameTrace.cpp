/*
 * Formats one trace event of the serial link as a line of text: time stamp, direction, length,
 * decoded code, status and the raw bytes in hex. Line puts the parts together from the helpers
 * above it and keeps no state. The decoding checks lengths before it reads, because a received
 * frame may be cut short.
 */
#include "FrameTrace.h"

#include <cstdio>

namespace FrameTrace
{
namespace
{
// Frame offsets: start byte, length, address (2), code, data.
constexpr std::size_t CodeAt = 4;
// In a pass-through frame a complete inner frame starts here, with its own offsets counted from
// this byte.
constexpr std::size_t DataAt = 5;

// Values without a name here are shown as the device's own error number.
std::string StatusText(std::uint32_t status)
{
    switch (status)
    {
    case COMM_OK:
        return "ok";
    case COMM_CHECKSUM_ERROR:
        return "checksum wrong";
    case COMM_TIMEOUT:
        return "time-out";
    case COMM_WRONG_CODE:
        return "reply to another code";
    case COMM_REPLY_TOO_LONG:
        return "reply too long";
    case COMM_ECHO:
        return "own request echoed";
    case COMM_IO_ERROR:
        return "line or connection failed";
    case COMM_ABORTED:
        return "cancelled";
    default:
        return "device error " + std::to_string(status);
    }
}

// The number is shown even for a known code; an unknown one has no name in brackets.
std::string Code(std::uint8_t code)
{
    const std::string name = CodeName(code);
    return "code " + std::to_string(code) + (name.empty() ? "" : " (" + name + ")");
}

// The code of a frame, with what a pass-through frame carries and what an error reply answers.
std::string Decoded(const std::uint8_t* frame, std::size_t length)
{
    if (length <= CodeAt)
        return "too short to hold a code";
    const std::uint8_t code = frame[CodeAt];
    std::string text = Code(code);
    // A length above 9 leaves at least 5 bytes for the inner frame, just enough to reach its code.
    // Each nested call drops 5 bytes, so the recursion ends. An error reply needs 7 bytes, since
    // bytes 5 and 6 hold the refused code and the error number.
    if (code == MSG_PASS_THROUGH && length > DataAt + CodeAt)
        text += " carrying " + Decoded(frame + DataAt, length - DataAt);
    else if (code == 0 && length > DataAt + 1)
        text += " (error reply to " + Code(frame[DataAt]) + ": device error " +
                std::to_string(frame[DataAt + 1]) + ")";
    return text;
}

std::string Hex(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    char byte[4];
    for (std::size_t i = 0; i < length; ++i)
    {
        // A space, two digits and the terminator fill the four bytes exactly; the first byte gets
        // no space.
        std::snprintf(byte, sizeof byte, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += byte;
    }
    return text;
}
} // namespace

// Returns an empty string for an unknown code, which Code uses to leave the brackets out.
std::string CodeName(std::uint8_t code)
{
    switch (code)
    {
    case MSG_CLEAR_MEMORY:
        return "clear memory";
    case MSG_GET_INFO:
        return "get information";
    case MSG_LOAD_MEMORY:
        return "load memory";
    case MSG_WRITE_SYSATTR:
        return "write system attributes";
    case MSG_READ_SYSATTR:
        return "read system attributes";
    case MSG_WRITE_PROGRAM:
        return "write program block";
    case MSG_READ_PROGRAM:
        return "read program block";
    case MSG_EXECUTE_BOOT:
        return "start boot loader";
    case MSG_EXECUTE_EXEC:
        return "start firmware";
    case MSG_READ_IO_STATUS:
        return "read I/O status";
    case MSG_AUTO_ZERO:
        return "auto-zero";
    case MSG_PASS_THROUGH:
        return "pass-through to the unit behind the master";
    case MSG_FIRMWARE_DATA:
        return "firmware data";
    case MSG_REBOOT:
        return "reboot";
    default:
        return std::string();
    }
}

std::string Line(CSerialComm::ETraceEvent event, const std::uint8_t* frame, std::size_t length,
                 std::uint32_t status, double seconds)
{
    char stamp[32];
    // Three decimals give milliseconds: 1.5 becomes "+1.500s ".
    std::snprintf(stamp, sizeof stamp, "+%.3fs ", seconds);
    using EEvent = CSerialComm::ETraceEvent;
    // Returns before the frame is touched, so this event needs no valid frame pointer.
    if (event == EEvent::NoReply)
        return stamp + std::string("no reply: ") + StatusText(status);
    std::string text = stamp + std::string(event == EEvent::Sent ? "sent " : "received ") +
                       std::to_string(length) + " bytes, " + Decoded(frame, length);
    // The status is added to received frames only; a sent frame shows none.
    if (event == EEvent::Received)
        text += ", " + StatusText(status);
    return text + ": " + Hex(frame, length);
}
} // namespace FrameTrace
