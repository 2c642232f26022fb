#pragma once

#include "DRAXOComm/CommDefs.h"
#include "DRAXOComm/Export.h"
#include "DRAXOComm/Transport.h"
#include "DRAXOComm/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class CTextProgressCtrl;

// The outside Ethernet driver's entry point "QVSendPacketWithResp": sends the request frame (its
// length byte at index 1), waits up to the time-out for a reply and, when it returns nonzero, has
// put one whole reply frame into the reply buffer (256 bytes) from index 0. The scratch area holds
// 1000 bytes.
extern "C" using QVSendPacketWithRespFn =
    int(*)(const unsigned char* pRequest, unsigned char* pReply, unsigned long dwTimeoutMs,
           unsigned char* pScratch);

// The link to one DRAXO: builds request frames, moves them over a serial port, a TCP connection
// or the outside driver, checks the replies and runs each request on a worker thread of its own.
class DRAXOCOMM_API CSerialComm
{
public:
    using MessageCallback = std::function<void(const std::string& strText)>;
    using IdleCallback = std::function<void()>;
    using DoneCallback = std::function<void()>;
    // What a trace of the line is told about each exchange.
    enum class ETraceEvent
    {
        Sent,     // the request frame went out (all its bytes)
        Received, // a whole reply frame came in; the status is its check's result
        NoReply,  // the exchange ended without a whole reply; the status says why
    };
    // The frame's bytes (none for NoReply), and the exchange's status so far.
    using TraceCallback = std::function<void(ETraceEvent eEvent, const std::uint8_t* pFrame,
                                             std::size_t nLength, std::uint32_t dwStatus)>;

    CSerialComm();
    virtual ~CSerialComm();
    CSerialComm(const CSerialComm&) = delete;
    CSerialComm& operator=(const CSerialComm&) = delete;

    // --- settings and medium ---
    void SetDefault();
    void SetCommModeToCOM();
    // hDriverLib comes from dlopen() (LoadLibrary() on Windows); a null handle is refused and
    // changes nothing.
    bool SetCommModeToEthernet(void* hDriverLib);
    std::uint32_t InitializeCommMode();
    std::uint32_t OpenCOMPort(int nPort);
    // Opens a device by its path, e.g. "/dev/ttyUSB0"; m_nComPort is left as it stands.
    std::uint32_t OpenCOMPortPath(const std::string& strPath);
    // Adopts an already made transport as the open COM medium (custom lines and test doubles).
    std::uint32_t AttachPort(std::unique_ptr<CTransport> pPort);
    std::uint32_t CloseComPort();
    bool IsPortOpen() const { return m_hComPort != nullptr; }
    void Free_CommunicationMedium();

    // Device path that COM port n opens; "/dev/ttyS<n-1>" (Windows: "\\.\COMn") unless set.
    void SetComPortDevice(int nPort, const std::string& strPath);
    std::string GetComPortDevice(int nPort) const;
    // Reason of the last failed open, configure or connect: errno value (Windows: the system's
    // error number) and device path.
    int GetLastErrno() const { return m_nLastErrno; }
    const std::string& GetLastDevicePath() const { return m_strLastDevice; }

    void SetCOMPortSel(int nPort) { m_nComPort = nPort; }
    void SetBaudRate(std::uint32_t dw) { m_dwBaudRate = dw; }
    std::uint32_t GetBaudRate() const { return m_dwBaudRate; }
    void SetByteSize(std::uint8_t by) { m_byByteSize = by; }
    std::uint8_t GetByteSize() const { return m_byByteSize; }
    void SetFBinary(std::uint32_t dw) { m_dwFBinary = dw; }
    std::uint32_t GetFBinary() const { return m_dwFBinary; }
    void SetFParity(std::uint32_t dw) { m_dwFParity = dw; }
    std::uint32_t GetFParity() const { return m_dwFParity; }
    void SetParity(std::uint8_t by) { m_byParity = by; }
    std::uint8_t GetParity() const { return m_byParity; }
    void SetStopBits(std::uint8_t by) { m_byStopBits = by; }
    std::uint8_t GetStopBits() const { return m_byStopBits; }
    void SetScreenID(std::uint16_t w) { m_wScreenID = w; }
    void SetPlcNum(int n) { m_nPlcNum = n; }
    std::uint16_t GetAlarmHistCount() const { return m_wAlarmHistCount; }
    void SetCommErrorCode(std::uint32_t dw) { m_dwCommErrorCode = dw; }
    std::uint32_t GetCommErrorCode() const { return m_dwCommErrorCode; }
    void SetCheckSum(CHECKSUM_TYPE e) { m_eChecksumType = e; }
    void SetGroupAndUnit(std::uint16_t w) { m_wGroupAndUnit = w; }
    void SetEndProduct(ENDPRODUCT e) { m_eEndProduct = e; }
    std::uint32_t GetCommMode() const { return m_nCommMode; }

