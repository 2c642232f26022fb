/*
 * Asks the system, for each path, whether this process may read and write it, which group owns it
 * and whether the process holds that group. A path that stat cannot reach keeps the struct's
 * defaults.
 */
#include "PortAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool HoldsGroup(gid_t group)
{
    // The list from getgroups need not include the effective group, so that one is compared
    // separately.
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    // A failure here returns -1, so the loop below does not run.
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
    {
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    }
    return false;
}
} // namespace

std::vector<SPortPermission> CheckPortPermissions(const std::vector<std::string>& paths)
{
    std::vector<SPortPermission> ports;
    for (const std::string& path : paths)
    {
        SPortPermission port;
        port.strPath = path;
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) == 0)
        {
            port.bCanOpen = ::access(path.c_str(), R_OK | W_OK) == 0;
            // A group id without an entry leaves the name empty, and PortGroupNote skips such a
            // port.
            if (const group* owner = ::getgrgid(info.st_gid))
                port.strGroup = owner->gr_name;
            port.bInGroup = HoldsGroup(info.st_gid);
        }
        ports.push_back(port);
    }
    return ports;
}

std::string CurrentUserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()))
        return entry->pw_name;
    return std::string();
}
