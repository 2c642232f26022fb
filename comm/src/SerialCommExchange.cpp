#include "DRAXOComm/SerialComm.h"

#include "DriverTransport.h"
#include "ModuleSymbol.h"
#include "TcpTransport.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(3);

bool IsRetried(std::uint32_t st)
{
    return st == COMM_CHECKSUM_ERROR || st == COMM_TIMEOUT || st == COMM_ECHO ||
           st == COMM_IO_ERROR;
}
} // namespace

std::uint32_t CSerialComm::SendMyMessage(std::uint8_t byAttempts, std::uint32_t dwTimeoutTicks)
{
    std::uint32_t st = COMM_TIMEOUT;
    for (std::uint8_t i = 0; i < byAttempts && !m_bAbort; ++i)
    {
        if (m_nCommMode == 1)
            st = ProcessMessageEthernet(dwTimeoutTicks);
        else if (m_bSocketMode)
            st = ProcessMessageEthernet_KVXCI(dwTimeoutTicks);
        else
            st = ProcessMessage(dwTimeoutTicks);
        if (!IsRetried(st))
            break;
    }
    return m_bAbort ? COMM_ABORTED : st;
}

std::uint32_t CSerialComm::ProcessMessage(std::uint32_t dwTimeoutTicks)
{
    if (!m_hComPort)
        return COMM_IO_ERROR;
    return Exchange(*m_hComPort, dwTimeoutTicks);
}

std::uint32_t CSerialComm::ProcessMessageEthernet_KVXCI(std::uint32_t dwTimeoutTicks)
{
    m_bReplyComplete = false;
    m_dwStatus = COMM_OK;
    m_byRxState = 0;
    if (m_strIPAddress.empty())
        return COMM_IO_ERROR;
    CTcpTransport socket(m_strIPAddress, m_wIPPort);
    socket.SetWakeSignal(&m_abortSignal);
    const std::uint32_t st = socket.Open(CTransport::Clock::now() + CONNECT_TIMEOUT);
    if (st != COMM_OK)
    {
        RememberFailure(socket);
        return m_bAbort ? COMM_ABORTED : st;
    }
    // A stream may bring the reply in pieces; the same receiver as on the serial line joins them.
    const std::uint32_t result = Exchange(socket, dwTimeoutTicks);
    socket.Close();
    return result;
}

std::uint32_t CSerialComm::ProcessMessageEthernet(std::uint32_t dwTimeoutTicks)
{
    if (!m_hDriverLib)
        return COMM_NO_DRIVER;
    void* sym = FindModuleSymbol(m_hDriverLib, "QVSendPacketWithResp");
    // A library without the entry point is no usable driver.
    if (!sym)
        return COMM_NO_DRIVER;
    CDriverTransport driver(reinterpret_cast<QVSendPacketWithRespFn>(sym));
    return Exchange(driver, dwTimeoutTicks);
}