    // Length of one reply-time-out tick; TICK_MS unless a test shortens it. Kept by SetDefault.
    void SetTickMs(unsigned nMs) { m_nTickMs = nMs; }
    unsigned GetTickMs() const { return m_nTickMs; }

    // --- frames ---
    static void CalculateChecksum(CHECKSUM_TYPE eType, const std::uint8_t* pBytes,
                                  std::uint16_t wCount, std::uint16_t* pwResult);
    // False, with the buffer untouched, when the data would not fit one frame in m_bySendBuf.
    bool SetUpMessage(std::uint8_t byCode, std::uint8_t byDataLen);
    std::uint32_t VerifyReply(std::uint8_t byLen);
    std::uint32_t VerifyReplyZORVE(std::uint8_t byLen);
    void GetReplyData(std::uint8_t** ppData, std::uint8_t* pbyLen);
    // The table entry of a code, or null for a code the library does not carry.
    static const SMessageInfo* LookupMessage(std::uint8_t byCode);

    // --- requests ---
    // Starts one request on a worker thread: 0 when it started, 32 when no thread could be made.
    // Buffers stay the caller's and must live until the status has been collected.
    std::uint32_t ProccessMsgCode(std::uint8_t byCode, bool bMultiFrame, const std::uint8_t* pData,
                                  std::uint32_t dwDataLen, std::uint8_t* pReply,
                                  std::uint32_t dwReplyMax, std::uint32_t* pdwReplyLen);
    // 27 while the request runs; afterwards releases the worker and returns the final status.
    std::uint32_t GetCommunicationStatusOfDll();
    // Sleeps until the running request ends or the time passes; true when none is running.
    bool WaitForCompletion(std::chrono::milliseconds timeout);
    // Waits for the worker to end (it never kills it) and releases it.
    void TerminateThread();
    // Ends every wait of the running request at once; stays set until SetDefault.
    void AbortCommunication();
    bool IsAbortRequested() const { return m_bAbort; }
    bool HasWorker() const { return m_pWorker != nullptr; }
    // Called on the worker thread once a request's status is stored, so that an event loop can be
    // woken (a wake signal raised, say). It must be quick and must not call into this object. Set it
    // while no request runs.
    void SetDoneCallback(DoneCallback pfn) { m_pfnDone = std::move(pfn); }
    std::uint32_t GetAmountOfDataSent() const { return m_dwAmountSent; }
    // Called on the worker thread for every frame sent and received (each attempt of a retried
    // request on its own), so that a technician can watch the line. It must be quick and must not
    // call into this object. Set it while no request runs; an empty one turns the trace off.
    void SetTraceCallback(TraceCallback pfn) { m_pfnTrace = std::move(pfn); }

    // Runs the stored request on the calling thread.
    std::uint32_t SendAndReceiveData();
    std::uint32_t SendMyMessage(std::uint8_t byAttempts, std::uint32_t dwTimeoutTicks);
    std::uint32_t ProcessMessage(std::uint32_t dwTimeoutTicks);
    std::uint32_t ProcessMessageEthernet_KVXCI(std::uint32_t dwTimeoutTicks);
    std::uint32_t ProcessMessageEthernet(std::uint32_t dwTimeoutTicks);

    // --- firmware ---
    // Sends a firmware file block by block; the caller's thread stays here until the end and the
    // idle callback is called while each block is in flight.
    std::uint32_t UploadDriverExecToPanel(const std::string& strPath, CTextProgressCtrl* pProgress,
                                          bool bPlc);
    // Receives the few texts the library has for the user (it shows nothing itself).
    void SetMessageCallback(MessageCallback pfn) { m_pfnMessage = std::move(pfn); }
    // Called repeatedly (at least every 10 ms) while an upload waits, so a GUI can serve events.
    void SetIdleCallback(IdleCallback pfn) { m_pfnIdle = std::move(pfn); }

