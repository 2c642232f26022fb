#pragma once
// Reads JSON text for zorve-cli, and says where and why text is not JSON in the program's own
// words (line and column, what was found there), not in the JSON library's.

#include <nlohmann/json.hpp>

#include <string>

namespace JsonText
{
// True with the value in `root`; false with "line L, column C: not valid JSON: why" in `error`.
bool Parse(const std::string& text, nlohmann::json& root, std::string& error);
} // namespace JsonText