std::uint32_t CSerialComm::Exchange(CTransport& port, std::uint32_t dwTimeoutTicks)
{
    const auto deadline = CTransport::Clock::now() + TicksToMs(dwTimeoutTicks);
    m_byRxState = 0;
    m_bReplyComplete = false;
    m_dwStatus = COMM_OK;
    m_wRxCount = 0;
    if (m_bAbort)
        return COMM_ABORTED;
    if (!port.Purge())
    {
        RememberFailure(port);
        return COMM_IO_ERROR;
    }
    const std::size_t frameLen = static_cast<std::size_t>(m_bySendBuf[1]) + 1;
    if (!port.Write(m_bySendBuf, frameLen, deadline))
    {
        if (m_bAbort)
            return COMM_ABORTED;
        RememberFailure(port);
        if (m_pfnTrace)
            m_pfnTrace(ETraceEvent::NoReply, nullptr, 0, COMM_IO_ERROR);
        return COMM_IO_ERROR;
    }
    if (m_pfnTrace)
        m_pfnTrace(ETraceEvent::Sent, m_bySendBuf, frameLen, COMM_OK);
    // A frame for another code is a late reply to an earlier request (one cut short by a cancel,
    // perhaps in another process that had the line before): it is passed over and the wait goes
    // on for this request's own reply. Only a wait that ends without one reports the wrong code.
    bool bSawOtherCode = false;
    while (!m_bReplyComplete && m_dwStatus == COMM_OK && !m_bAbort)
    {
        switch (port.Poll(deadline))
        {
        case EPollResult::Ready:
            ProcessReply(port);
            if (m_bReplyComplete && m_pfnTrace)
                m_pfnTrace(ETraceEvent::Received, m_byReplyBuf, m_wRxCount, m_dwStatus);
            if (m_bReplyComplete && m_dwStatus == COMM_WRONG_CODE &&
                CTransport::Clock::now() < deadline)
            {
                bSawOtherCode = true;
                m_bReplyComplete = false;
                m_dwStatus = COMM_OK;
                m_byRxState = 0;
                m_wRxCount = 0;
            }
            // Bytes that were waiting at the deadline have had their look; a line that keeps
            // delivering must not keep the exchange alive beyond it.
            if (!m_bReplyComplete && m_dwStatus == COMM_OK && CTransport::Clock::now() >= deadline)
                m_dwStatus = COMM_TIMEOUT;
            break;
        case EPollResult::TimedOut:
            m_dwStatus = COMM_TIMEOUT;
            break;
        case EPollResult::Woken:
            break;
        case EPollResult::Failed:
            // The line's status cannot be read while waiting: counted as a time-out.
            RememberFailure(port);
            m_dwStatus = COMM_TIMEOUT;
            break;
        }
    }
    if (bSawOtherCode && m_dwStatus == COMM_TIMEOUT)
        m_dwStatus = COMM_WRONG_CODE;
    if (m_bAbort)
        m_dwStatus = COMM_ABORTED;
    if (!m_bReplyComplete && m_pfnTrace)
        m_pfnTrace(ETraceEvent::NoReply, nullptr, 0, m_dwStatus);
    return m_dwStatus;
}

void CSerialComm::ProcessReply(CTransport& port)
{
    long waiting = port.BytesWaiting();
    if (waiting < 0)
    {
        RememberFailure(port);
        m_dwStatus = COMM_IO_ERROR;
        return;
    }
    if (waiting == 0)
    {
        // Readable with nothing to read: the other end has gone.
        m_dwStatus = COMM_IO_ERROR;
        return;
    }
    while (waiting > 0 && !m_bReplyComplete)
    {
        if (m_byRxState == 0 || m_byRxState == 1)
        {
            std::uint8_t by = 0;
            const long n = port.Read(&by, 1);
            if (n < 0)
            {
                RememberFailure(port);
                m_dwStatus = COMM_IO_ERROR;
                return;
            }
            if (n == 0)
                return;
            --waiting;
            if (m_byRxState == 0)
            {
                if (by == FRAME_START)
                {
                    m_byReplyBuf[0] = by;
                    m_byRxState = 1;
                }
                continue;
            }
            m_byReplyBuf[1] = by;
            m_wRxCount = 2;
            m_byRxState = 2;
        }
        else
        {
            const std::size_t need = static_cast<std::size_t>(m_byReplyBuf[1]) + 1 - m_wRxCount;
            const long n =
                port.Read(m_byReplyBuf + m_wRxCount,
                          std::min<std::size_t>(need, static_cast<std::size_t>(waiting)));
            if (n < 0)
            {
                RememberFailure(port);
                m_dwStatus = COMM_IO_ERROR;
                return;
            }
            if (n == 0)
                return;
            waiting -= n;
            m_wRxCount = static_cast<std::uint16_t>(m_wRxCount + n);
        }
        if (m_byRxState == 2 && m_wRxCount > m_byReplyBuf[1])
        {
            m_byRxState = 0;
            m_bReplyComplete = true;
            m_dwStatus = VerifyReply(m_byReplyBuf[1]);
        }
    }
}
