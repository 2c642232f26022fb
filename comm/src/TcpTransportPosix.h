#pragma once

#include "FdTransport.h"

// One TCP connection to a device (or a master unit), made for a single exchange.
class CTcpTransport final : public CFdTransport
{
public:
    CTcpTransport(std::string strAddress, std::uint16_t wPort);
    ~CTcpTransport() override;

    // Connects, giving up after the deadline or when woken.
    std::uint32_t Open(Clock::time_point deadline) override;
    std::uint32_t Configure(const SLineSettings&) override { return 0; }
    bool Purge() override { return true; }
    void Close() override;

private:
    std::string m_strAddress;
    std::uint16_t m_wPort;
};
