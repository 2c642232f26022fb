#pragma once

#include <string>

// Project texts are single bytes; JSON is UTF-8. Each byte is read as the Latin-1 character of
// the same number, so every byte a file can hold has exactly one JSON form and comes back
// unchanged.
namespace Latin1
{
// Every byte becomes the UTF-8 form of the code point of the same value.
std::string ToUtf8(const std::string& bytes);

// Converts UTF-8 back to single bytes. Returns false and leaves a reason in `error` when the text
// holds a character above U+00FF or a NUL (which a zero-terminated text cannot carry).
bool FromUtf8(const std::string& utf8, std::string& bytes, std::string& error);
} // namespace Latin1
