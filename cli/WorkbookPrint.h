#pragma once
// zorve-cli print: the report into a PDF file, with QtGui on the offscreen platform when no
// display is there. Never Widgets.

#include "CommandLine.h"

#include <string>
#include <vector>

namespace WorkbookPrint
{
// Loads FILE.zrv ("-": standard input) into theApp; a damaged file is refused (its damage
// printed on stderr).
bool LoadProject(const char* command, const std::string& path);
SCommandGrammar Grammar();
int Run(const CCommandLine& line);
} // namespace WorkbookPrint
