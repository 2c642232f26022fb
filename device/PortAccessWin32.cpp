#include "PortAccess.h"

#include <windows.h>

// Windows gives COM ports no groups to join: whether a port can be had shows when it is opened
// (in use by another program, or not there).
std::vector<SPortPermission> CheckPortPermissions(const std::vector<std::string>& paths)
{
    std::vector<SPortPermission> ports;
    for (const std::string& path : paths)
    {
        SPortPermission port;
        port.strPath = path;
        ports.push_back(port);
    }
    return ports;
}

std::string CurrentUserName()
{
    wchar_t name[257] = {};
    DWORD size = 257;
    if (!::GetUserNameW(name, &size))
        return std::string();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1)
        return std::string();
    std::string out(static_cast<std::size_t>(n - 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, name, -1, out.data(), n, nullptr, nullptr);
    return out;
}
