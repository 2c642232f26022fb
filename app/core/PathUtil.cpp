#include "PathUtil.h"

#include <filesystem>
#include <system_error>

std::string FullPath(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    return ec ? path : full.lexically_normal().string();
}

std::string FileName(const std::string& path)
{
    return std::filesystem::path(path).filename().string();
}
