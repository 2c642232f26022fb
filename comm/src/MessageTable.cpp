/*
 * Holds the fixed rules for each message code the worker accepts: transfer kind, attempts, reply
 * time and whether the frame may be wrapped for a master. SendAndReceiveData() looks the code up
 * before anything is sent.
 */
#include "DRAXOComm/SerialComm.h"

namespace
{
// Waits are in ticks, here at 54 ms each: 55 * 54 = 2,970 ms. The limit applies to each attempt,
// so three unanswered ones take about 8,910 ms.
constexpr std::uint32_t SHORT_WAIT = 55;   // 2,970 ms
constexpr std::uint32_t MEDIUM_WAIT = 220; // 11,880 ms
constexpr std::uint32_t LONG_WAIT = 8000;  // 432,000 ms

constexpr SMessageInfo MESSAGES[] = {
    {1, KIND_SEND, 3, SHORT_WAIT, true},
    {2, KIND_SEND, 3, SHORT_WAIT, true},
    {3, KIND_SEND, 3, SHORT_WAIT, true},
    {4, KIND_PLAIN, 1, LONG_WAIT, true},
    {8, KIND_SEND, 3, MEDIUM_WAIT, true},
    {9, KIND_EXCHANGE, 3, SHORT_WAIT, true},
    {MSG_CLEAR_MEMORY, KIND_SEND, 3, SHORT_WAIT, true},
    {12, KIND_PLAIN, 3, SHORT_WAIT, true},
    {13, KIND_SEND, 3, SHORT_WAIT, true},
    {MSG_GET_INFO, KIND_PLAIN, 3, SHORT_WAIT, true},
    {MSG_LOAD_MEMORY, KIND_SEND, 3, SHORT_WAIT, true},
    {MSG_WRITE_SYSATTR, KIND_SEND, 3, SHORT_WAIT, true},
    {MSG_READ_SYSATTR, KIND_EXCHANGE, 3, SHORT_WAIT, true},
    {MSG_WRITE_PROGRAM, KIND_SEND, 3, SHORT_WAIT, true},
    {MSG_READ_PROGRAM, KIND_EXCHANGE, 3, SHORT_WAIT, true},
    // The boot loader and firmware switch talk to the unit on the line itself, never through a
    // master.
    {MSG_EXECUTE_BOOT, KIND_PLAIN, 3, SHORT_WAIT, false},
    {MSG_EXECUTE_EXEC, KIND_PLAIN, 3, SHORT_WAIT, false},
    {MSG_READ_IO_STATUS, KIND_RECEIVE, 3, SHORT_WAIT, true},
    {MSG_AUTO_ZERO, KIND_RECEIVE, 3, SHORT_WAIT, true},
    {MSG_FIRMWARE_DATA, KIND_SEND, 3, SHORT_WAIT, false},
    {MSG_REBOOT, KIND_PLAIN, 1, LONG_WAIT, true},
};
} // namespace

// Returns a pointer into the constant table, which the caller must not free, or null for an
// unlisted code, which SendAndReceiveData() refuses.
const SMessageInfo* CSerialComm::LookupMessage(std::uint8_t byCode)
{
    for (const SMessageInfo& info : MESSAGES)
    {
        if (info.byCode == byCode)
            return &info;
    }
    return nullptr;
}
