#pragma once

#include "DRAXOComm/SerialComm.h"

#include <chrono>
#include <cstdint>

// Runs one request to its end the way the program does, sleeping between looks at the status.
inline std::uint32_t RunRequest(CSerialComm& comm, std::uint8_t byCode, bool bMulti = false,
                                const std::uint8_t* pData = nullptr, std::uint32_t dwLen = 0,
                                std::uint8_t* pReply = nullptr, std::uint32_t dwMax = 0,
                                std::uint32_t* pdwReplyLen = nullptr)
{
    if (const std::uint32_t st =
            comm.ProccessMsgCode(byCode, bMulti, pData, dwLen, pReply, dwMax, pdwReplyLen))
        return st;
    std::uint32_t st = COMM_BUSY;
    while ((st = comm.GetCommunicationStatusOfDll()) == COMM_BUSY)
        comm.WaitForCompletion(std::chrono::seconds(1));
    comm.m_dwCommErrorCode = COMM_IDLE;
    return st;
}
