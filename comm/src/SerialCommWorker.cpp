/*
 * Runs one request at a time on a worker thread and lets the caller poll or wait for its result.
 * ProccessMsgCode() stores the request in members and starts the thread; SendAndReceiveData()
 * builds the frames, sends them and gathers the replies. The result goes into m_dwCommErrorCode,
 * and m_bDone, guarded by m_mxDone, then tells that it is there. GetCommunicationStatusOfDll()
 * collects the finished thread.
 */
#include "DRAXOComm/SerialComm.h"

#include <algorithm>
#include <cstring>
#include <system_error>

std::uint32_t CSerialComm::ProccessMsgCode(std::uint8_t byCode, bool bMultiFrame,
                                           const std::uint8_t* pData, std::uint32_t dwDataLen,
                                           std::uint8_t* pReply, std::uint32_t dwReplyMax,
                                           std::uint32_t* pdwReplyLen)
{
    // A worker left uncollected would otherwise swallow this request; wait for it first.
    TerminateThread();
    m_byMsgCode = byCode;
    m_bMultiFrame = bMultiFrame;
    // Only the pointers are kept: the data, the reply buffer and the length variable must stay
    // valid until the request is done.
    m_pbyData = pData;
    m_dwDataLen = pData ? dwDataLen : 0;
    m_pbyReply = pReply;
    m_dwReplyMax = dwReplyMax;
    // Without a caller's variable the length goes to a member, so the worker can write it
    // unchecked.
    m_pdwReplyLen = pdwReplyLen ? pdwReplyLen : &m_dwReplyLenOwn;
    return StartThread();
}

std::uint32_t CSerialComm::StartThread()
{
    // Status and done flag are set before the thread exists; set later, they could wipe out the
    // result of a fast worker.
    m_dwCommErrorCode = COMM_BUSY;
    {
        std::lock_guard<std::mutex> lock(m_mxDone);
        m_bDone = false;
    }
    try
    {
        m_pWorker = std::make_unique<std::thread>([this] { CallCommunicationFunction(); });
    }
    catch (const std::system_error&)
    {
        std::lock_guard<std::mutex> lock(m_mxDone);
        // No worker will ever set the flag, so it is set here to keep WaitForCompletion() from
        // waiting in vain.
        m_bDone = true;
        m_pWorker.reset();
        return COMM_NO_THREAD;
    }
    return COMM_OK;
}

void CSerialComm::CallCommunicationFunction()
{
    // An unknown code is refused there too, after the caller's counts are reset.
    const std::uint32_t st = SendAndReceiveData();
    // The status is the worker's last word; the done flag only tells that it has been said.
    m_dwCommErrorCode = st;
    {
        std::lock_guard<std::mutex> lock(m_mxDone);
        m_bDone = true;
    }
    m_cvDone.notify_all();
    // Runs on the worker thread, after waiters have been told; a join therefore also waits for
    // this callback to return.
    if (m_pfnDone)
        m_pfnDone();
}

std::uint32_t CSerialComm::GetCommunicationStatusOfDll()
{
    if (m_pWorker)
    {
        {
            std::lock_guard<std::mutex> lock(m_mxDone);
            if (!m_bDone)
                return COMM_BUSY;
        }
        TerminateThread();
    }
    return m_dwCommErrorCode;
}

// Returns false when the time runs out first. The worker is not collected here.
bool CSerialComm::WaitForCompletion(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(m_mxDone);
    return m_cvDone.wait_for(lock, timeout, [this] { return m_bDone; });
}

// Ends nothing by force: it waits for the worker to finish. Called on the worker itself, as from
// the done callback, it detaches instead, because a thread cannot join itself.
void CSerialComm::TerminateThread()
{
    if (!m_pWorker)
        return;
    if (m_pWorker->joinable() && m_pWorker->get_id() != std::this_thread::get_id())
        m_pWorker->join();
    else if (m_pWorker->joinable())
        m_pWorker->detach();
    m_pWorker.reset();
}

