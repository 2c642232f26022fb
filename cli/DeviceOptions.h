#pragma once
// The command line of one device command: the connection options every device command takes,
// the flags of the command itself and its file arguments.

#include "CommandLine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One unit of a transfer to several units: group and unit number.
struct SDeviceStation
{
    int group = 0;
    int unit = 0;
};

struct SDeviceOptions
{
    std::optional<std::string> port;
    std::optional<int> group;
    std::optional<int> unit;
    // Filled only where the command accepts several units (--unit G,U, repeatable).
    std::vector<SDeviceStation> stations;
    bool json = false;
    bool yes = false;
    bool watch = false;
    std::optional<int> intervalMs;
    // --backup DIR: where the transfer keeps the device's project; --no-backup: keep none.
    std::optional<std::string> backupFolder;
    bool noBackup = false;
    // diff --stored: only what a DRAXO keeps of each project.
    bool storedOnly = false;
    // -q: errors only; -v: every step on its own line; --trace: every frame on the line.
    bool quiet = false;
    bool verbose = false;
    bool trace = false;
    // transfer --verify: read the project back and compare it with the file.
    bool verify = false;
    std::vector<std::string> files;
};

// Which flags beyond the connection options a command takes, and how many file arguments.
enum DeviceFlag : unsigned
{
    FlagNone = 0,
    FlagJson = 1u << 0,
    FlagYes = 1u << 1,
    FlagWatch = 1u << 2,        // --watch and --interval
    FlagStations = 1u << 3,     // --unit G,U may repeat, one unit each
    FlagNoConnection = 1u << 4, // a command that opens no link (ports)
    FlagBackup = 1u << 5,       // --backup DIR and --no-backup
    FlagStored = 1u << 6,       // --stored
    FlagVerify = 1u << 7,       // --verify
};

struct SDeviceSyntax
{
    unsigned flags = FlagNone;
    size_t fileCount = 0;
};

namespace DeviceOptions
{
// The options a device command with these flags takes: the connection (--port, --group, --unit)
// and -q, -v, --trace unless FlagNoConnection, then those of the flags; `fileCount` operands.
SCommandGrammar Grammar(unsigned flags, size_t fileCount);
// Reads a command line parsed with Grammar(syntax...). False with the reason in `error` when a
// value is wrong or options contradict each other; `options` is then not to be used.
bool Read(const CCommandLine& line, const SDeviceSyntax& syntax, SDeviceOptions& options,
          std::string& error);
// Parses `args` with Grammar(syntax) and reads it (help is not handled here).
bool Parse(const std::vector<std::string>& args, const SDeviceSyntax& syntax,
           SDeviceOptions& options, std::string& error);

// "G,U" with both numbers in range; false otherwise.
bool ParseStation(const std::string& text, SDeviceStation& station);
// A whole decimal number between low and high, nothing else around it.
bool ParseNumber(const std::string& text, int low, int high, int& value);
} // namespace DeviceOptions
