// The receiver and reply checks of CSerialComm on arbitrary device replies. A line double plays
// the input as what the device sends after each request, one segment per request written, in
// pieces of a chosen size; the request runs on the link's worker as the program runs it, direct
// or through a master, and must end with a final status, with every byte read landing inside the
// reply buffer and every byte copied out inside the caller's buffer.
//
// Input layout:
//   byte 0  bit 0 through a master, bits 1-3 checksum type (mod 5), bit 4 multi-frame,
//           bits 5-7 piece size (index into PIECES)
//   byte 1  message code (index into CODES)
//   byte 2  data length to send (times 4 for a multi-frame call)
//   byte 3  caller's reply buffer size; 0 gives no buffer
//   then segments: two bytes big-endian, the low 15 bits the count of reply bytes that follow;
//   with the top bit set the device hangs up after them. A request without a segment left meets
//   a silent device.
#include "DRAXOComm/CommDefs.h"
#include "DRAXOComm/SerialComm.h"
#include "DRAXOComm/Transport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr std::uint8_t CODES[] = {
    MSG_GET_INFO,
    MSG_READ_SYSATTR,
    MSG_READ_PROGRAM,
    MSG_READ_IO_STATUS,
    MSG_AUTO_ZERO,
    MSG_WRITE_PROGRAM,
    MSG_WRITE_SYSATTR,
    MSG_CLEAR_MEMORY,
    MSG_LOAD_MEMORY,
    MSG_EXECUTE_BOOT,
    MSG_EXECUTE_EXEC,
    MSG_FIRMWARE_DATA,
    MSG_REBOOT,
    1,
    4,
    8,
    9,
    12,
    13,
    5, // 5: unknown
};
constexpr std::size_t PIECES[] = {0, 1, 2, 3, 5, 7, 16, 64}; // 0: a segment arrives whole

void Check(bool bOk)
{
    if (!bOk)
        __builtin_trap();
}

class CReplayLine final : public CTransport
{
public:
    CReplayLine(const CSerialComm& comm, const std::uint8_t* pData, std::size_t nSize,
                std::size_t nPiece)
        : m_comm(comm), m_pData(pData), m_nSize(nSize), m_nPiece(nPiece)
    {
        m_strPath = "replay";
    }

    std::uint32_t Open(Clock::time_point) override { return 0; }
    std::uint32_t Configure(const SLineSettings&) override { return 0; }
    bool Purge() override
    {
        // A real line drops what came too late for the last request.
        DropSegment();
        return true;
    }
    long BytesWaiting() override { return static_cast<long>(m_nArrivedEnd - m_nPos); }
    long Read(std::uint8_t* pBuf, std::size_t nMax) override
    {
        // The receiver reads into the link's reply buffer or into a byte of its own, never past.
        const auto* pObj = reinterpret_cast<const std::uint8_t*>(&m_comm);
        if (pBuf >= pObj && pBuf < pObj + sizeof m_comm)
        {
            Check(pBuf >= m_comm.m_byReplyBuf);
            Check(pBuf + nMax <= m_comm.m_byReplyBuf + REPLY_BUF_SIZE);
        }
        const std::size_t n = std::min(nMax, m_nArrivedEnd - m_nPos);
        std::memcpy(pBuf, m_pData + m_nPos, n);
        m_nPos += n;
        return static_cast<long>(n);
    }
    bool Write(const std::uint8_t* pData, std::size_t nLen, Clock::time_point) override
    {
        // Only whole frames from the send buffer go out.
        Check(pData == m_comm.m_bySendBuf);
        Check(nLen >= 2 && nLen <= SEND_BUF_SIZE);
        Check(pData[0] == FRAME_START && static_cast<std::size_t>(pData[1]) + 1 == nLen);
        ++m_nWrites;
        // The device's reply to this request is the next segment.
        DropSegment();
        if (m_nSize - m_nPos >= 2)
        {
            const std::size_t head =
                static_cast<std::size_t>(m_pData[m_nPos] << 8) | m_pData[m_nPos + 1];
            m_nPos += 2;
            m_nArrivedEnd = m_nPos;
            m_nSegEnd = m_nPos + std::min(head & 0x7FFF, m_nSize - m_nPos);
            m_bHangUp = (head & 0x8000) != 0;
        }
        return true;
    }
    EPollResult Poll(Clock::time_point) override
    {
        if (m_nArrivedEnd > m_nPos)
            return EPollResult::Ready;
        if (m_nSegEnd > m_nArrivedEnd)
        {
            const std::size_t left = m_nSegEnd - m_nArrivedEnd;
            m_nArrivedEnd += m_nPiece ? std::min(m_nPiece, left) : left;
            return EPollResult::Ready;
        }
        // Nothing more comes: a hang-up reads as readable with no bytes, silence as the deadline
        // passing (the double does not sit the time out).
        return m_bHangUp ? EPollResult::Ready : EPollResult::TimedOut;
    }
    void Close() override {}

