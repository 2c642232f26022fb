#pragma once

#include "DRAXOComm/SerialComm.h"

#include <cstdint>

// The outside Ethernet driver seen as a transport: the write hands the request to the driver,
// which returns with the whole reply (or with failure, which reads as a time-out).
class CDriverTransport final : public CTransport
{
public:
    explicit CDriverTransport(QVSendPacketWithRespFn pfnSend);

    std::uint32_t Open(Clock::time_point) override { return 0; }
    std::uint32_t Configure(const SLineSettings&) override { return 0; }
    bool Purge() override;
    long BytesWaiting() override;
    long Read(std::uint8_t* pBuf, std::size_t nMax) override;
    bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline) override;
    EPollResult Poll(Clock::time_point deadline) override;
    void Close() override {}

private:
    QVSendPacketWithRespFn m_pfnSend;
    std::uint8_t m_reply[REPLY_BUF_SIZE] = {};
    std::uint8_t m_scratch[1000] = {};
    std::size_t m_nReplyLen = 0;
    std::size_t m_nReadPos = 0;
};
