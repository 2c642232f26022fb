/*
 * Turns permission results into one piece of advice, or an empty string when no group would help.
 * A single pass picks the first group worth joining and counts its further ports, and the text is
 * built from those.
 */
#include "PortAccess.h"

#include "TextUtil.h"

namespace
{
constexpr const char* kNoteOne = "You cannot open %s: it belongs to the group \"%s\", and you are "
                                 "not in it.";
constexpr const char* kNoteMany = "You cannot open %s and %d more %s: they belong to the group "
                                  "\"%s\", and you are not in it.";
constexpr const char* kFix = " To use them: sudo usermod -aG %s %s, then log in again.";
} // namespace

std::string PortGroupNote(const std::vector<SPortPermission>& ports, const std::string& user)
{
    // The group of the first port a group would open; the others of the same group are counted.
    std::string group;
    std::string first;
    int more = 0;
    for (const SPortPermission& port : ports)
    {
        // Root is passed over so the note never suggests joining it.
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
    // Three blocked ports of one group give more == 2: the first is named, followed by "2 more
    // ports".
    const std::string note = more == 0 ? StrFormat(kNoteOne, first.c_str(), group.c_str())
                                       : StrFormat(kNoteMany, first.c_str(), more,
                                                   more == 1 ? "port" : "ports", group.c_str());
    // Without a user name, the literal $USER is left for the shell to expand.
    return note + StrFormat(kFix, group.c_str(), user.empty() ? "$USER" : user.c_str());
}
