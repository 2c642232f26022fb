#include "PortAccess.h"

#include "TextUtil.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kNoteOne = "You cannot open %s: it belongs to the group \"%s\", and you are "
                                 "not in it.";
constexpr const char* kNoteMany = "You cannot open %s and %d more %s: they belong to the group "
                                  "\"%s\", and you are not in it.";
constexpr const char* kFix = " To use them: sudo usermod -aG %s %s, then log in again.";

bool HoldsGroup(gid_t group)
{
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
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
            if (const group* owner = ::getgrgid(info.st_gid))
                port.strGroup = owner->gr_name;
            port.bInGroup = HoldsGroup(info.st_gid);
        }
        ports.push_back(port);
    }
    return ports;
}

std::string PortGroupNote(const std::vector<SPortPermission>& ports, const std::string& user)
{
    // The group of the first port a group would open; the others of the same group are counted.
    std::string group;
    std::string first;
    int more = 0;
    for (const SPortPermission& port : ports)
    {
        if (port.bCanOpen || port.bInGroup || port.strGroup.empty() || port.strGroup == "root")
            continue;
        if (group.empty())
        {
            group = port.strGroup;
            first = port.strPath;
        }
        else if (port.strGroup == group)
            ++more;
    }
    if (group.empty())
        return std::string();
    const std::string note = more == 0 ? StrFormat(kNoteOne, first.c_str(), group.c_str())
                                       : StrFormat(kNoteMany, first.c_str(), more,
                                                   more == 1 ? "port" : "ports", group.c_str());
    return note + StrFormat(kFix, group.c_str(), user.empty() ? "$USER" : user.c_str());
}

std::string CurrentUserName()
{
    if (const passwd* entry = ::getpwuid(::getuid()))
        return entry->pw_name;
    return std::string();
}
