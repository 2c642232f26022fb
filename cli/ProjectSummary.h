#pragma once
// The readable summary that "zorve-cli show" prints of the project in theApp.

#include <string>

namespace ProjectSummary
{
// `fileName` heads the summary. The password is never shown, only whether one is set.
std::string Text(const std::string& fileName);
} // namespace ProjectSummary
