#pragma once

#include "DRAXOComm/Export.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Reads a Motorola S-record file into one image that starts at a fixed address and delivers it in
// blocks, with 0xFF in the holes between records.
class DRAXOCOMM_API CFirmwareFile
{
public:
    using MessageCallback = std::function<void(const std::string& strText)>;

    // bPlc reads "<path>.PLC" with its own start address. Failures go to pfnMessage (may be empty).
    CFirmwareFile(const std::string& strPath, std::uint16_t wBlockSize, bool bPlc,
                  const MessageCallback& pfnMessage = {});
    virtual ~CFirmwareFile();

    CFirmwareFile(const CFirmwareFile&) = delete;
    CFirmwareFile& operator=(const CFirmwareFile&) = delete;

    bool IsOpen() const { return m_bOpen; }
    bool IsBadStart() const { return m_bBadStart; }
    // The image length the first two data bytes announce.
    std::uint16_t GetImageLength() const { return m_wImageLength; }

    // The next block; flags hold FRAME_FIRST on the first and FRAME_LAST on the last block.
    const std::uint8_t* NextBlock(std::uint16_t* pwLength, std::uint8_t* pbyFlags,
                                  std::uint32_t* pdwPercent);

private:
    struct SRecord
    {
        std::uint32_t dwAddress = 0;
        std::vector<std::uint8_t> data;
    };

    // Reads up to the next data record; false at the end of the data.
    bool ReadRecord(SRecord& rec);
    bool EnsurePending();
    bool PlaceRecord();

    bool m_bOpen = false;
    bool m_bBadStart = false;
    std::ifstream m_file;
    bool m_bEnd = false;
    std::uint8_t m_byFlags = 0;
    std::uint16_t m_wBlockSize = 0;
    std::uint32_t m_dwDelivered = 0;
    std::uint16_t m_wImageLength = 0;
    std::uint16_t m_wFill = 0;
    std::vector<std::uint8_t> m_block;
    std::uint32_t m_dwNextAddress = 0;
    bool m_bPending = false;
    SRecord m_pending;
    std::size_t m_nPendingPos = 0; // bytes of the pending record already placed
};
