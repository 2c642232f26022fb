#pragma once
// "zorve-cli diff A.zrv B.zrv": the differences between two project files, with the device
// library's compare that the desktop program's compare views show.

#include <string>
#include <vector>

namespace DiffCommand
{
int Run(const std::vector<std::string>& args);
extern const char* const Help;
} // namespace DiffCommand
