/*
 * Opens a serial device through termios, claims it for this process and sets it up as a raw line
 * with the wanted speed, byte size, parity and stop bits. Open comes first and stores the
 * descriptor in m_fd; Configure and Purge act on that descriptor, and Close gives back the claim
 * and closes it. Open and Configure report a failure as a COMM_ status or as the bare errno, and
 * the error number stays in m_nLastErrno as well.
 */
#include "SerialPortPosix.h"

#include "DRAXOComm/CommDefs.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace
{
// Only exact rates pass: 9600 gives B9600, while 10000 gives false and leaves speed untouched.
bool SpeedFor(std::uint32_t dwBaud, speed_t& speed)
{
    struct Pair
    {
        std::uint32_t baud;
        speed_t speed;
    };
    static constexpr Pair RATES[] = {
        {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
        {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
        {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
        {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const Pair& p : RATES)
    {
        if (p.baud == dwBaud)
        {
            speed = p.speed;
            return true;
        }
    }
    return false;
}

// Pseudo-terminals and some adapters do not know these requests; that is no failure.
bool Tolerable(int err)
{
    return err == EINVAL || err == ENOTTY;
}
} // namespace

CSerialPort::CSerialPort(std::string strPath) : CFdTransport(false)
{
    m_strPath = std::move(strPath);
}

std::string CSerialPort::DeviceForPort(int nPort)
{
    return "/dev/ttyS" + std::to_string(nPort - 1);
}

CSerialPort::~CSerialPort()
{
    Close();
}

std::uint32_t CSerialPort::Open(Clock::time_point)
{
    Close();
    // O_NONBLOCK keeps open from waiting for a carrier signal, and O_NOCTTY keeps the device from
    // becoming the controlling terminal, whose hang-up would signal the process.
    const int fd = ::open(m_strPath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
    {
        m_nLastErrno = errno;
        switch (errno)
        {
        case ENOENT:
        case ENXIO:
        case ENODEV:
        case ENOTDIR:
            return COMM_PORT_OPEN_FAILED;
        case EACCES:
        case EPERM:
        case EBUSY:
            return COMM_PORT_ACCESS_DENIED;
        default:
            return static_cast<std::uint32_t>(errno);
        }
    }
    // Another program of ours (or a well-behaved terminal program) holds the advisory lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        m_nLastErrno = errno;
        ::close(fd);
        return COMM_PORT_ACCESS_DENIED;
    }
    if (::ioctl(fd, TIOCEXCL) != 0 && !Tolerable(errno))
    {
        m_nLastErrno = errno;
        ::close(fd);
        return COMM_PORT_ACCESS_DENIED;
    }
    // m_fd is set only after the lock and the exclusive mark are dealt with; the failing paths
    // above close the local descriptor themselves.
    m_fd = fd;
    m_nLastErrno = 0;
    return COMM_OK;
}

// Changes gather in tio and go to the device in one tcsetattr, so a setting rejected before that
// call leaves the line as it was. For example, 19200 baud, 7 data bits, parity 2 and stop bits 0
// become B19200 with CS7 and PARENB: even parity and one stop bit.
std::uint32_t CSerialPort::Configure(const SLineSettings& s)
{
    termios tio{};
    if (::tcgetattr(m_fd, &tio) != 0)
    {
        m_nLastErrno = errno;
        // A plain file or another non-terminal named as the port is no serial line; its errno
        // (ENOTTY, 25) would otherwise read as one of the link's own status numbers.
        if (errno == ENOTTY)
            return COMM_PORT_OPEN_FAILED;
        return static_cast<std::uint32_t>(errno);
    }
    speed_t speed{};
    if (!SpeedFor(s.dwBaudRate, speed))
    {
        m_nLastErrno = EINVAL;
        return EINVAL;
    }
    ::cfmakeraw(&tio);
    // CLOCAL ignores the carrier line, so a cable without it works; CREAD turns the receiver on.
    tio.c_cflag |= CLOCAL | CREAD;
    // The cases below only set bits, so the old ones must go first: CS5 laid over a leftover CS8
    // would still read as CS8.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (s.byByteSize)
    {
    case 5:
        tio.c_cflag |= CS5;
        break;
    case 6:
        tio.c_cflag |= CS6;
        break;
    case 7:
        tio.c_cflag |= CS7;
        break;
    case 8:
        tio.c_cflag |= CS8;
        break;
    default:
        m_nLastErrno = EINVAL;
        return EINVAL;
    }
    switch (s.byParity)
    {
    case 0:
        break;
    case 1:
        tio.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        tio.c_cflag |= PARENB;
        break;
    default:
        m_nLastErrno = EINVAL;
        return EINVAL;
    }
    if (s.byParity != 0 && s.bParityCheck)
        tio.c_iflag |= INPCK;
    // POSIX has no one-and-a-half stop bits; two is the nearest a receiver accepts.
    if (s.byStopBits == 1 || s.byStopBits == 2)
        tio.c_cflag |= CSTOPB;
    else if (s.byStopBits != 0)
    {
        m_nLastErrno = EINVAL;
        return EINVAL;
    }
    // With both at 0 a read returns at once with whatever has arrived, even if that is nothing.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0 ||
        ::tcsetattr(m_fd, TCSANOW, &tio) != 0)
    {
        m_nLastErrno = errno;
        return static_cast<std::uint32_t>(errno);
    }
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (::ioctl(m_fd, TIOCMBIS, &lines) != 0 && !Tolerable(errno))
    {
        m_nLastErrno = errno;
        return static_cast<std::uint32_t>(errno);
    }
    // USB adapters otherwise hold back each reply for up to 16 ms.
    serial_struct ss{};
    if (::ioctl(m_fd, TIOCGSERIAL, &ss) == 0)
    {
        ss.flags |= ASYNC_LOW_LATENCY;
        (void)::ioctl(m_fd, TIOCSSERIAL, &ss);
    }
    return COMM_OK;
}

// Drops both the bytes received but not yet read and those written but not yet sent.
bool CSerialPort::Purge()
{
    if (::tcflush(m_fd, TCIOFLUSH) != 0)
    {
        m_nLastErrno = errno;
        return false;
    }
    return true;
}

void CSerialPort::Close()
{
    if (m_fd >= 0)
    {
        // The exclusive mark outlives this descriptor on a pseudo-terminal; give it back.
        (void)::ioctl(m_fd, TIOCNXCL);
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
        // A second Close then does nothing, which Open and the destructor count on.
        m_fd = -1;
    }
}
