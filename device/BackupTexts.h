/*
 * Printf-style formats and plain phrases, one group for taking the backup and one for the lines
 * that close a transfer. The number, order and type of the placeholders are a contract with the
 * calls that fill them, since a changed placeholder still compiles but reads the wrong argument.
 * Some texts are reasons that are placed inside another text's brackets.
 */
#pragma once
// Every text the device backups show, written once so that callers and tests compare against the
// same constant.

namespace BackupText
{
inline constexpr const char* ReadingForBackup = "Reading the DRAXO's project for a backup...";
// The first number counts from 1 and is the program being asked for, the second is what the device
// announces: with two of five programs read, this shows 3 / 5.
inline constexpr const char* ReadingProgramForBackup = "Backup: reading program %d / %d";
inline constexpr const char* WritingBackup = "Saving the backup...";
inline constexpr const char* NothingToKeep = "The DRAXO holds no project; no backup was needed.";
inline constexpr const char* BackupSaved = "The DRAXO's project was kept in %s";
// The reason follows in the action line; the device has not been touched.
inline constexpr const char* ReadFailed =
    "The DRAXO's project could not be read for its backup; nothing was cleared or sent.";
// FailBackup puts this in place of ReadFailed when the link holds a nonzero status. It recognises
// ReadFailed by its wording, so the two must stay different texts.
inline constexpr const char* ReadFailedReason =
    "The DRAXO's project could not be read for its backup (%s); nothing was cleared or sent.";
// The placeholder takes a complete reason, such as SysAttrDamaged or an error that names a path,
// which is why those reasons have no capital or full stop.
inline constexpr const char* KeepFailed =
    "The DRAXO's project could not be kept (%s); nothing was cleared or sent.";
inline constexpr const char* CannotCreateFolder = "cannot create the backups folder %s: %s";
#if defined(_WIN32)
inline constexpr const char* NoHome = "LOCALAPPDATA is not set";
#else
// Both branches define the same name, so the code that reports it needs no platform test.
inline constexpr const char* NoHome = "neither XDG_DATA_HOME nor HOME is set";
#endif
inline constexpr const char* ProgramsLeftOut =
    "%d program(s) of the DRAXO cannot be kept in a project file";
inline constexpr const char* ProgramDamaged = "program image %d is damaged";
// Received programs come first, announced ones second: a device that announces 5 and refuses the
// third gives 2 of the 5.
inline constexpr const char* IncompleteSkipped =
    "The DRAXO holds an incomplete project (%d of the %d programs it announces), as a transfer "
    "that failed leaves it; it is not kept as a backup, the earlier backups stay.";
inline constexpr const char* SysAttrDamaged = "its system attributes cannot be interpreted";
} // namespace BackupText

namespace BackupText
{
// The end of a transfer.
inline constexpr const char* SummaryOne = "%d program transferred to DRAXO group %d, unit %d";
inline constexpr const char* SummaryMany = "%d programs transferred to DRAXO group %d, unit %d";
// This and the next three begin with a semicolon because they continue the summary sentence.
inline constexpr const char* SummaryBackup = "; backup: %s";
inline constexpr const char* SummaryWasEmpty = "; no backup needed, the DRAXO held no project";
inline constexpr const char* SummaryIncomplete =
    "; no backup, the DRAXO held an incomplete project";
inline constexpr const char* SummaryNoBackup = "; no backup taken";
inline constexpr const char* RecoveryCleared =
    "The DRAXO at group %d, unit %d was cleared and now holds %d of the %d programs of this "
    "transfer: it has no complete project.";
inline constexpr const char* RecoveryMaybeCleared =
    "The DRAXO at group %d, unit %d may have been cleared (its answer to the clear did not "
    "arrive): it may have no complete project.";
// This and the three texts after it tell apart the same four outcomes as the summary endings:
// saved, empty, incomplete and not taken.
inline constexpr const char* RecoveryBackup = "Its project from before the transfer is kept in %s.";
inline constexpr const char* RecoveryWasEmpty =
    "It held no project before; transfer the project again to complete it.";
inline constexpr const char* RecoveryWasIncomplete =
    "It held an incomplete project before, so no backup was taken now; the backups of earlier "
    "transfers stay in the backups folder. Transfer a project again to complete it.";
inline constexpr const char* RecoveryNoBackup =
    "No backup of its earlier project was taken; transfer a project again to complete it.";
// How each program restores the backup.
inline constexpr const char* RestoreHintDesktop =
    "Click \"Restore Backup to DRAXO\" to put it back, or close this message and start the "
    "transfer again.";
inline constexpr const char* RestoreHintCli = "To put it back, run: %s";
// RestoreHintDesktop quotes this label word for word, so change both together.
inline constexpr const char* RestoreButton = "Restore Backup to DRAXO";

// The comment of a backup's project information: group, unit, date and time.
inline constexpr const char* BackupComment =
    "Read from the DRAXO at group %d, unit %d on %s, before a transfer replaced it.";
} // namespace BackupText