void CSerialComm::AbortCommunication()
{
    // The flag goes up before the signal, so that an exchange woken by the signal finds it set.
    m_bAbort = true;
    m_abortSignal.Raise();
}

std::uint32_t CSerialComm::SendAndReceiveData()
{
    // Counts start afresh even for a call that is refused before anything goes out.
    m_dwAmountSent = 0;
    if (m_pdwReplyLen)
        *m_pdwReplyLen = 0;
    const SMessageInfo* info = LookupMessage(m_byMsgCode);
    if (!info)
        return COMM_BAD_MESSAGE_CODE;
    const std::uint8_t byCode = m_byMsgCode;
    const bool bMulti = m_bMultiFrame;
    m_nTransferKind = info->nKind;
    const int kind = info->nKind;
    const bool bCarriesData = kind == KIND_SEND || kind == KIND_EXCHANGE;
    const bool bWrap = m_eEndProduct == ENDPRODUCT_THROUGH_MASTER && info->bWrapped;
    // A wrapped frame carries a second header and checksum; its chunks shrink so that the outer
    // frame still fits the send buffer.
    std::uint32_t dwMaxChunk = MAX_CHUNK;
    if (bWrap)
    {
        // The overhead is five header bytes plus two for a checksum. A multi-frame send adds
        // sequence, flags and length, so with a checksum wrapping leaves SEND_BUF_SIZE - 14 - 3
        // bytes for data.
        const std::uint32_t dwFrameOverhead = m_eChecksumType == CHECKSUM_NONE ? 5 : 7;
        const std::uint32_t dwHeader = bMulti ? (kind == KIND_SEND ? 3 : 2) : 0;
        dwMaxChunk = std::min(MAX_CHUNK, SEND_BUF_SIZE - 2 * dwFrameOverhead - dwHeader);
    }
    // These calls end after their first frame, which cannot carry more than a chunk; sending part
    // of the data would lose the rest.
    const bool bOneFrame = !bMulti || kind == KIND_EXCHANGE || byCode == MSG_FIRMWARE_DATA;
    if (bOneFrame && bCarriesData && m_dwDataLen > dwMaxChunk)
        return COMM_REPLY_TOO_LONG;

    std::uint8_t bySeq = 0;
    std::uint8_t byFlags = FRAME_FIRST;
    if (byCode == MSG_FIRMWARE_DATA)
    {
        // Each firmware block is a request of its own, so its sequence number and flags carry over
        // between calls in members.
        bySeq = m_bySeq;
        byFlags = m_byFrameFlags;
    }
    std::uint32_t dwSent = 0;
    std::uint32_t dwTotal = 0;
    std::uint8_t* pOut = m_pbyReply;

    for (;;)
    {
        // The first frame has number 1; after 255 the byte wraps to 0.
        if (bMulti)
            bySeq = (byFlags & FRAME_FIRST) ? 1 : static_cast<std::uint8_t>(bySeq + 1);
        bool bLast = false;
        std::uint32_t dwChunk = 0;
        if (kind != KIND_PLAIN)
        {
            // Data of two and a half chunks takes three frames. An exact multiple ends with a full
            // frame, not an empty one, because a remainder equal to the chunk size already counts
            // as last.
            const std::uint32_t dwRemaining = m_dwDataLen - dwSent;
            if (dwRemaining > dwMaxChunk)
                dwChunk = dwMaxChunk;
            else
            {
                dwChunk = dwRemaining;
                if (bCarriesData)
                    bLast = true;
                // Firmware data is left out because UploadBlock() has already chosen its flags.
                if (bMulti && kind == KIND_SEND && byCode != MSG_FIRMWARE_DATA)
                    byFlags |= FRAME_LAST;
            }
        }
        if (kind == KIND_RECEIVE)
            dwChunk = 0;

        std::size_t idx = 5;
        if (bMulti)
        {
            m_bySendBuf[idx++] = bySeq;
            m_bySendBuf[idx++] = byFlags;
            if (kind == KIND_SEND)
                m_bySendBuf[idx++] = static_cast<std::uint8_t>(dwChunk);
        }
        if (bCarriesData && dwChunk > 0)
        {
            std::memcpy(m_bySendBuf + idx, m_pbyData + dwSent, dwChunk);
            dwSent += dwChunk;
            idx += dwChunk;
        }
        SetUpMessage(byCode, static_cast<std::uint8_t>(idx - 5));

        int effKind = kind;
        if (bWrap)
        {
            // The length byte does not count the start byte, hence the + 1. The finished frame
            // moves up five bytes to become the data of an outer frame, whose header then takes
            // its place.
            const std::size_t inner = static_cast<std::size_t>(m_bySendBuf[1]) + 1;
            std::memcpy(m_bySaveBuf, m_bySendBuf, inner);
            std::memmove(m_bySendBuf + 5, m_bySaveBuf, inner);
            SetUpMessage(MSG_PASS_THROUGH, static_cast<std::uint8_t>(inner));
            // The master's answer carries the device's reply as data, so it must be unpacked even
            // for a send.
            effKind = KIND_EXCHANGE;
        }

        std::uint32_t st = SendMyMessage(info->byAttempts, info->dwTimeoutTicks);
        byFlags = static_cast<std::uint8_t>(byFlags & ~FRAME_FIRST);
        if (kind == KIND_SEND)
            m_dwAmountSent += dwChunk;

        if (st == COMM_OK && effKind != KIND_SEND)
        {
            std::uint8_t* pData = nullptr;
            std::uint8_t byLen = 0;
            GetReplyData(&pData, &byLen);
            if (bWrap)
            {
                // The outer data is the device's own reply frame; only its data reaches the caller.
                std::uint8_t inner[REPLY_BUF_SIZE];
                std::memcpy(inner, pData, byLen);
                // The inner frame must begin with the start byte and lie wholly within the outer
                // data before its length is used.
                if (byLen < 2 || inner[0] != FRAME_START ||
                    static_cast<std::size_t>(inner[1]) + 1 > byLen)
                    return COMM_CHECKSUM_ERROR;
                // Put in the reply buffer, the inner frame can be verified and read like a direct
                // reply.
                std::memset(m_byReplyBuf, 0, sizeof m_byReplyBuf);
                std::memcpy(m_byReplyBuf, inner, byLen);
                if (const std::uint32_t stInner = VerifyReplyZORVE(m_byReplyBuf[1]))
                    return stInner;
                GetReplyData(&pData, &byLen);
            }
            // A relayed send is only verified, like a direct one.
            if (kind != KIND_SEND)
            {
                if (kind == KIND_RECEIVE || kind == KIND_EXCHANGE)
                    bLast = true;
                else if (bMulti && byLen >= 2 && (pData[1] & FRAME_LAST))
                    bLast = true;
                // A maximum of 0 means no limit. The check precedes the copy: with room for 100
                // and 90 stored, 20 more are refused and the 90 stay reported.
                if (m_dwReplyMax != 0 && dwTotal + byLen > m_dwReplyMax)
                    return COMM_REPLY_TOO_LONG;
                dwTotal += byLen;
                if (pOut)
                {
                    // The data is copied whole, so in a multi-frame read each frame's sequence and
                    // flags bytes are included.
                    std::memcpy(pOut, pData, byLen);
                    pOut += byLen;
                }
                *m_pdwReplyLen = dwTotal;
            }
        }

        if (!bMulti)
            return st;
        if (byCode == MSG_FIRMWARE_DATA)
        {
            // Kept for the next block, which continues the count unless its flags have
            // FRAME_FIRST.
            m_bySeq = bySeq;
            m_byFrameFlags = byFlags;
            return st;
        }
        if (bLast || st != COMM_OK)
            return st;
    }
}
