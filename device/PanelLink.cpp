/*
 * Runs one exchange at a time with the device, over a serial port or TCP. PrepareMedium passes the
 * settings to m_comm, StartCall launches the exchange, and EndRequest waits for it, stores its
 * status and frees the link for the next. The reply stays in m_byReply until a later request
 * overwrites it, so a Take method must come right after its own request. Callers may block in
 * RunBlocking, or use BeginRequest, poll IsRequestFinished and then call EndRequest.
 * m_bRequestRunning marks the link as busy and m_pOwner as held, and requests are refused on those
 * grounds.
 */
#include "PanelLink.h"

#include "DeviceTexts.h"
#include "MessageService.h"
#include "ProgramReadLimits.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include "DRAXOComm/TextProgressCtrl.h"

#if defined(_WIN32)
#include <ws2tcpip.h>
// Win32's profile functions are macros of the same names as theApp's.
#undef GetProfileInt
#undef GetProfileString
#undef WriteProfileString
#else
#include <arpa/inet.h>
#endif
#include <cerrno>
#include <chrono>
#include <cstring>

namespace
{
constexpr const char* SECTION = "COM Settings";
constexpr const char* LAST_USED_SECTION = "LastUsedDateTime";
constexpr const char* LAST_USED_ENTRY = "DateTime";

int InRange(int value, int min, int max, int fallback)
{
    return value >= min && value <= max ? value : fallback;
}

// Accepts a numeric IPv4 address only; a host name gives false and leaves bytes as they were.
bool ParseDottedQuad(const std::string& text, std::uint8_t bytes[4])
{
    in_addr addr{};
    if (::inet_pton(AF_INET, text.c_str(), &addr) != 1)
        return false;
    std::memcpy(bytes, &addr.s_addr, 4); // network order: first byte first
    return true;
}
} // namespace

CPanelLink::CPanelLink()
{
    m_comm.SetDoneCallback([this] { Wake(); });
    SetThroughMaster(true);
    Reset();
}

