#include "DRAXOComm/SerialComm.h"

#include <cstring>

CSerialComm::CSerialComm()
{
    SetDefault();
}

CSerialComm::~CSerialComm()
{
    // Nobody is left to collect a running request: end its waits rather than sit them out.
    if (m_pWorker)
        AbortCommunication();
    TerminateThread();
    CloseComPort();
}

void CSerialComm::SetDefault()
{
    m_bySeq = 1;
    m_byFrameFlags = 1;
    m_nPlcNum = 1;
    m_wAlarmHistCount = 0;
    m_dwBaudRate = 38400;
    m_byByteSize = 8;
    m_dwFBinary = 1;
    m_dwFParity = 1;
    m_byParity = 0;
    m_byStopBits = 0;
    m_hDriverLib = nullptr;
    m_bMultiFrame = false;
    m_nTransferKind = KIND_PLAIN;
    m_dwCommErrorCode = COMM_IDLE;
    m_wGroupAndUnit = DEFAULT_GROUP_AND_UNIT;
    m_nComPort = 1;
    m_eChecksumType = CHECKSUM_CRC16;
    m_nCommMode = 0;
    m_dwAmountSent = 0;
    m_bSocketMode = false;
    m_bAbort = false;
    m_abortSignal.Clear();
}

void CSerialComm::SetCommModeToCOM()
{
    m_nCommMode = 0;
}

bool CSerialComm::SetCommModeToEthernet(void* hDriverLib)
{
    if (!hDriverLib)
        return false;
    m_hDriverLib = hDriverLib;
    m_nCommMode = 1;
    return true;
}

bool CSerialComm::SetUpMessage(std::uint8_t byCode, std::uint8_t byDataLen)
{
    // Header (5 bytes) + data + checksum must stay inside the send buffer; a caller of this public
    // call could otherwise make it write past the end.
    const std::size_t tail = m_eChecksumType == CHECKSUM_NONE ? 0 : 2;
    if (5u + byDataLen + tail > SEND_BUF_SIZE)
        return false;
    m_bySendBuf[0] = FRAME_START;
    m_bySendBuf[4] = byCode;
    if (m_eEndProduct == ENDPRODUCT_THROUGH_MASTER && byCode != MSG_PASS_THROUGH)
    {
        // The inner frame is addressed to the master's own port, always group 1 unit 1.
        m_bySendBuf[2] = 0x10;
        m_bySendBuf[3] = 0x01;
    }
    else
    {
        m_bySendBuf[2] = static_cast<std::uint8_t>(m_wGroupAndUnit >> 8);
        m_bySendBuf[3] = static_cast<std::uint8_t>(m_wGroupAndUnit & 0xFF);
    }
    if (m_eChecksumType == CHECKSUM_NONE)
    {
        m_bySendBuf[1] = static_cast<std::uint8_t>(byDataLen + 4);
        return true;
    }
    m_bySendBuf[1] = static_cast<std::uint8_t>(byDataLen + 6);
    std::uint16_t sum = 0;
    CalculateChecksum(m_eChecksumType, m_bySendBuf + 1, static_cast<std::uint16_t>(byDataLen + 4),
                      &sum);
    m_bySendBuf[5 + byDataLen] = static_cast<std::uint8_t>(sum & 0xFF);
    m_bySendBuf[6 + byDataLen] = static_cast<std::uint8_t>(sum >> 8);
    return true;
}

namespace
{
// Shortest length byte a frame of this checksum type can carry.
std::uint8_t MinimumLength(CHECKSUM_TYPE e)
{
    return e == CHECKSUM_NONE ? 4 : 6;
}

std::uint8_t DataLength(std::uint8_t byLen, CHECKSUM_TYPE e)
{
    return static_cast<std::uint8_t>(byLen - MinimumLength(e));
}

std::uint32_t CheckFrame(const std::uint8_t* pFrame, std::uint8_t byLen, CHECKSUM_TYPE eType)
{
    // A length too short for the header cannot be a frame; a checksum over it would run wild.
    if (byLen < MinimumLength(eType))
        return COMM_CHECKSUM_ERROR;
    if (eType == CHECKSUM_NONE)
        return COMM_OK;
    std::uint16_t sum = 0;
    CSerialComm::CalculateChecksum(eType, pFrame + 1, static_cast<std::uint16_t>(byLen - 2), &sum);
    if (pFrame[byLen - 1] != (sum & 0xFF) || pFrame[byLen] != (sum >> 8))
        return COMM_CHECKSUM_ERROR;
    return COMM_OK;
}

// The device's error number as a call's result; the one that equals the running status is moved
// out of its way.
std::uint32_t DeviceError(std::uint8_t byNumber)
{
    return byNumber == COMM_BUSY ? COMM_DEVICE_ERROR_27 : byNumber;
}
} // namespace

std::uint32_t CSerialComm::VerifyReply(std::uint8_t byLen)
{
    if (const std::uint32_t st = CheckFrame(m_byReplyBuf, byLen, m_eChecksumType))
        return st;
    const std::size_t n = std::min<std::size_t>(m_wRxCount, sizeof m_bySendBuf);
    if (n > 0 && std::memcmp(m_byReplyBuf, m_bySendBuf, n) == 0)
        return COMM_ECHO;
    const std::uint8_t byRequest = m_bySendBuf[4];
    if (m_byReplyBuf[4] != 0)
        return m_byReplyBuf[4] == byRequest ? COMM_OK : COMM_WRONG_CODE;
    // An error reply carries the request's code and the error number; without both it is none.
    if (DataLength(byLen, m_eChecksumType) < 2)
        return COMM_WRONG_CODE;
    if (m_byReplyBuf[5] == byRequest)
        return DeviceError(m_byReplyBuf[6]);
    return COMM_WRONG_CODE;
}

std::uint32_t CSerialComm::VerifyReplyZORVE(std::uint8_t byLen)
{
    if (const std::uint32_t st = CheckFrame(m_byReplyBuf, byLen, m_eChecksumType))
        return st;
    if (m_byReplyBuf[4] != 0)
        return COMM_OK;
    if (DataLength(byLen, m_eChecksumType) < 2)
        return COMM_WRONG_CODE;
    return DeviceError(m_byReplyBuf[6]);
}

void CSerialComm::GetReplyData(std::uint8_t** ppData, std::uint8_t* pbyLen)
{
    *ppData = m_byReplyBuf + 5;
    const std::uint8_t byLen = m_byReplyBuf[1];
    *pbyLen = static_cast<std::uint8_t>(byLen - (m_eChecksumType == CHECKSUM_NONE ? 4 : 6));
}

void CSerialComm::Message(const std::string& strText) const
{
    if (m_pfnMessage)
        m_pfnMessage(strText);
}

std::chrono::milliseconds CSerialComm::TicksToMs(std::uint32_t dwTicks) const
{
    return std::chrono::milliseconds(static_cast<std::int64_t>(dwTicks) * m_nTickMs);
}
