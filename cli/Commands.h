#pragma once

#include "CommandLine.h"

#include <cstddef>
#include <string>
#include <vector>

enum CliExit : int
{
    ExitOk = 0,
    ExitFailed = 1,
    ExitUsage = 2,
};

// A command's options and operands; main reads the command line with it before the command runs,
// so every command answers -h, -V, "--", unknown options and a wrong operand count alike.
struct CliCommand
{
    const char* name;
    SCommandGrammar grammar;
    const char* synopsis; // "show FILE.zrv": the usage line's left column
    const char* summary;  // one line for the general help
    const char* help;
    int (*run)(const CCommandLine& line);
};

// A grammar of `count` operands and no options of its own.
SCommandGrammar Operands(size_t count);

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
