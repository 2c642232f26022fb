/*
 * Turns a typed port name into an SPortName and back into text. ParsePortName tries the forms in a
 * fixed order: COM1 to COM4, a "tcp:" address, on Windows the other COM numbers and raw device
 * names, and last a path. The first form that fits decides. The result is written only once a form
 * is accepted, so a refused text leaves the caller's portName as it was and fills error instead.
 */
#include "PortName.h"

#include "DeviceTexts.h"
#include "TextUtil.h"

#include <cctype>

namespace
{
// Takes decimal digits only, so a sign, a blank or an empty text is refused. The limit of six
// digits keeps the sum at 999999 or below, which fits even a 32-bit unsigned long. value may have
// changed even when the answer is false.
bool ParseNumber(const std::string& text, unsigned long max, unsigned long& value)
{
    if (text.empty() || text.size() > 6)
        return false;
    value = 0;
    for (char c : text)
    {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return value <= max;
}

// Only a is raised to capitals, so b has to be given in capitals. Both must end together: neither
// "CO" nor "COMX" equals "COM".
bool EqualsNoCase(const std::string& a, const char* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i] != 0; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return i == a.size() && b[i] == 0;
}
} // namespace

bool ParsePortName(const std::string& text, SPortName& portName, std::string& error)
{
    if (text.empty())
    {
        error = DeviceText::PortNameEmpty;
        return false;
    }
    if (text.size() == 4 && EqualsNoCase(text.substr(0, 3), "COM") && text[3] >= '1' &&
        text[3] <= '4')
    {
        // A fresh SPortName clears fields of another kind that the caller's object may still hold.
        portName = SPortName{};
        portName.eKind = EPortKind::Com;
        portName.nCom = text[3] - '0';
        return true;
    }
    if (text.size() > 4 && EqualsNoCase(text.substr(0, 4), "TCP:"))
    {
        const std::string rest = text.substr(4);
        std::string host;
        std::string port;
        if (!rest.empty() && rest[0] == '[')
        {
            // An IPv6 host has colons of its own, so the brackets mark where it ends:
            // "[::1]:10000" has its bracket at 4, giving host "::1" and port "10000". The size
            // test comes before the look at the character behind the bracket.
            const std::size_t close = rest.find(']');
            if (close == std::string::npos || close + 1 >= rest.size() || rest[close + 1] != ':')
            {
                error = StrFormat(DeviceText::PortNameBadTcp, text.c_str());
                return false;
            }
            host = rest.substr(1, close - 1);
            port = rest.substr(close + 2);
        }
        else
        {
            // Without brackets the last colon parts host and port, so "::1:10000" also gives host
            // "::1".
            const std::size_t colon = rest.rfind(':');
            if (colon == std::string::npos)
            {
                error = StrFormat(DeviceText::PortNameBadTcp, text.c_str());
                return false;
            }
            host = rest.substr(0, colon);
            port = rest.substr(colon + 1);
        }
        unsigned long number = 0;
        if (host.empty() || !ParseNumber(port, 65535, number) || number == 0)
        {
            error = StrFormat(DeviceText::PortNameBadTcp, text.c_str());
            return false;
        }
        portName = SPortName{};
        portName.eKind = EPortKind::Tcp;
        portName.strHost = host;
        portName.wTcpPort = static_cast<std::uint16_t>(number);
        return true;
    }
#if defined(_WIN32)
    // Windows numbers its serial ports up to COM256; past COM4 (the ports the settings keep by
    // number) a port is kept as its device name, \\.\COMn, which reaches every one of them.
    if (text.size() >= 4 && text.size() <= 6 && EqualsNoCase(text.substr(0, 3), "COM") &&
        text.find_first_not_of("0123456789", 3) == std::string::npos && text[3] != '0')
    {
        // At most three digits get here, so stoi cannot overflow. "COM999" fits the pattern but
        // not the range and ends in the refusal at the bottom.
        const int n = std::stoi(text.substr(3));
        if (n >= 1 && n <= 256)
        {
            portName = SPortName{};
            portName.eKind = EPortKind::Device;
            portName.strDevice = "\\\\.\\COM" + std::to_string(n);
            return true;
        }
    }
    if (text.rfind("\\\\.\\", 0) == 0)
    {
        portName = SPortName{};
        portName.eKind = EPortKind::Device;
        portName.strDevice = text;
        return true;
    }
#endif
    // A path names a device; a bare word such as "ttyUSB0" or "COM9" is more likely a typing
    // mistake than a file in the current folder.
    if (text[0] == '/' || text.rfind("./", 0) == 0 || text.rfind("../", 0) == 0)
    {
        portName = SPortName{};
        portName.eKind = EPortKind::Device;
        portName.strDevice = text;
        return true;
    }
    error = StrFormat(DeviceText::PortNameBad, text.c_str());
    return false;
}

std::string FormatPortName(const SPortName& portName)
{
    switch (portName.eKind)
    {
    case EPortKind::Com:
        return "COM" + std::to_string(portName.nCom);
    case EPortKind::Device:
        return portName.strDevice;
    case EPortKind::Tcp:
        // A colon in the host calls for the brackets, so that the port stays easy to tell from the
        // address.
        if (portName.strHost.find(':') != std::string::npos)
            return "tcp:[" + portName.strHost + "]:" + std::to_string(portName.wTcpPort);
        return "tcp:" + portName.strHost + ":" + std::to_string(portName.wTcpPort);
    }
    return {};
}
