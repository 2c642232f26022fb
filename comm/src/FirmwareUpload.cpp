/*
 * Sends a firmware or PLC image to the unit, one acknowledged frame after another.
 * UploadDriverExecToPanel() takes blocks from CFirmwareFile, evens out their length for firmware
 * and cuts them to frame size. UploadBlock() hands each piece to the worker thread and keeps the
 * progress display and the idle callback going until the reply is in. Frame flags pass from the
 * file reader through m_byFrameFlags to the worker, so they must be set before each request
 * starts.
 */
#include "DRAXOComm/CommStrings.h"
#include "DRAXOComm/FirmwareFile.h"
#include "DRAXOComm/SerialComm.h"
#include "DRAXOComm/TextProgressCtrl.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

namespace
{
constexpr std::uint16_t UPLOAD_BLOCK = 240;
// An S-record file holds about eleven characters for every four image bytes.
constexpr double IMAGE_PER_FILE_BYTE = 0.36363636363636365;
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(10);

std::uint32_t EstimateImageSize(const std::string& strPath)
{
    struct stat st
    {
    };
    // An estimate of 0 makes the progress stay at 0 percent; it does not stop the upload.
    if (::stat(strPath.c_str(), &st) != 0)
        return 0;
    // A file of 11,000 characters is taken for about 4,000 image bytes.
    return static_cast<std::uint32_t>(static_cast<double>(st.st_size) * IMAGE_PER_FILE_BYTE);
}

std::string PercentText(std::uint32_t dwPercent)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, DRAXOCommText::PERCENT_FORMAT, dwPercent);
    return buf;
}
} // namespace

std::uint32_t CSerialComm::UploadBlock(const std::uint8_t* pData, std::uint32_t dwLen,
                                       std::uint8_t byFlags, CTextProgressCtrl* pProgress,
                                       std::uint32_t dwSentBefore, std::uint32_t dwEstimate,
                                       bool bPlc, std::uint32_t dwPlcPercent)
{
    // The worker reads the flags from this member, so it is set before the thread starts.
    m_byFrameFlags = byFlags;
    if (const std::uint32_t st =
            ProccessMsgCode(MSG_FIRMWARE_DATA, true, pData, dwLen, nullptr, 0, nullptr))
        return st;
    const std::uint32_t dwSent = dwSentBefore + dwLen;
    // The worker reads pData in place. Staying here until it has finished keeps the caller's
    // buffer alive and unchanged for that time.
    while (GetCommunicationStatusOfDll() == COMM_BUSY)
    {
        std::uint32_t dwPercent = dwPlcPercent;
        if (!bPlc)
            dwPercent = dwEstimate ? static_cast<std::uint32_t>(static_cast<std::uint64_t>(dwSent) *
                                                                100 / dwEstimate)
                                   : 0;
        if (pProgress)
        {
            // The estimate can be lower than the real size, so the bar is held at 100.
            pProgress->SetPos(static_cast<int>(std::min<std::uint32_t>(dwPercent, 100)));
            pProgress->SetWindowText(PercentText(dwPercent));
        }
        if (m_pfnIdle)
            m_pfnIdle();
        WaitForCompletion(POLL_INTERVAL);
    }
    TerminateThread();
    // A failed exchange is reported as COMM_FILE_OPEN_FAILED whatever its cause; only a failure to
    // start the worker is passed on as it is.
    const std::uint32_t st = m_dwCommErrorCode;
    m_dwCommErrorCode = COMM_IDLE;
    return st == COMM_OK ? COMM_OK : COMM_FILE_OPEN_FAILED;
}

std::uint32_t CSerialComm::UploadDriverExecToPanel(const std::string& strPath,
                                                   CTextProgressCtrl* pProgress, bool bPlc)
{
    const std::uint32_t dwEstimate = bPlc ? 0 : EstimateImageSize(strPath);
    CFirmwareFile file(strPath, UPLOAD_BLOCK, bPlc, m_pfnMessage);
    // Both checks must come before the loop: for an unusable file NextBlock() gives an empty last
    // block, which would go out as a frame.
    if (file.IsBadStart())
        return COMM_START_ADDRESS_MISMATCH;
    if (!file.IsOpen())
        return COMM_FILE_OPEN_FAILED;
    if (pProgress)
    {
        pProgress->SetRange(0, 100);
        pProgress->SetPos(0);
    }
    std::vector<std::uint8_t> out;
    // Room for a full block, a held byte and a pad byte.
    out.reserve(UPLOAD_BLOCK + 2);
    bool bHeld = false;
    std::uint8_t byHeld = 0;
    std::uint32_t dwSent = 0;
    for (;;)
    {
        std::uint16_t wLen = 0;
        std::uint8_t byFlags = 0;
        std::uint32_t dwPercent = 0;
        const std::uint8_t* pBlock = file.NextBlock(&wLen, &byFlags, &dwPercent);
        out.clear();
        if (bHeld)
            out.push_back(byHeld);
        out.insert(out.end(), pBlock, pBlock + wLen);
        bHeld = false;
        const bool bLast = (byFlags & FRAME_LAST) != 0;
        if (!bPlc && out.size() % 2 != 0)
        {
            // The boot loader takes words: an odd byte waits for the next block, and the image's
            // very last byte is padded with 0xFF instead of being left behind.
            if (bLast)
                out.push_back(0xFF);
            else
            {
                // A block of 239 bytes sends 238 and holds one; a following block of 240 makes
                // 241, so 240 go out and one is held again.
                byHeld = out.back();
                bHeld = true;
                out.pop_back();
            }
        }
        // A held byte, a full block and the pad may exceed one frame: the excess goes in one more.
        std::size_t pos = 0;
        // The body runs at least once, so an empty last block still carries FRAME_LAST to the
        // unit.
        do
        {
            const std::size_t n = std::min<std::size_t>(out.size() - pos, MAX_CHUNK);
            const bool bFinalPiece = pos + n == out.size();
            // When a block is split, only its first piece may keep FRAME_FIRST and only its final
            // piece FRAME_LAST.
            std::uint8_t byPieceFlags = byFlags;
            if (pos > 0)
                byPieceFlags = static_cast<std::uint8_t>(byPieceFlags & ~FRAME_FIRST);
            if (!bFinalPiece)
                byPieceFlags = static_cast<std::uint8_t>(byPieceFlags & ~FRAME_LAST);
            if (const std::uint32_t st =
                    UploadBlock(out.data() + pos, static_cast<std::uint32_t>(n), byPieceFlags,
                                pProgress, dwSent, dwEstimate, bPlc, dwPercent))
                return st;
            dwSent += static_cast<std::uint32_t>(n);
            pos += n;
        } while (pos < out.size());
        if (bLast)
            return COMM_OK;
    }
}
