#pragma once

#include "FdTransport.h"

// A serial device on POSIX termios. Pseudo-terminals work too: the modem-line and low-latency
// requests they refuse are skipped.
class CSerialPort final : public CFdTransport
{
public:
    explicit CSerialPort(std::string strPath);
    ~CSerialPort() override;

    // The device COM port n opens unless the user named another one: /dev/ttyS<n-1>.
    static std::string DeviceForPort(int nPort);

    std::uint32_t Open(Clock::time_point deadline) override;
    std::uint32_t Configure(const SLineSettings& settings) override;
    bool Purge() override;
    void Close() override;
};
