#pragma once
// File names on Windows: the program's UTF-8 texts as the UTF-16 the system's wide calls take.

#include <string>

#if defined(_WIN32)
#include <filesystem>

std::wstring WideName(const std::string& utf8);
// Paths from and to UTF-8 texts (the char8_t of std::filesystem kept out of the way).
std::filesystem::path PathFromUtf8(const std::string& utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// The system's text for a Win32 error number.
std::string SystemErrorText(unsigned long error);
#endif
