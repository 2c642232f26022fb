// Stands in for the outside Ethernet driver: answers get-information, fails every other request.
#include "DRAXOComm/SerialComm.h"

#include <cstring>

namespace
{
// These live as long as the library stays loaded and add up over requests and links.
int g_calls = 0;
unsigned long g_lastTimeout = 0;
} // namespace

// C linkage keeps the name unmangled so that dlsym can find it, and the attribute exports it even
// in a build that hides symbols by default.
extern "C" __attribute__((visibility("default"))) int
QVSendPacketWithResp(const unsigned char* pRequest, unsigned char* pReply,
                     unsigned long dwTimeoutMs, unsigned char* pScratch)
{
    // Counted before the request type is examined, so failed attempts show up as well.
    ++g_calls;
    g_lastTimeout = dwTimeoutMs;
    // The caller must provide at least 1000 writable bytes here.
    std::memset(pScratch, 0, 1000);
    if (pRequest[4] != MSG_GET_INFO)
        return 0;
    // Echoes bytes 2 to 4 of the request so that the reply matches it, with one data byte, 'p'.
    const unsigned char frame[] = {0xAA, 0x07, pRequest[2], pRequest[3], pRequest[4], 'p'};
    std::memcpy(pReply, frame, sizeof frame);
    std::uint16_t sum = 0;
    // The checksum covers the five bytes at 1 to 5, without the leading 0xAA, and follows at 6 and
    // 7 with the low byte first.
    CSerialComm::CalculateChecksum(CHECKSUM_CRC16, pReply + 1, 5, &sum);
    pReply[6] = static_cast<unsigned char>(sum & 0xFF);
    pReply[7] = static_cast<unsigned char>(sum >> 8);
    return 1;
}

extern "C" __attribute__((visibility("default"))) int FakeDriverCalls()
{
    return g_calls;
}

extern "C" __attribute__((visibility("default"))) unsigned long FakeDriverLastTimeout()
{
    return g_lastTimeout;
}
