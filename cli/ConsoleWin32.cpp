/*
 * Answers the terminal questions through the console handle behind a C stream, which Handle
 * fetches from the runtime; a call that fails on a pipe or file becomes false or 0.
 */
#include "Console.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace Console
{
namespace
{
HANDLE Handle(std::FILE* stream)
{
    return reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
}
} // namespace

bool IsTerminal(std::FILE* stream)
{
    // A console, not a pipe or file (the C runtime's isatty also says yes to NUL).
    DWORD mode = 0;
    return ::GetConsoleMode(Handle(stream), &mode) != 0;
}

std::size_t Columns(std::FILE* stream)
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(Handle(stream), &info))
        return 0;
    // Both edges are inclusive: Left 0 and Right 119 make 120 columns.
    const int width = info.srWindow.Right - info.srWindow.Left + 1;
    return width > 0 ? static_cast<std::size_t>(width) : 0;
}

bool EnableEscapes(std::FILE* stream)
{
    const HANDLE h = Handle(stream);
    DWORD mode = 0;
    if (!::GetConsoleMode(h, &mode))
        return false;
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

void SetBinary(std::FILE* stream)
{
    // Flushed first so bytes already buffered go out under the old mode.
    std::fflush(stream);
    ::_setmode(::_fileno(stream), _O_BINARY);
}
} // namespace Console
