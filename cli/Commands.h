#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum CliExit : int
{
    ExitOk = 0,
    ExitFailed = 1,
    ExitUsage = 2,
};

struct CliCommand
{
    const char* name;
    size_t argumentCount;
    const char* help;
    int (*run)(const std::vector<std::string>& args);
};

// Routes the model's message boxes to the commands (call once, before any command runs).
void InstallCliServices();

// The command of that name, or null.
const CliCommand* FindCommand(const std::string& name);
