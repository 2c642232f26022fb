#pragma once
// The program's one connection to the panel: the user's connection settings and their storage,
// the preparation of the medium, one call per device request, and the status messages.
//
// Two ways to run a request:
//  - blocking: every operation below (GetInfo, ClearMemory, ...) returns when the reply is in;
//    the calling thread sleeps meanwhile (the command line and tests);
//  - from an event loop: BeginRequest, then EndRequest once IsRequestFinished says so. The link's
//    wake signal is raised when the worker finishes: a loop sleeps in WaitWake, or has a wake
//    listener post it a notice, or (POSIX) watches GetWakeFd with a QSocketNotifier or poll().
//    The sequence classes (DeviceSequence.h) do this for the dialogs.
// Status messages go through theApp's message service, always on the thread that calls the link.

#include "DeviceInfo.h"
#include "IOStatus.h"
#include "PortName.h"

#include "DRAXOComm/SerialComm.h"
#include "DRAXOComm/WakeSignal.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CTextProgressCtrl;

class CPanelLink
{
public:
    // Settings limits.
    static constexpr int MAX_GROUP = 15;
    static constexpr int MAX_UNIT = 4095;
    static constexpr int PORT_ETHERNET = 5;
    static constexpr int MIN_ETHERNET_PORT = 10000;
    static constexpr int MAX_ETHERNET_PORT = 10999;
    static constexpr std::uint32_t REPLY_MAX = 255;

    CPanelLink();
    virtual ~CPanelLink();
    CPanelLink(const CPanelLink&) = delete;
    CPanelLink& operator=(const CPanelLink&) = delete;

    // --- settings (read and written by the setup, saved with SaveSettings) ---
    CSerialComm m_comm;
    CTextProgressCtrl* m_pProgress = nullptr;
    std::uint8_t m_byGroup = 1;
    std::uint16_t m_wUnit = 1;
    std::uint8_t m_byPort = 1; // 1 .. 4 = COM1 .. COM4, 5 = Ethernet
    std::uint16_t m_wEthernetPort = 10000;
    std::uint8_t m_bEthernet = 0;
    std::string m_strIP; // the Ethernet host; "%d.%d.%d.%d" of m_byIP when set from the bytes
    std::uint8_t m_byIP[4] = {};
    int m_nEndProduct = ENDPRODUCT_THROUGH_MASTER;
    std::uint32_t m_dwLastError = 0;
    // Serial device the selected COM port opens; empty for the usual /dev/ttyS<n-1>. Stored as
    // "DevicePath" beside the other values.
    std::string m_strDevicePath;

    // COMn (the device path forgotten), a device path (kept under the current COM port number),
    // or tcp:HOST:PORT (port 5 with that host and TCP port).
    void ApplyPortName(const SPortName& portName);
    SPortName GetPortName() const;
    // The device a COM port opens, or "HOST:PORT" for Ethernet.
    std::string GetPortDescription() const;

    void LoadSettings();
    void SaveSettings();
    void Reset();
    void UpdateAddress();
    void SetThroughMaster(bool bThroughMaster);
    bool IsThroughMaster() const { return m_nEndProduct == ENDPRODUCT_THROUGH_MASTER; }

    // --- requests ---
    // Opens the serial port (kept open while it stays the same device) or sets up the socket.
    bool PrepareMedium();
    // The one blocking request: prepares the medium, runs the call, shows a failed status.
    bool Request(std::uint8_t byCode, bool bMultiFrame, const std::uint8_t* pData,
                 std::uint32_t dwDataLen, std::uint8_t* pReply, std::uint32_t dwReplyMax,
                 std::uint32_t* pdwReplyLen);
    // Sleeps until the running request ends, then collects it (EndRequest with the message).
    bool WaitForResult();
    // The numbered text of the status in an error box; 0 shows nothing. Port failures add a line
    // that names the device (and the dialout group when permission was missing).
    void ShowCommError(std::uint32_t dwStatus);
    // The box text ShowCommError would show.
    std::string CommErrorText(std::uint32_t dwStatus) const;
    // The same for a status with the errno and device of the failed open.
    static std::string CommErrorText(std::uint32_t dwStatus, int nErrno,
                                     const std::string& strDevice);

    bool DetectDeviceType();
    void Release();
    // Ends the running request's waits at once. Safe from any thread (and a signal handler); the
    // request then ends with status 212 and the caller releases the link.
    void Abort();