    unsigned Writes() const { return m_nWrites; }

private:
    const CSerialComm& m_comm;
    const std::uint8_t* m_pData;
    std::size_t m_nSize;
    std::size_t m_nPiece;
    void DropSegment()
    {
        m_nPos = std::max(m_nPos, m_nSegEnd);
        m_nArrivedEnd = m_nSegEnd = m_nPos;
        m_bHangUp = false;
    }

    std::size_t m_nPos = 0;        // next byte to read
    std::size_t m_nArrivedEnd = 0; // bytes before this have arrived
    std::size_t m_nSegEnd = 0;     // end of the reply to the last request
    bool m_bHangUp = false;
    unsigned m_nWrites = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const std::uint8_t byMode = data[0];
    const bool bThroughMaster = (byMode & 1) != 0;
    const auto eChecksum = static_cast<CHECKSUM_TYPE>(((byMode >> 1) & 7) % 5);
    const bool bMulti = (byMode & 0x10) != 0;
    const std::size_t nPiece = PIECES[byMode >> 5];
    const std::uint8_t byCode = CODES[data[1] % std::size(CODES)];
    const std::uint32_t dwDataLen = bMulti ? data[2] * 4u : data[2];
    const std::uint32_t dwReplyMax = data[3];

    CSerialComm comm;
    comm.SetTickMs(2);
    comm.SetCheckSum(eChecksum);
    comm.SetEndProduct(bThroughMaster ? ENDPRODUCT_THROUGH_MASTER : ENDPRODUCT_DIRECT);
    auto pLine = std::make_unique<CReplayLine>(comm, data + 4, size - 4, nPiece);
    const CReplayLine* pPlay = pLine.get();
    Check(comm.AttachPort(std::move(pLine)) == COMM_OK);

    std::vector<std::uint8_t> request(dwDataLen);
    for (std::size_t i = 0; i < request.size(); ++i)
        request[i] = static_cast<std::uint8_t>(i * 7 + 1);
    // Exactly the size the caller promises, so a copy beyond it is caught.
    std::unique_ptr<std::uint8_t[]> pReply(dwReplyMax ? new std::uint8_t[dwReplyMax] : nullptr);
    std::uint32_t dwReplyLen = 0;

    Check(comm.ProccessMsgCode(byCode, bMulti, request.empty() ? nullptr : request.data(),
                               dwDataLen, pReply.get(), dwReplyMax, &dwReplyLen) == COMM_OK);
    // No reply can keep the worker: the double never waits, so this is generous.
    Check(comm.WaitForCompletion(std::chrono::seconds(20)));
    const std::uint32_t st = comm.GetCommunicationStatusOfDll();
    Check(!comm.HasWorker());
    // A status that still reads "running" would keep every caller waiting for ever.
    Check(st != COMM_BUSY);
    Check(comm.GetCommunicationStatusOfDll() == st);
    if (dwReplyMax)
        Check(dwReplyLen <= dwReplyMax);
    Check(comm.GetAmountOfDataSent() <= dwDataLen);
    // A device error number may equal any library status, so only an unknown code says 28 for sure.
    if (!CSerialComm::LookupMessage(byCode))
        Check(st == COMM_BAD_MESSAGE_CODE && pPlay->Writes() == 0);
    return 0;
}
