/*
 * Resolves paths for display and for opening dialogs, using error codes so that failed disk
 * queries do not throw.
 */
#include "PathUtil.h"

#include <filesystem>
#include <system_error>

std::string FullPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    // Normalising works on the text alone: "/a/../b" becomes "/b" without a look at the disk.
    return ec ? path : full.lexically_normal().string();
}

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}

std::string NearestExistingFolder(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    std::error_code ec;
    std::filesystem::path at = std::filesystem::path(FullPath(folder)).lexically_normal();
    if (!at.has_filename())
        at = at.parent_path(); // "a/b/" is the folder "a/b"
    while (!at.empty())
    {
        if (std::filesystem::is_directory(at, ec))
            return at.string();
        const std::filesystem::path parent = at.parent_path();
        // A root is its own parent, so without this test the climb would not end.
        if (parent == at)
            break;
        at = parent;
    }
    return std::string();
}