    // --- event-loop form ---
    // Prepares the medium and starts the request on the library's worker, with the data copied
    // into the link (the link owns every buffer until EndRequest). False when the medium fails or
    // the worker cannot start; the message has been shown then.
    bool BeginRequest(std::uint8_t byCode, const std::uint8_t* pData = nullptr,
                      std::uint32_t dwDataLen = 0);
    bool IsRequestRunning() const { return m_bRequestRunning; }
    // True once the worker has stored the status; never blocks.
    bool IsRequestFinished();
    // After a cancel, or on a serial line after any exchange that timed out, the device may still
    // answer the request that was given up, and that late reply can meet the next request, which
    // then fails with "Invalid Message Code". Called when a request has finished: true when it
    // met such a reply and has been sent again (a few times per request at most).
    bool RestartAfterLateReply();
    // Collects the finished request (waiting for it if need be): the status goes to
    // m_dwLastError and is shown unless bQuiet; true for status 0.
    bool EndRequest(bool bQuiet = false);
    const std::uint8_t* GetReplyData() const { return m_byReply; }
    std::uint32_t GetReplyLength() const { return m_dwReplyLen; }
#if !defined(_WIN32)
    // Readable while a finished request (or Wake) has not been drained.
    int GetWakeFd() const { return static_cast<int>(m_wake.Native()); }
#endif
    // Sleeps until a request finished or Wake was called since the last DrainWake, or until the
    // time passes (-1: no limit); true when woken.
    bool WaitWake(int nTimeoutMs) const { return m_wake.Wait(nTimeoutMs); }
    // Called, on whichever thread wakes the link (the worker's, or Wake's caller), each time the
    // link is woken: an event loop posts itself a notice there. Set it while no request runs.
    void SetWakeListener(std::function<void()> pfn) { m_pfnWakeListener = std::move(pfn); }
    // What WaitWake sleeps on, for a stop that must end the wait as well (it raises it).
    const CWakeSignal& WakeSignal() const { return m_wake; }
    void Wake();
    void DrainWake();

    // One user at a time: a sequence holds the link from its start to its end; the blocking
    // operations refuse while someone else holds it.
    bool Acquire(const void* pOwner);
    void Unacquire(const void* pOwner);
    bool IsHeldByOther(const void* pOwner) const;

    // --- reply checks shared by both forms; each shows its message and fails on a bad reply ---
    bool TakeInfo(DeviceInfo& info);
    // Exactly 3 header bytes and the 108-byte image.
    bool TakeSystemAttributes(std::vector<std::uint8_t>& image);
    bool TakeIOStatus(std::uint8_t* pBytes, std::uint8_t* pbyLength);
    bool TakeAutoZero(std::uint32_t& dwOffset);
    // One program-read block: sequence and selector must match, at least 5 bytes; the program
    // bytes are appended to `image` unless that would pass `maxImage`. bLast tells the end.
    // `nBlock` counts the program's blocks from 0: a program with more than any needs
    // (ProgramReadLimits) is refused.
    bool TakeProgramBlock(std::uint8_t bySequence, std::uint16_t wSelector,
                          std::vector<std::uint8_t>& image, std::size_t maxImage, bool& bLast,
                          std::size_t nBlock = 0);

    // --- device operations (blocking) ---
    bool GetInfo(DeviceInfo& info);
    bool ClearMemory();
    bool LoadMemory(bool bEnd);
    bool WriteSystemAttributes(const std::uint8_t* pBytes, std::uint32_t dwLength);
    bool ReadSystemAttributes(std::uint8_t* pBytes, std::uint8_t* pbyLength);
    bool WriteProgramBlock(const std::uint8_t* pBytes, std::uint32_t dwLength);
    // One user program, block by block, appended to `image`; *pdwTotal counts its bytes.
    bool ReadProgram(std::vector<std::uint8_t>& image, std::uint32_t* pdwTotal, bool bFirst);
    bool ExecuteBoot();
    bool ExecuteExec();
    bool ReadIOStatus(std::uint8_t* pBytes, std::uint8_t* pbyLength);
    bool AutoZero(std::uint32_t& dwOffset);
    // Sends a firmware file on the calling thread (the library drives m_pProgress); the medium
    // must have been prepared by ExecuteBoot.
    bool UploadFirmware(const std::string& strPath);

    // Largest program image one read collects (ProgramReadLimits bounds it further).
    static constexpr std::size_t PROGRAM_BUFFER = 128 * 1024;

private:
    bool StartCall(std::uint8_t byCode, const std::uint8_t* pData, std::uint32_t dwDataLen);
    bool RunBlocking(std::uint8_t byCode, const std::uint8_t* pData = nullptr,
                     std::uint32_t dwDataLen = 0);
    void Fail(std::uint32_t dwStatus, const char* pszBox = nullptr);
    std::string SelectedDevice() const;

    CWakeSignal m_wake;
    std::function<void()> m_pfnWakeListener;
    std::atomic<bool> m_bRequestRunning{false};
    std::vector<std::uint8_t> m_request;
    std::uint8_t m_byReply[REPLY_MAX + 1] = {};
    std::uint32_t m_dwReplyLen = 0;
    std::atomic<const void*> m_pOwner{nullptr};
    std::string m_strOpenDevice;
    std::uint8_t m_byCode = 0;
    std::chrono::steady_clock::time_point m_lateReplyUntil{};
    // The library tries each exchange three times; that many late replies can wait.
    static constexpr int LATE_REPLY_RESTARTS = 3;
    int m_nLateReplyRestarts = 0;
};

// The process's one panel link, shared by the desktop program and zorve-cli.
CPanelLink& ThePanelLink();
