#pragma once
// Where the projects read from a DRAXO before a transfer overwrites it are kept, what they are
// called, and how many of them stay.
//
// One file per backup: "draxo-G-U-YYYYMMDD-HHMMSS.zrv" (group, unit, local date and time; a
// second backup of the same unit within one second gets "-2", "-3", ... before ".zrv"). The
// folder keeps the newest MAX_PER_UNIT files of each unit, newest by the time they were written:
// a name's date is only what the clock said, and a clock that once ran ahead (or files copied in
// from another PC) must not make the backup just written the first to go. Only regular files
// whose names are exactly of that form count; look-alikes, symlinks and anything else are never
// touched. A backup's device images ("NAME.zrv.images", DeviceImagesFile.h) go with it.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

struct SBackupEntry
{
    std::string strPath;
    std::string strFileName;
    int nGroup = 0;
    int nUnit = 0;
    std::string strDate;         // "2026-12-18 19:23:45", as the name gives it
    std::string strStamp;        // "20261218-192345-0002": the name's order
    int nPrograms = -1;          // from the file's program count; -1 when it cannot be read
    std::uint64_t nFileSize = 0; // bytes
};

namespace BackupFolder
{
inline constexpr std::size_t MAX_PER_UNIT = 50;

// The user's data folder of the desktop program and zorve-cli ($XDG_DATA_HOME, else
// $HOME/.local/share, then DRAXO/1.0) with "backups" below it. Empty with `error` when neither
// variable is set.
std::string DefaultFolder(std::string& error);

// The name a backup of that unit made at `when` gets (without a uniqueness suffix).
std::string FileName(int group, int unit, std::time_t when, int sequence = 1);
// Parses a name exactly as FileName writes it (no leading zeros, a real date and time); false
// for any other file.
bool ParseFileName(const std::string& name, SBackupEntry& entry);

// Creates the folder (and its parents) when missing. False with `error`.
bool EnsureFolder(const std::string& folder, std::string& error);
// A path in `folder` for a new backup of that unit that no file holds yet.
std::string NewBackupPath(const std::string& folder, int group, int unit, std::time_t when);

// Every backup in the folder, newest first (by the time in the name). Missing folder: none.
std::vector<SBackupEntry> List(const std::string& folder);
// Removes the backups of that unit beyond the newest `keep` (by write time); `justWritten`, when
// given, is never removed and counts as the newest. Returns how many went.
int Prune(const std::string& folder, int group, int unit, std::size_t keep = MAX_PER_UNIT,
          const std::string& justWritten = {});
} // namespace BackupFolder
