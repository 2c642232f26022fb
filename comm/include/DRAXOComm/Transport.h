#pragma once

#include "DRAXOComm/Export.h"
#include "DRAXOComm/WakeSignal.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// Line settings a serial transport applies; other transports ignore them.
struct SLineSettings
{
    std::uint32_t dwBaudRate = 38400;
    std::uint8_t byByteSize = 8;
    std::uint8_t byParity = 0;   // 0 none, 1 odd, 2 even
    std::uint8_t byStopBits = 0; // 0 one, 1 one and a half, 2 two
    bool bParityCheck = true;
};

enum class EPollResult
{
    Ready,    // bytes can be read (or the peer went away: BytesWaiting() then reports 0)
    TimedOut, // the deadline passed
    Woken,    // the wake signal was raised (an abort was asked)
    Failed,   // the line cannot be watched any more
};

// One way of moving bytes to and from a device. The link owns one for the open COM medium and
// makes one per exchange for TCP. Every wait ends at its deadline or as soon as the wake
// signal is raised, whichever is first.
class DRAXOCOMM_API CTransport
{
public:
    using Clock = std::chrono::steady_clock;

    virtual ~CTransport();

    // Returns 0, or a link status (36 missing device, 37 in use or not permitted, 35 network
    // failure, or an errno value; on Windows a system error number); LastErrno() keeps the reason.
    virtual std::uint32_t Open(Clock::time_point deadline) = 0;
    // Returns 0 or an errno value.
    virtual std::uint32_t Configure(const SLineSettings& settings) = 0;
    // Drops whatever is queued in both directions.
    virtual bool Purge() = 0;
    // Bytes that can be read without waiting, or -1 on failure.
    virtual long BytesWaiting() = 0;
    // Reads at most nMax bytes without waiting; returns the count or -1 on failure.
    virtual long Read(std::uint8_t* pBuf, std::size_t nMax) = 0;
    // Writes all bytes, waiting for room as needed until the deadline.
    virtual bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline) = 0;
    virtual EPollResult Poll(Clock::time_point deadline) = 0;
    virtual void Close() = 0;

    void SetWakeSignal(const CWakeSignal* pWake) { m_pWake = pWake; }
    int LastErrno() const { return m_nLastErrno; }
    const std::string& DevicePath() const { return m_strPath; }

protected:
    const CWakeSignal* m_pWake = nullptr;
    int m_nLastErrno = 0;
    std::string m_strPath;
};
