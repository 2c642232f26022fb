#pragma once

#include "DRAXOComm/Transport.h"

// A serial device on POSIX termios. Pseudo-terminals work too: the modem-line and low-latency
// requests they refuse are skipped.
class CSerialPort final : public CTransport
{
public:
    explicit CSerialPort(std::string strPath);
    ~CSerialPort() override;

    std::uint32_t Open(Clock::time_point deadline) override;
    std::uint32_t Configure(const SLineSettings& settings) override;
    bool Purge() override;
    long BytesWaiting() override;
    long Read(std::uint8_t* pBuf, std::size_t nMax) override;
    bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline) override;
    EPollResult Poll(Clock::time_point deadline) override;
    void Close() override;

private:
    int m_fd = -1;
};
