/*
 * Converts between numbers and text without depending on the caller's buffer sizes, and gives a
 * defined result for numbers too large for int.
 */
#include "TextUtil.h"

#include <climits>
#include <cstdarg>
#include <cstdio>

int AtoiLike(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' ||
                               text[i] == '\r' || text[i] == '\v' || text[i] == '\f'))
    {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        value = value * 10 + (text[i] - '0');
        // Clamping at 2147483648 on each digit keeps long input from overflowing. One above
        // INT_MAX is kept so that "-2147483648" still comes out exactly; without the minus sign it
        // is lowered to INT_MAX below.
        if (value > static_cast<long long>(INT_MAX) + 1)
        {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    if (negative)
    {
        value = -value;
    }
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    return static_cast<int>(value);
}

std::string IntText(long long value)
{
    return std::to_string(value);
}

std::string StrFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it works on a copy and leaves `args` for
    // the real output.
    va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (needed > 0)
    {
        // vsnprintf also writes a terminating zero, which needs one extra byte and is trimmed off
        // again afterwards.
        result.resize(static_cast<size_t>(needed) + 1);
        std::vsnprintf(result.data(), result.size(), format, args);
        result.resize(static_cast<size_t>(needed));
    }
    va_end(args);
    return result;
}
