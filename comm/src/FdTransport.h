#pragma once

#include "DRAXOComm/Transport.h"

// A transport over one non-blocking file descriptor: what a serial device and a TCP socket have
// in common. A socket is read with recv() and written with send(), so a closed peer raises no
// SIGPIPE.
class CFdTransport : public CTransport
{
public:
    long BytesWaiting() override;
    // What is waiting now: the count (0 when nothing), or -1 with the errno kept.
    long Read(std::uint8_t* pBuf, std::size_t nMax) override;
    // All bytes, waiting in poll() while the line is full; false on an error or the deadline.
    bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline) override;
    EPollResult Poll(Clock::time_point deadline) override;

protected:
    explicit CFdTransport(bool bSocket) : m_bSocket(bSocket) {}

    // Waits in poll() for the events on fd, for the wake signal, or for the deadline.
    // Returns Ready only when one of the asked events (or a hang-up) is reported.
    EPollResult WaitFd(int fd, short events, Clock::time_point deadline);

    int m_fd = -1;

private:
    bool m_bSocket;
};
