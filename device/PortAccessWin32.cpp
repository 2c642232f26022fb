// Windows gives COM ports to every user; nothing a group would change.
#include "PortAccess.h"

#include <cstdlib>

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
    const char* name = std::getenv("USERNAME");
    return name != nullptr ? name : std::string();
}
