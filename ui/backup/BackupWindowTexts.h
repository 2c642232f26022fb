#pragma once
// Every text the device backups window shows, written once so that callers and tests compare
// against the same constant.

namespace BackupWindowText
{
inline constexpr const char* Title = "Device Backups";
inline constexpr const char* Intro =
    "Before a transfer replaces the project in a DRAXO, the project it held is kept here.";
inline constexpr const char* Folder = "Folder: %s";
inline constexpr const char* TableName = "Backups";
inline constexpr const char* Empty = "No backups have been made yet.";
inline constexpr const char* NoFolder = "The backups folder is not known: %s.";
inline constexpr const char* Open = "&Open";
inline constexpr const char* RestoreButton = "&Restore Backup to DRAXO";
inline constexpr const char* Restoring = "Restores the backup %s to the DRAXO.";
inline constexpr const char* Close = "Close";

inline constexpr const char* ColDate = "Date";
inline constexpr const char* ColAddress = "Device Address";
inline constexpr const char* ColPrograms = "Programs";
inline constexpr const char* ColSize = "Size";
inline constexpr const char* Address = "Group %d, Unit %d";
inline constexpr const char* Unreadable = "unreadable";
inline constexpr const char* Bytes = "%1 bytes";

// The transfer dialog's option.
inline constexpr const char* KeepBackup = "&Keep the DRAXO's project as a backup before it is replaced";
} // namespace BackupWindowText
