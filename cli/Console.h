#pragma once
// What the progress line needs to know of the terminal, the system's way.

#include <cstddef>
#include <cstdio>

namespace Console
{
bool IsTerminal(std::FILE* stream);
// Columns of the terminal behind the stream, 0 when unknown.
std::size_t Columns(std::FILE* stream);
// Makes the terminal take the escape sequences the progress line redraws with (Windows consoles
// take them only when asked); false when it cannot.
bool EnableEscapes(std::FILE* stream);
// Makes the stream pass bytes as they are: a project, workbook or PDF written to standard output
// must not have a carriage return put before each line feed (Windows' text mode does).
void SetBinary(std::FILE* stream);
} // namespace Console