    // --- members the program writes or reads directly ---
    std::uint8_t m_bySeq = 1;
    std::uint8_t m_byFrameFlags = 1;
    ENDPRODUCT m_eEndProduct = ENDPRODUCT_DIRECT;
    std::atomic<std::uint32_t> m_dwCommErrorCode{COMM_IDLE};
    std::uint8_t m_bySendBuf[SEND_BUF_SIZE] = {};
    std::uint8_t m_byReplyBuf[REPLY_BUF_SIZE] = {};
    std::uint8_t m_bySaveBuf[REPLY_BUF_SIZE] = {};
    std::uint16_t m_wRxCount = 0;
    std::uint16_t m_wGroupAndUnit = DEFAULT_GROUP_AND_UNIT;
    int m_nComPort = 1;
    CHECKSUM_TYPE m_eChecksumType = CHECKSUM_CRC16;
    // Written by the worker while a send runs; a progress display may read it meanwhile.
    std::atomic<std::uint32_t> m_dwAmountSent{0};
    bool m_bSocketMode = false;
    std::string m_strIPAddress;
    std::uint16_t m_wIPPort = 0;

private:
    std::uint32_t StartThread();
    void CallCommunicationFunction();
    // One request/reply exchange over an open transport.
    std::uint32_t Exchange(CTransport& port, std::uint32_t dwTimeoutTicks);
    // Reads what is waiting into the reply buffer, hunting for the start byte first.
    void ProcessReply(CTransport& port);
    std::uint32_t OpenTransport(std::unique_ptr<CTransport> pPort);
    void RememberFailure(const CTransport& port);
    void Message(const std::string& strText) const;
    std::uint32_t UploadBlock(const std::uint8_t* pData, std::uint32_t dwLen, std::uint8_t byFlags,
                              CTextProgressCtrl* pProgress, std::uint32_t dwSentBefore,
                              std::uint32_t dwEstimate, bool bPlc, std::uint32_t dwPlcPercent);
    std::chrono::milliseconds TicksToMs(std::uint32_t dwTicks) const;

    int m_nPlcNum = 1;
    std::uint16_t m_wAlarmHistCount = 0;
    std::uint32_t m_dwBaudRate = 38400;
    std::uint8_t m_byByteSize = 8;
    std::uint32_t m_dwFBinary = 1;
    std::uint32_t m_dwFParity = 1;
    std::uint8_t m_byParity = 0;
    std::uint8_t m_byStopBits = 0;
    std::unique_ptr<std::thread> m_pWorker;
    void* m_hDriverLib = nullptr;
    bool m_bMultiFrame = false;
    int m_nTransferKind = KIND_PLAIN;
    std::atomic<bool> m_bAbort{false};
    std::uint8_t m_byMsgCode = 0;
    std::unique_ptr<CTransport> m_hComPort;
    bool m_bReplyComplete = false;
    std::uint32_t m_dwStatus = 0;
    std::uint8_t m_byRxState = 0;
    std::uint32_t m_nCommMode = 0;
    const std::uint8_t* m_pbyData = nullptr;
    std::uint8_t* m_pbyReply = nullptr;
    std::uint32_t m_dwDataLen = 0;
    std::uint32_t* m_pdwReplyLen = nullptr;
    std::uint32_t m_dwReplyLenOwn = 0;
    std::uint32_t m_dwReplyMax = 0;
    std::uint16_t m_wScreenID = 0;

    unsigned m_nTickMs = TICK_MS;
    CWakeSignal m_abortSignal;
    std::map<int, std::string> m_comDevices;
    int m_nLastErrno = 0;
    std::string m_strLastDevice;
    MessageCallback m_pfnMessage;
    IdleCallback m_pfnIdle;
    DoneCallback m_pfnDone;
    TraceCallback m_pfnTrace;

    std::mutex m_mxDone;
    std::condition_variable m_cvDone;
    bool m_bDone = true;
};
