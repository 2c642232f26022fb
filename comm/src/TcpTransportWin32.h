#pragma once

#include "DRAXOComm/Transport.h"

// One TCP connection to a device (or a master unit), made for a single exchange, over Winsock.
// The socket is non-blocking; its network events and the wake signal end every wait.
class CTcpTransport final : public CTransport
{
public:
    CTcpTransport(std::string strAddress, std::uint16_t wPort);
    ~CTcpTransport() override;

    // Connects, giving up after the deadline or when woken.
    std::uint32_t Open(Clock::time_point deadline) override;
    std::uint32_t Configure(const SLineSettings&) override { return 0; }
    bool Purge() override { return true; }
    long BytesWaiting() override;
    long Read(std::uint8_t* pBuf, std::size_t nMax) override;
    bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline) override;
    EPollResult Poll(Clock::time_point deadline) override;
    void Close() override;

private:
    // Waits until the socket can be read (or has closed) or written, the wake signal or the
    // deadline.
    EPollResult Wait(bool bWrite, Clock::time_point deadline);

    std::string m_strAddress;
    std::uint16_t m_wPort;
    std::uintptr_t m_socket;
    void* m_hEvent = nullptr;
};
