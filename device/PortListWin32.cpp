/*
 * Gathers COM ports from two sources into one map keyed by port name, then returns them in numeric
 * order. FromSetupApi runs first so that its friendly names win; FromSerialComm adds just the
 * names still absent. A source that cannot be opened adds nothing, and the other one still counts.
 */
#include "PortList.h"

#include <algorithm>
#include <map>
#include <windows.h>
#include <devguid.h>
#include <setupapi.h>

namespace
{
std::string Utf8(const wchar_t* text)
{
    // Length -1 makes the count include the terminating null: "COM3" gives n == 5 and a string of
    // 4. A count of 1 means empty text and 0 a failure, and both return an empty string.
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return {};
    std::string out(static_cast<std::size_t>(n - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), n, nullptr, nullptr);
    return out;
}

// "COM10" after "COM9".
int PortNumber(const std::string& name)
{
    // Other names, a bare "COM" among them, get a number large enough to sort behind the usual
    // ports.
    if (name.size() < 4 || name.compare(0, 3, "COM") != 0)
        return 100000;
    return std::atoi(name.c_str() + 3);
}

// The ports class of the device manager: each port's name and its friendly name, such as
// "USB Serial Port (COM3)".
void FromSetupApi(std::map<std::string, std::string>& ports)
{
    const HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    // SetupDiEnumDeviceInfo fails unless the structure's size is filled in beforehand.
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i)
    {
        const HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        wchar_t name[64] = {};
        // One wide character is held back, so the zeroed array stays terminated even if the
        // registry string carries no null.
        DWORD size = sizeof name - sizeof(wchar_t);
        DWORD type = 0;
        const bool haveName = ::RegQueryValueExW(key, L"PortName", nullptr, &type, reinterpret_cast<BYTE*>(name),
                                                 &size) == ERROR_SUCCESS &&
                              type == REG_SZ;
        ::RegCloseKey(key);
        if (!haveName)
            continue;
        const std::string port = Utf8(name);
        if (port.rfind("COM", 0) != 0)
            continue; // a printer port (LPT1) shares the class
        wchar_t friendly[512] = {};
        std::string description;
        // Without a friendly name the port is still listed, with an empty description.
        if (::SetupDiGetDeviceRegistryPropertyW(set, &device, SPDRP_FRIENDLYNAME, nullptr,
                                                reinterpret_cast<BYTE*>(friendly), sizeof friendly - sizeof(wchar_t),
                                                nullptr))
            description = Utf8(friendly);
        ports[port] = description;
    }
    ::SetupDiDestroyDeviceInfoList(set);
}

// Every port the serial drivers announce, also those the device manager does not list (virtual
// ports, Wine's): HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM, the driver's device as value
// name and the port as its data.
void FromSerialComm(std::map<std::string, std::string>& ports)
{
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    for (DWORD i = 0;; ++i)
    {
        wchar_t device[256] = {};
        // Both lengths are overwritten by the call, so each pass sets them afresh; deviceLen
        // counts characters, portSize bytes.
        DWORD deviceLen = 255;
        wchar_t port[64] = {};
        DWORD portSize = sizeof port - sizeof(wchar_t);
        DWORD type = 0;
        const LONG rc = ::RegEnumValueW(key, i, device, &deviceLen, nullptr, &type, reinterpret_cast<BYTE*>(port),
                                        &portSize);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const std::string name = Utf8(port);
        if (!name.empty() && ports.find(name) == ports.end())
            ports[name] = Utf8(device);
    }
    ::RegCloseKey(key);
}
} // namespace

std::vector<SSerialPort> ListSerialPorts()
{
    std::map<std::string, std::string> found;
    FromSetupApi(found);
    FromSerialComm(found);
    std::vector<SSerialPort> ports;
    for (const auto& [name, description] : found)
        ports.push_back({name, description});
    // The map's text order puts COM10 before COM9, hence this sort by number; equal numbers fall
    // back to the text.
    std::sort(ports.begin(), ports.end(), [](const SSerialPort& a, const SSerialPort& b) {
        const int na = PortNumber(a.strPath);
        const int nb = PortNumber(b.strPath);
        return na != nb ? na < nb : a.strPath < b.strPath;
    });
    return ports;
}
