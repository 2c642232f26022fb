#pragma once
// zorve-cli print: the report into a PDF file, with QtGui on the offscreen platform when no
// display is there. Never Widgets.

#include <string>
#include <vector>

namespace WorkbookPrint
{
// Loads FILE.zrv into theApp; a damaged file is refused (its damage printed on stderr).
bool LoadProject(const char* command, const std::string& path);
int Run(const std::vector<std::string>& args);
} // namespace WorkbookPrint