CPanelLink::~CPanelLink()
{
    // The worker calls back into the wake signal; it must have ended before that goes.
    if (m_comm.HasWorker())
        m_comm.AbortCommunication();
    m_comm.TerminateThread();
    m_comm.SetDoneCallback(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Settings

void CPanelLink::Reset()
{
    // The port, device path and IP settings are kept; only the progress bar and the address go
    // back to their start values.
    m_pProgress = nullptr;
    m_byGroup = 1;
    m_wUnit = 1;
}

void CPanelLink::UpdateAddress()
{
    // The group takes the top 4 bits and the unit the lower 12: group 2, unit 5 gives 0x2005.
    m_comm.m_wGroupAndUnit = static_cast<std::uint16_t>(m_byGroup << 12 | (m_wUnit & 0x0FFF));
}

void CPanelLink::SetThroughMaster(bool bThroughMaster)
{
    m_nEndProduct = bThroughMaster ? ENDPRODUCT_THROUGH_MASTER : ENDPRODUCT_DIRECT;
    m_comm.m_eEndProduct = static_cast<ENDPRODUCT>(m_nEndProduct);
}

void CPanelLink::LoadSettings()
{
    // Without this entry nothing is read and the members keep the values they have.
    if (theApp.GetProfileString(LAST_USED_SECTION, LAST_USED_ENTRY).empty())
        return;
    // A value that cannot be a setting (a hand-edited file, another program's) falls back to the
    // default rather than being cut to the member's width.
    m_byGroup = static_cast<std::uint8_t>(
        InRange(theApp.GetProfileInt(SECTION, "GroupNumber", m_byGroup), 0, MAX_GROUP, 1));
    m_wUnit = static_cast<std::uint16_t>(
        InRange(theApp.GetProfileInt(SECTION, "UnitNumber", m_wUnit), 0, MAX_UNIT, 1));
    m_byPort = static_cast<std::uint8_t>(
        InRange(theApp.GetProfileInt(SECTION, "CIPort", m_byPort), 1, PORT_ETHERNET, 1));
    for (int i = 0; i < 4; ++i)
        m_byIP[i] = static_cast<std::uint8_t>(InRange(
            theApp.GetProfileInt(SECTION, "IPAddressByte" + std::to_string(i), m_byIP[i]), 0, 255,
            0));
    m_wEthernetPort = static_cast<std::uint16_t>(
        InRange(theApp.GetProfileInt(SECTION, "IPAddressPort", m_wEthernetPort),
                MIN_ETHERNET_PORT, MAX_ETHERNET_PORT, MIN_ETHERNET_PORT));
    m_bEthernet = theApp.GetProfileInt(SECTION, "IsComModeEthernet", m_bEthernet) != 0 ? 1 : 0;
    m_strDevicePath = theApp.GetProfileString(SECTION, "DevicePath", m_strDevicePath);
    // Rebuilt from the checked bytes, so text and bytes agree after loading.
    m_strIP = StrFormat("%d.%d.%d.%d", m_byIP[0], m_byIP[1], m_byIP[2], m_byIP[3]);
}

void CPanelLink::SaveSettings()
{
    std::uint8_t bytes[4];
    // A host name does not parse, so the four bytes saved are then the ones already held.
    if (ParseDottedQuad(m_strIP, bytes))
        std::memcpy(m_byIP, bytes, 4);
    theApp.WriteProfileInt(SECTION, "GroupNumber", m_byGroup);
    theApp.WriteProfileInt(SECTION, "UnitNumber", m_wUnit);
    theApp.WriteProfileInt(SECTION, "CIPort", m_byPort);
    for (int i = 0; i < 4; ++i)
        theApp.WriteProfileInt(SECTION, "IPAddressByte" + std::to_string(i), m_byIP[i]);
    theApp.WriteProfileInt(SECTION, "IPAddressPort", m_wEthernetPort);
    theApp.WriteProfileInt(SECTION, "IsComModeEthernet", m_bEthernet);
    theApp.WriteProfileString(SECTION, "DevicePath", m_strDevicePath);
}

void CPanelLink::ApplyPortName(const SPortName& portName)
{
    switch (portName.eKind)
    {
    case EPortKind::Com:
        m_byPort = static_cast<std::uint8_t>(portName.nCom);
        // SelectedDevice and GetPortName prefer a device path to the COM number, so a leftover
        // path would hide the port just chosen.
        m_strDevicePath.clear();
        break;
    case EPortKind::Device:
        // A device path brings no COM number; one already within 1 to 4 is kept, anything else
        // becomes 1.
        if (m_byPort < 1 || m_byPort > 4)
            m_byPort = 1;
        m_strDevicePath = portName.strDevice;
        break;
    case EPortKind::Tcp:
    {
        m_byPort = PORT_ETHERNET;
        m_strIP = portName.strHost;
        m_wEthernetPort = portName.wTcpPort;
        m_bEthernet = 1;
        std::uint8_t bytes[4];
        if (ParseDottedQuad(portName.strHost, bytes))
            std::memcpy(m_byIP, bytes, 4);
        break;
    }
    }
}

SPortName CPanelLink::GetPortName() const
{
    SPortName portName;
    // Tested first because choosing TCP leaves an old device path in place.
    if (m_byPort == PORT_ETHERNET)
    {
        portName.eKind = EPortKind::Tcp;
        portName.strHost = m_strIP;
        portName.wTcpPort = m_wEthernetPort;
    }
    else if (!m_strDevicePath.empty())
    {
        portName.eKind = EPortKind::Device;
        portName.strDevice = m_strDevicePath;
    }
    else
        portName.nCom = m_byPort;
    return portName;
}

std::string CPanelLink::SelectedDevice() const
{
    return m_strDevicePath.empty() ? m_comm.GetComPortDevice(m_byPort) : m_strDevicePath;
}

std::string CPanelLink::GetPortDescription() const
{
    if (m_byPort == PORT_ETHERNET)
        return m_strIP + ":" + std::to_string(m_wEthernetPort);
    return SelectedDevice();
}

// ---------------------------------------------------------------------------------------------
// Status messages

std::string CPanelLink::CommErrorText(std::uint32_t dwStatus) const
{
    return CommErrorText(dwStatus, m_comm.GetLastErrno(), m_comm.GetLastDevicePath());
}

std::string CPanelLink::CommErrorText(std::uint32_t dwStatus, int err, const std::string& device)
{
    std::string text = DeviceText::StatusText(dwStatus);
    // Detail on the device is added just for failures to open the port; a status equal to a
    // nonzero errno counts as one too.
    const bool bPortFailure = dwStatus == COMM_PORT_OPEN_FAILED ||
                              dwStatus == COMM_PORT_ACCESS_DENIED ||
                              (err != 0 && dwStatus == static_cast<std::uint32_t>(err));
    if (!bPortFailure || device.empty())
        return text;
    std::string detail;
    switch (err)
    {
    case EACCES:
    case EPERM:
        detail = StrFormat(DeviceText::PortPermissionDenied, device.c_str());
        break;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        detail = StrFormat(DeviceText::PortMissing, device.c_str());
        break;
    case ENOTTY:
        detail = StrFormat(DeviceText::PortNotSerial, device.c_str());
        break;
    case 0:
    case EBUSY:
    case EWOULDBLOCK:
        // With these codes errno does not settle the cause, so the status does: access denied
        // reads as in use, anything else as missing.
        detail = dwStatus == COMM_PORT_ACCESS_DENIED
                     ? StrFormat(DeviceText::PortInUse, device.c_str())
                     : StrFormat(DeviceText::PortMissing, device.c_str());
        break;
    default:
        detail = StrFormat(DeviceText::PortOtherError, device.c_str(), std::strerror(err));
        break;
    }
    return text + "\n" + detail;
}

void CPanelLink::ShowCommError(std::uint32_t dwStatus)
{
    if (dwStatus == COMM_OK)
        return;
    AfxMessageBox(CommErrorText(dwStatus), MB_OK | MB_ICONSTOP);
}

// The status is stored first, then shown; pszBox, if given, follows in a second box. With COMM_OK
// no status box appears.
void CPanelLink::Fail(std::uint32_t dwStatus, const char* pszBox)
{
    m_dwLastError = dwStatus;
    ShowCommError(dwStatus);
    if (pszBox != nullptr)
        AfxMessageBox(pszBox, MB_OK | MB_ICONSTOP);
}

// ---------------------------------------------------------------------------------------------
// Medium and requests

bool CPanelLink::PrepareMedium()
{
    // Group and unit can change without UpdateAddress being called, as in LoadSettings, so the
    // address is worked out anew for each request.
    UpdateAddress();
    if (m_byPort == PORT_ETHERNET)
    {
        // No connection here: the link connects for each exchange.
        m_comm.m_bSocketMode = true;
        m_comm.m_wIPPort = m_wEthernetPort;
        m_comm.m_strIPAddress = m_strIP;
        return true;
    }
    m_comm.m_bSocketMode = false;
    m_comm.m_wIPPort = 0;
    m_comm.m_strIPAddress.clear();
    m_comm.m_nComPort = m_byPort;
    const std::string device = SelectedDevice();
    // Reopening a port for every request costs a line setup each time and lets another program
    // slip in between; the port stays open while it is the same device.
    if (m_comm.IsPortOpen() && device == m_strOpenDevice)
        return true;
    // Forgotten before the attempt, so after a failed open the next request tries again instead of
    // relying on the old name.
    m_strOpenDevice.clear();
    const std::uint32_t st = m_comm.OpenCOMPortPath(device);
    m_comm.m_nComPort = m_byPort;
    m_dwLastError = st;
    if (st != COMM_OK)
    {
        ShowCommError(st);
        return false;
    }
    m_strOpenDevice = device;
    return true;
}

bool CPanelLink::StartCall(std::uint8_t byCode, const std::uint8_t* pData,
                           std::uint32_t dwDataLen)
{
    if (!PrepareMedium())
        return false;
    // The payload is copied because the worker may read it after the caller's array is gone, and
    // RestartAfterLateReply sends it again.
    if (pData != nullptr && dwDataLen > 0)
        m_request.assign(pData, pData + dwDataLen);
    else
        m_request.clear();
    m_dwReplyLen = 0;
    m_byCode = byCode;
    // On a serial line the reply to an earlier exchange that timed out can turn up at any time,
    // also in the middle of this one; a request that met nothing but such a reply is sent once
    // more (the library purges the line first) instead of being reported as "wrong code".
    m_nLateReplyRestarts = m_byPort != PORT_ETHERNET ? LATE_REPLY_RESTARTS : 0;
    // A wake left from an earlier request would look like the end of this one. It has to be
    // cleared before the call, since the new exchange may finish at any moment after it.
    DrainWake();
    const std::uint32_t st =
        m_comm.ProccessMsgCode(byCode, false, m_request.empty() ? nullptr : m_request.data(),
                               static_cast<std::uint32_t>(m_request.size()), m_byReply, REPLY_MAX,
                               &m_dwReplyLen);
    if (st != COMM_OK)
    {
        m_comm.TerminateThread();
        m_dwLastError = st;
        ShowCommError(st);
        // m_bRequestRunning stays false here, so EndRequest would return early and not reset this.
        m_comm.m_dwCommErrorCode = COMM_IDLE;
        return false;
    }
    m_bRequestRunning = true;
    return true;
}

bool CPanelLink::BeginRequest(std::uint8_t byCode, const std::uint8_t* pData,
                              std::uint32_t dwDataLen)
{
    // Only a running request is refused. The holder of the link can start its requests here,
    // whereas RunBlocking and Request refuse as long as the link is held by anyone.
    if (m_bRequestRunning)
    {
        AfxMessageBox(DeviceText::LinkInUse, MB_OK | MB_ICONSTOP);
        return false;
    }
    return StartCall(byCode, pData, dwDataLen);
}

// Waiting zero milliseconds is a poll. With no request running the answer is true, so a waiting
// loop ends.
bool CPanelLink::IsRequestFinished()
{
    return !m_bRequestRunning || m_comm.WaitForCompletion(std::chrono::milliseconds(0));
}

// Sends the current request once more when it ended with COMM_WRONG_CODE and a late reply may be
// the cause. True means a new exchange is running and must be waited for again.
bool CPanelLink::RestartAfterLateReply()
{
    // Two grounds: restarts left to a serial request, or the three seconds after an aborted
    // exchange was released, which also hold for TCP.
    const bool bLateReplyPossible =
        m_nLateReplyRestarts > 0 || std::chrono::steady_clock::now() < m_lateReplyUntil;
    if (!m_bRequestRunning || !bLateReplyPossible ||
        !m_comm.WaitForCompletion(std::chrono::milliseconds(0)) ||
        m_comm.m_dwCommErrorCode != COMM_WRONG_CODE)
        return false;
    m_comm.TerminateThread();
    m_comm.m_dwCommErrorCode = COMM_IDLE;
    // A cut-off request had one reply at most; a slow line may hold one for each attempt of the
    // exchanges before.
    m_lateReplyUntil = {};
    // Both grounds are used up together, so a request over TCP can be repeated once at most.
    if (m_nLateReplyRestarts > 0)
        --m_nLateReplyRestarts;
    m_dwReplyLen = 0;
    DrainWake();
    const std::uint32_t st =
        m_comm.ProccessMsgCode(m_byCode, false, m_request.empty() ? nullptr : m_request.data(),
                               static_cast<std::uint32_t>(m_request.size()), m_byReply, REPLY_MAX,
                               &m_dwReplyLen);
    if (st != COMM_OK)
    {
        m_comm.TerminateThread();
        // The request still counts as running, so the failure is left here for EndRequest to
        // collect, and Wake stands in for the done callback of a call that did not start.
        m_comm.m_dwCommErrorCode = st;
        Wake();
        return false;
    }
    return true;
}

bool CPanelLink::EndRequest(bool bQuiet)
{
    // Lets a caller ask for the result after a start that failed: StartCall has left the status in
    // m_dwLastError.
    if (!m_bRequestRunning)
        return m_dwLastError == COMM_OK;
    // Every exchange ends by itself within its time-out; this only sleeps.
    do
    {
        while (!m_comm.WaitForCompletion(std::chrono::seconds(1)))
        {
        }
    } while (RestartAfterLateReply());
    m_comm.TerminateThread();
    // Read after the worker has ended and before the reset to idle, which would wipe it.
    const std::uint32_t st = m_comm.m_dwCommErrorCode;
    m_comm.m_dwCommErrorCode = COMM_IDLE;
    m_bRequestRunning = false;
    m_dwLastError = st;
    if (m_pProgress != nullptr)
        m_pProgress->SetPos(100);
    if (st != COMM_OK && !bQuiet)
        ShowCommError(st);
    return st == COMM_OK;
}

bool CPanelLink::WaitForResult()
{
    return EndRequest(false);
}

bool CPanelLink::Request(std::uint8_t byCode, bool bMultiFrame, const std::uint8_t* pData,
                         std::uint32_t dwDataLen, std::uint8_t* pReply, std::uint32_t dwReplyMax,
                         std::uint32_t* pdwReplyLen)
{
    if (m_bRequestRunning || m_pOwner.load() != nullptr)
    {
        AfxMessageBox(DeviceText::LinkInUse, MB_OK | MB_ICONSTOP);
        return false;
    }
    if (!PrepareMedium())
        return false;
    std::uint32_t dwOwnLen = 0;
    // Null pointers are allowed: the length then goes to a local variable and the reply to
    // m_byReply, with REPLY_MAX as the limit in place of dwReplyMax.
    std::uint32_t* pLen = pdwReplyLen != nullptr ? pdwReplyLen : &dwOwnLen;
    std::uint8_t* pOut = pReply != nullptr ? pReply : m_byReply;
    const std::uint32_t dwMax = pReply != nullptr ? dwReplyMax : REPLY_MAX;
    DrainWake();
    const std::uint32_t st =
        m_comm.ProccessMsgCode(byCode, bMultiFrame, pData, dwDataLen, pOut, dwMax, pLen);
    if (st != COMM_OK)
    {
        m_comm.TerminateThread();
        m_dwLastError = st;
        ShowCommError(st);
        m_comm.m_dwCommErrorCode = COMM_IDLE;
        return false;
    }
    m_bRequestRunning = true;
    const bool ok = EndRequest(false);
    // m_dwReplyLen belongs to m_byReply, so it changes only if the reply went there.
    if (pReply == nullptr)
        m_dwReplyLen = *pLen;
    return ok;
}

bool CPanelLink::RunBlocking(std::uint8_t byCode, const std::uint8_t* pData,
                             std::uint32_t dwDataLen)
{
    if (m_bRequestRunning || m_pOwner.load() != nullptr)
    {
        AfxMessageBox(DeviceText::LinkInUse, MB_OK | MB_ICONSTOP);
        return false;
    }
    return StartCall(byCode, pData, dwDataLen) && EndRequest(false);
}

// Runs on whichever thread calls it, be it a caller of CIOMonitor::Stop or the done callback, and
// so does the listener.
void CPanelLink::Wake()
{
    m_wake.Raise();
    if (m_pfnWakeListener)
        m_pfnWakeListener();
}

void CPanelLink::DrainWake()
{
    m_wake.Clear();
}

bool CPanelLink::Acquire(const void* pOwner)
{
    const void* expected = nullptr;
    // A failed compare-exchange writes the present owner into expected, so the same owner may
    // acquire again. Calls are not counted: one Unacquire frees the link.
    return m_pOwner.compare_exchange_strong(expected, pOwner) || expected == pOwner;
}

void CPanelLink::Unacquire(const void* pOwner)
{
    const void* expected = pOwner;
    // Does nothing unless pOwner is the holder, so a latecomer cannot free the link under someone
    // else.
    m_pOwner.compare_exchange_strong(expected, nullptr);
}

bool CPanelLink::IsHeldByOther(const void* pOwner) const
{
    const void* owner = m_pOwner.load();
    return owner != nullptr && owner != pOwner;
}

void CPanelLink::Release()
{
    // A device answers within the longest reply time of a request; a reply cut off by a cancel
    // can only turn up that long.
    if (m_comm.IsAbortRequested())
        m_lateReplyUntil = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    m_comm.Free_CommunicationMedium();
    // A request still running is dropped without a box, and m_dwLastError keeps its value.
    if (m_bRequestRunning)
    {
        m_bRequestRunning = false;
        m_comm.m_dwCommErrorCode = COMM_IDLE;
    }
    m_strOpenDevice.clear();
    DrainWake();
}

void CPanelLink::Abort()
{
    // m_bRequestRunning stays set, so EndRequest or Release must still follow.
    m_comm.AbortCommunication();
}

// ---------------------------------------------------------------------------------------------
// Replies

bool CPanelLink::TakeInfo(DeviceInfo& info)
{
    if (!info.Decode(m_byReply, m_dwReplyLen))
    {
        Fail(COMM_REPLY_TOO_LONG);
        return false;
    }
    return true;
}

bool CPanelLink::TakeSystemAttributes(std::vector<std::uint8_t>& image)
{
    // The length must match exactly; the image starts after 3 leading bytes, which are not passed
    // on.
    if (m_dwReplyLen != 3 + SYSATTR_IMAGE_SIZE)
    {
        Fail(COMM_REPLY_TOO_LONG, DeviceText::ReadSysAttrFailed);
        return false;
    }
    image.assign(m_byReply + 3, m_byReply + m_dwReplyLen);
    return true;
}

bool CPanelLink::TakeIOStatus(std::uint8_t* pBytes, std::uint8_t* pbyLength)
{
    if (m_dwReplyLen < IOStatus::SIZE)
    {
        Fail(COMM_REPLY_TOO_LONG);
        return false;
    }
    // The whole reply is copied, not just IOStatus::SIZE bytes, so pBytes needs room for
    // REPLY_MAX.
    std::memcpy(pBytes, m_byReply, m_dwReplyLen);
    *pbyLength = static_cast<std::uint8_t>(m_dwReplyLen);
    return true;
}

bool CPanelLink::TakeAutoZero(std::uint32_t& dwOffset)
{
    if (m_dwReplyLen != 4)
    {
        AfxMessageBox(DeviceText::AutoZeroBadReply, MB_OK);
        return false;
    }
    // High byte first: 00 00 01 F4 gives 500.
    dwOffset = static_cast<std::uint32_t>(m_byReply[0]) << 24 |
               static_cast<std::uint32_t>(m_byReply[1]) << 16 |
               static_cast<std::uint32_t>(m_byReply[2]) << 8 | m_byReply[3];
    return true;
}

// Checks a block against its request and appends the data only after the tests have passed, so a
// refusal leaves image as it was.
bool CPanelLink::TakeProgramBlock(std::uint8_t bySequence, std::uint16_t wSelector,
                                  std::vector<std::uint8_t>& image, std::size_t maxImage,
                                  bool& bLast, std::size_t nBlock)
{
    if (m_dwReplyLen < 5)
    {
        Fail(COMM_REPLY_TOO_LONG, DeviceText::ReadProgramFailed);
        return false;
    }
    if (m_byReply[0] != bySequence)
    {
        AfxMessageBox(DeviceText::ReadProgramBadSequence, MB_OK | MB_ICONSTOP);
        return false;
    }
    if ((m_byReply[2] << 8 | m_byReply[3]) != wSelector)
    {
        AfxMessageBox(DeviceText::ReadProgramBadNumber, MB_OK | MB_ICONSTOP);
        return false;
    }
    // Five bytes precede the data; the length test above keeps this from wrapping below zero.
    const std::size_t n = m_dwReplyLen - 5;
    if (image.size() + n > maxImage)
    {
        AfxMessageBox(DeviceText::ReadProgramTooLong, MB_OK | MB_ICONSTOP);
        return false;
    }
    bLast = m_byReply[1] == 2 || m_byReply[1] == 3;
    // nBlock counts from 0: with a limit of 10, block 9 would have to be the last one.
    if (!bLast && nBlock + 1 >= ProgramReadLimits::MAX_PROGRAM_BLOCKS)
    {
        AfxMessageBox(StrFormat(DeviceText::ReadProgramEndless, static_cast<int>(nBlock + 1)),
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    image.insert(image.end(), m_byReply + 5, m_byReply + m_dwReplyLen);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Operations

bool CPanelLink::DetectDeviceType()
{
    // Asks without a master first; if no usable answer comes, the setting stays at direct.
    SetThroughMaster(false);
    DeviceInfo info;
    if (!GetInfo(info))
        return false;
    if (info.IsMaster())
    {
        SetThroughMaster(true);
        return true;
    }
    // A card attached directly always answers as group 1, unit 1, and that is saved next.
    SetThroughMaster(false);
    m_byGroup = 1;
    m_wUnit = 1;
    UpdateAddress();
    return true;
}

bool CPanelLink::GetInfo(DeviceInfo& info)
{
    return RunBlocking(MSG_GET_INFO) && TakeInfo(info);
}

bool CPanelLink::ClearMemory()
{
    return RunBlocking(MSG_CLEAR_MEMORY);
}

bool CPanelLink::LoadMemory(bool bEnd)
{
    const std::uint8_t byWhich = bEnd ? 2 : 0;
    return RunBlocking(MSG_LOAD_MEMORY, &byWhich, 1);
}

bool CPanelLink::WriteSystemAttributes(const std::uint8_t* pBytes, std::uint32_t dwLength)
{
    return RunBlocking(MSG_WRITE_SYSATTR, pBytes, dwLength);
}

// pBytes needs SYSATTR_IMAGE_SIZE bytes of room. On failure pBytes and *pbyLength stay untouched.
bool CPanelLink::ReadSystemAttributes(std::uint8_t* pBytes, std::uint8_t* pbyLength)
{
    static constexpr std::uint8_t ask[2] = {0x00, 0x01};
    if (!RunBlocking(MSG_READ_SYSATTR, ask, 2))
    {
        AfxMessageBox(DeviceText::ReadSysAttrFailed, MB_OK);
        return false;
    }
    std::vector<std::uint8_t> image;
    if (!TakeSystemAttributes(image))
        return false;
    std::memcpy(pBytes, image.data(), image.size());
    *pbyLength = static_cast<std::uint8_t>(image.size());
    return true;
}

bool CPanelLink::WriteProgramBlock(const std::uint8_t* pBytes, std::uint32_t dwLength)
{
    return RunBlocking(MSG_WRITE_PROGRAM, pBytes, dwLength);
}

bool CPanelLink::ReadProgram(std::vector<std::uint8_t>& image, std::uint32_t* pdwTotal,
                             bool bFirst)
{
    if (pdwTotal != nullptr)
        *pdwTotal = 0;
    // New data goes after what image already holds, and the limit and the total count from here.
    // Blocks taken before a failure stay in image.
    const std::size_t start = image.size();
    const std::uint16_t wSelector = bFirst ? 0x0000 : 0xFFFF;
    std::uint8_t bySequence = 0;
    std::uint8_t byFlags = 1;
    // The loop has no bound of its own: TakeProgramBlock ends it, with bLast or by refusing at
    // MAX_PROGRAM_BLOCKS.
    for (std::size_t nBlock = 0;; ++nBlock)
    {
        const std::uint8_t ask[4] = {bySequence, byFlags, static_cast<std::uint8_t>(wSelector >> 8),
                                     static_cast<std::uint8_t>(wSelector & 0xFF)};
        if (!RunBlocking(MSG_READ_PROGRAM, ask, 4))
        {
            AfxMessageBox(DeviceText::ReadProgramFailed, MB_OK | MB_ICONSTOP);
            return false;
        }
        bool bLast = false;
        if (!TakeProgramBlock(bySequence, wSelector, image,
                              start + ProgramReadLimits::MAX_PROGRAM_IMAGE, bLast, nBlock))
            return false;
        if (pdwTotal != nullptr)
            *pdwTotal = static_cast<std::uint32_t>(image.size() - start);
        // Wraps from 255 to 0; the request and the check of its reply use the same byte, so they
        // stay in step.
        ++bySequence;
        byFlags = 0;
        if (bLast)
            return true;
    }
}

bool CPanelLink::ExecuteBoot()
{
    return RunBlocking(MSG_EXECUTE_BOOT);
}

bool CPanelLink::ExecuteExec()
{
    return RunBlocking(MSG_EXECUTE_EXEC);
}

// The length is zeroed first, so it reads as 0 after a failed request or a reply that is too
// short.
bool CPanelLink::ReadIOStatus(std::uint8_t* pBytes, std::uint8_t* pbyLength)
{
    *pbyLength = 0;
    return RunBlocking(MSG_READ_IO_STATUS) && TakeIOStatus(pBytes, pbyLength);
}

bool CPanelLink::AutoZero(std::uint32_t& dwOffset)
{
    return RunBlocking(MSG_AUTO_ZERO) && TakeAutoZero(dwOffset);
}

bool CPanelLink::UploadFirmware(const std::string& strPath)
{
    // Called without PrepareMedium, so the medium must be set up already, as a preceding
    // ExecuteBoot does. The calling thread waits here for the whole upload.
    const std::uint32_t st = m_comm.UploadDriverExecToPanel(strPath, m_pProgress, false);
    m_comm.m_dwCommErrorCode = COMM_IDLE;
    if (st != COMM_OK)
    {
        m_dwLastError = st;
        ShowCommError(st);
        return false;
    }
    return true;
}

CPanelLink& ThePanelLink()
{
    // Built on the first call and shared by all callers; the sequences take it as their default
    // link.
    static CPanelLink link;
    return link;
}
