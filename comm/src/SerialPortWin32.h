#pragma once

#include "DRAXOComm/Transport.h"

// A COM port on Win32: opened for overlapped input and output, so that every wait also watches
// the wake signal and its deadline.
class CSerialPort final : public CTransport
{
public:
    explicit CSerialPort(std::string strPath);
    ~CSerialPort() override;

    // The device COM port n opens unless the user named another one: \\.\COMn (COM1 .. COM256).
    static std::string DeviceForPort(int nPort);

    std::uint32_t Open(Clock::time_point deadline) override;
    std::uint32_t Configure(const SLineSettings& settings) override;
    bool Purge() override;
    long BytesWaiting() override;
    long Read(std::uint8_t* pBuf, std::size_t nMax) override;
    bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point deadline) override;
    EPollResult Poll(Clock::time_point deadline) override;
    void Close() override;

private:
    // Waits for an overlapped operation on its event, the wake signal or the deadline; an
    // operation that has not finished is cancelled. 0 when it finished, else the reason.
    enum class EWait
    {
        Done,
        Woken,
        TimedOut,
        Failed
    };
    EWait Finish(void* pOverlapped, unsigned long& dwCount, Clock::time_point deadline);

    void* m_hPort = nullptr; // INVALID_HANDLE_VALUE is kept as null
    void* m_hReadEvent = nullptr;
    void* m_hWriteEvent = nullptr;
    void* m_hEventEvent = nullptr;
    bool m_bEventsWork = true;
};
