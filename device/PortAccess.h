#pragma once
// Whether this user may open the serial ports, and what to do when a group is in the way: said
// once, before any command fails on a port (the ports of a Debian machine belong to the group
// "dialout", and a user outside it can open none of them).

#include <string>
#include <vector>

struct SPortPermission
{
    std::string strPath;
    bool bCanOpen = true;   // read and write allowed to this process
    std::string strGroup;   // the group that owns the device, "" when unknown
    bool bInGroup = false;  // the process holds that group now
};

// Looks at each path (a missing path can be opened by nobody, and no group helps: bCanOpen is
// true there, so only a permission problem makes a note).
std::vector<SPortPermission> CheckPortPermissions(const std::vector<std::string>& paths);

// The note for the ports this user cannot open for lack of a group it does not hold, with the
// fix: "sudo usermod -aG GROUP USER", then log in again. Empty when there is nothing to say.
std::string PortGroupNote(const std::vector<SPortPermission>& ports, const std::string& user);

// The name of the user running this process.
std::string CurrentUserName();
