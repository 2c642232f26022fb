#pragma once
// The whole project in theApp as JSON, every field, texts read as Latin-1.

#include <nlohmann/json.hpp>

#include <string>

namespace ProjectDump
{
nlohmann::ordered_json ToJson();
// Objects one key per line; arrays and objects that hold only numbers and texts on one line, so
// that a program's 32 dwell types or one setpoint read as one line each.
std::string Format(const nlohmann::ordered_json& value);
} // namespace ProjectDump
