#pragma once
// "zorve-cli diff A.zrv B.zrv": the differences between two project files, with the device
// library's compare that the desktop program's compare views show.

#include "CommandLine.h"

namespace DiffCommand
{
SCommandGrammar Grammar();
int Run(const CCommandLine& line);
extern const char* const Help;
} // namespace DiffCommand
