#pragma once
// Texts in the project file end at their first 0 byte, so a text holding one would shift every
// field after it; such a text is written up to that byte.

#include <string>

inline std::string FileTextField(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}
