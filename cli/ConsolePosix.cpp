/*
 * Answers the terminal questions with isatty and ioctl on the stream's descriptor; escapes and
 * binary mode need no setup here.
 */
#include "Console.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace Console
{
bool IsTerminal(std::FILE* stream)
{
    return isatty(fileno(stream)) == 1;
}

std::size_t Columns(std::FILE* stream)
{
    winsize size{};
    if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 0;
}

bool EnableEscapes(std::FILE*)
{
    return true;
}

void SetBinary(std::FILE*)
{
}
} // namespace Console
