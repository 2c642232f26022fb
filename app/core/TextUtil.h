#pragma once
// Number <-> text conversions in the style the users know from the device's tools.

#include <string>
#include <string_view>

// Reads like atoi: leading blanks, an optional sign, decimal digits; the first other character
// ends the number; no digits gives 0. Values beyond int saturate instead of being undefined.
int AtoiLike(std::string_view text);
// "%d"
std::string IntText(long long value);
// printf-style formatting into a std::string.
std::string StrFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
