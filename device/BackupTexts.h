#pragma once
// Every text the device backups show, written once so that callers and tests compare against the
// same constant.

namespace BackupText
{
inline constexpr const char* ReadingForBackup = "Reading the DRAXO's project for a backup...";
inline constexpr const char* ReadingProgramForBackup = "Backup: reading program %d / %d";
inline constexpr const char* WritingBackup = "Saving the backup...";
inline constexpr const char* NothingToKeep = "The DRAXO holds no project; no backup was needed.";
inline constexpr const char* BackupSaved = "The DRAXO's project was kept in %s";
// The reason follows in the action line; the device has not been touched.
inline constexpr const char* ReadFailed =
    "The DRAXO's project could not be read for its backup; nothing was cleared or sent.";
inline constexpr const char* ReadFailedReason =
    "The DRAXO's project could not be read for its backup (%s); nothing was cleared or sent.";
inline constexpr const char* KeepFailed =
    "The DRAXO's project could not be kept (%s); nothing was cleared or sent.";
inline constexpr const char* CannotCreateFolder = "cannot create the backups folder %s: %s";
inline constexpr const char* NoHome = "neither XDG_DATA_HOME nor HOME is set";
inline constexpr const char* ProgramsLeftOut =
    "%d program(s) of the DRAXO cannot be kept in a project file";
inline constexpr const char* ProgramDamaged = "program image %d is damaged";
inline constexpr const char* SysAttrDamaged = "its system attributes cannot be interpreted";
} // namespace BackupText

namespace BackupText
{
// The comment of a backup's project information: group, unit, date and time.
inline constexpr const char* BackupComment =
    "Read from the DRAXO at group %d, unit %d on %s, before a transfer replaced it.";
} // namespace BackupText
