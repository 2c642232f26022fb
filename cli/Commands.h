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

// A command that reads its own options (--port ..., --json) takes any number of arguments and
// checks them itself, answering ExitUsage with its help when they are wrong.
inline constexpr size_t AnyArgumentCount = static_cast<size_t>(-1);

struct CliCommand
{
    const char* name;
    size_t argumentCount; // exact count, or AnyArgumentCount
    const char* synopsis; // "show FILE.zrv": the usage line's left column
    const char* summary;  // one line for the general help
    const char* help;
    int (*run)(const std::vector<std::string>& args);
};

struct CliCommandTable
{
    const CliCommand* commands;
    size_t count;
};

// Each group of commands lives in its own file and hands out its table here; the general help
// lists the groups in this order.
CliCommandTable ProjectCommands();
CliCommandTable DeviceCommands();
CliCommandTable WorkbookCommands();
CliCommandTable TeachCommands();

// Routes the model's message boxes to the commands (call once, before any command runs).
void InstallCliServices();

// The command of that name, or null.
const CliCommand* FindCommand(const std::string& name);

// The general help: every command of every group with its one-line summary.
std::string UsageText();
