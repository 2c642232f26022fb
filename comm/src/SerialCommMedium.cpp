/*
 * Chooses, opens and closes the line that serial requests run on. The ways of opening a port first
 * close the current one and then meet in OpenTransport(), which makes a transport current only
 * once it is open and configured. Failures leave their errno and device name behind for the
 * caller.
 */
#include "DRAXOComm/SerialComm.h"

#include "SerialPort.h"

std::uint32_t CSerialComm::InitializeCommMode()
{
    switch (m_nCommMode)
    {
    case 0:
        return OpenCOMPort(m_nComPort);
    case 1:
        // Nothing to open: in this mode each exchange goes through the driver library.
        return COMM_OK;
    default:
        return COMM_PORT_OPEN_FAILED;
    }
}

void CSerialComm::SetComPortDevice(int nPort, const std::string& strPath)
{
    m_comDevices[nPort] = strPath;
}

std::string CSerialComm::GetComPortDevice(int nPort) const
{
    const auto it = m_comDevices.find(nPort);
    if (it != m_comDevices.end())
        return it->second;
    return CSerialPort::DeviceForPort(nPort);
}

std::uint32_t CSerialComm::OpenCOMPort(int nPort)
{
    CloseComPort();
    m_nComPort = nPort;
    // A number below 1 is valid only if a device path was assigned to it.
    if (nPort < 1 && m_comDevices.find(nPort) == m_comDevices.end())
    {
        m_strLastDevice = "COM" + std::to_string(nPort);
        m_nLastErrno = 0;
        return COMM_PORT_OPEN_FAILED;
    }
    return OpenTransport(std::make_unique<CSerialPort>(GetComPortDevice(nPort)));
}

std::uint32_t CSerialComm::OpenCOMPortPath(const std::string& strPath)
{
    CloseComPort();
    return OpenTransport(std::make_unique<CSerialPort>(strPath));
}

std::uint32_t CSerialComm::AttachPort(std::unique_ptr<CTransport> pPort)
{
    CloseComPort();
    if (!pPort)
        return COMM_PORT_OPEN_FAILED;
    return OpenTransport(std::move(pPort));
}

void CSerialComm::RememberFailure(const CTransport& port)
{
    m_nLastErrno = port.LastErrno();
    m_strLastDevice = port.DevicePath();
}

std::uint32_t CSerialComm::OpenTransport(std::unique_ptr<CTransport> pPort)
{
    // Set before opening, so that AbortCommunication() can reach waits on this port.
    pPort->SetWakeSignal(&m_abortSignal);
    const std::uint32_t st = pPort->Open(CTransport::Clock::now());
    if (st != COMM_OK)
    {
        RememberFailure(*pPort);
        return st;
    }
    SLineSettings settings;
    settings.dwBaudRate = m_dwBaudRate;
    settings.byByteSize = m_byByteSize;
    settings.byParity = m_byParity;
    settings.byStopBits = m_byStopBits;
    settings.bParityCheck = (m_dwFParity & 1) != 0;
    if (const std::uint32_t err = pPort->Configure(settings))
    {
        // Taken before Close(), so that the errno kept is the one from Configure().
        RememberFailure(*pPort);
        pPort->Close();
        return err;
    }
    m_nLastErrno = 0;
    m_strLastDevice = pPort->DevicePath();
    m_hComPort = std::move(pPort);
    return COMM_OK;
}

std::uint32_t CSerialComm::CloseComPort()
{
    if (m_hComPort)
    {
        m_hComPort->Close();
        m_hComPort.reset();
    }
    return COMM_OK;
}

void CSerialComm::Free_CommunicationMedium()
{
    // The worker may still be using the port, so it is joined before the port closes. SetDefault()
    // comes last and also clears the abort flag.
    TerminateThread();
    CloseComPort();
    SetDefault();
}
