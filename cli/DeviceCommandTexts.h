/*
 * Holds the wording of the device commands as compile-time strings: help pages, command-line
 * errors and short message pieces. The help pages are built by literal concatenation, with the
 * connection and exit-status blocks pasted in from macros, so one edit there reaches every page
 * that uses them. Many of the other strings are fragments whose leading or trailing spaces and
 * colons matter, since the command code joins them directly to paths, unit numbers and reasons.
 * The help pages also promise JSON keys, exit statuses and line formats, so text and command code
 * have to change together.
 */
#pragma once

#include "CommandLine.h"

// Every text the device commands of zorve-cli print themselves. The device operations' own
// messages (status texts, step messages) come from the device library's string table.
namespace DeviceCommandTexts
{
// The help texts keep their lines as they are printed.
// clang-format off
// The connection options every device command takes, and the exit statuses they share.
#if defined(_WIN32)
#define ZORVE_DEVICE_CONNECTION_HELP                                                               \
    "\n"                                                                                           \
    "Connection:\n"                                                                                \
    "  --port PORT    COM1 to COM256, or tcp:HOST:PORT (any TCP port)\n"                          \
    "  --group G      group number, 0 to 15\n"                                                    \
    "  --unit U       unit number, 0 to 4095 (\"--unit G,U\" is short for both)\n"             \
    "  -q, --quiet    errors only on stderr: no progress bar, no notes\n"                       \
    "  -v, --verbose  the port and unit first, then every step on a line of its own\n"          \
    "  --trace        every frame sent and received on stderr, one line each: the time since\n" \
    "                 the start, sent or received, the length, the message code and what it\n"  \
    "                 asks for, the result of the reply's check, and the bytes in hex; an\n"    \
    "                 exchange without a whole reply says why (time-out, line failed)\n"      \
    "What is not given comes from the communication settings the desktop program saved last\n"   \
    "(the registry key HKEY_CURRENT_USER\\Software\\DRAXO\\1.0; the environment variable\n"     \
    "ZORVE_SETTINGS names an INI file instead), else COM1, group 1, unit 1. The command line\n"   \
    "never changes the settings.\n"                                                               \
    "A DRAXO attached directly is always addressed as group 1, unit 1; group and unit select\n"  \
    "the DRAXO behind a master unit.\n"                                                           \
    "\n"                                                                                           \
    "On a console a progress bar with the current action runs on stderr. Messages go to\n"       \
    "stderr, each failure of the line headed by the port or HOST:PORT it happened on; Ctrl-C\n"  \
    "cancels the request in flight.\n"
#else
// Has the same options as the Windows variant and differs mainly in the port names and in where
// the saved settings are kept, so a new option has to be added to both. The block opens with an
// empty line and ends with a line feed, so it can follow a finished line directly, and each line
// but the last needs its backslash to stay part of the macro.
#define ZORVE_DEVICE_CONNECTION_HELP                                                               \
    "\n"                                                                                           \
    "Connection:\n"                                                                                \
    "  --port PORT    COM1 to COM4 (COMn opens the serial device the communication settings\n"  \
    "                 give it, else /dev/ttyS0 to /dev/ttyS3), a serial device path such as\n"   \
    "                 /dev/ttyUSB0 or /dev/serial/by-id/..., or tcp:HOST:PORT (any TCP port)\n"   \
    "  --group G      group number, 0 to 15\n"                                                    \
    "  --unit U       unit number, 0 to 4095 (\"--unit G,U\" is short for both)\n"             \
    "  -q, --quiet    errors only on stderr: no progress bar, no notes\n"                       \
    "  -v, --verbose  the port and unit first, then every step on a line of its own\n"          \
    "  --trace        every frame sent and received on stderr, one line each: the time since\n" \
    "                 the start, sent or received, the length, the message code and what it\n"  \
    "                 asks for, the result of the reply's check, and the bytes in hex; an\n"    \
    "                 exchange without a whole reply says why (time-out, line failed)\n"      \
    "What is not given comes from the communication settings the desktop program saved last\n"   \
    "(the settings file of organisation DRAXO, application 1.0: ~/.config/DRAXO/1.0.conf, or\n"   \
    "$XDG_CONFIG_HOME/DRAXO/1.0.conf; the environment variable ZORVE_SETTINGS names another\n"   \
    "settings file), else COM1, group 1, unit 1. The command line never changes the settings.\n" \
    "A DRAXO attached directly is always addressed as group 1, unit 1; group and unit select\n"  \
    "the DRAXO behind a master unit.\n"                                                           \
    "\n"                                                                                           \
    "On a terminal a progress bar with the current action runs on stderr. Messages go to\n"       \
    "stderr, each failure of the line headed by the port or HOST:PORT it happened on; Ctrl-C\n"  \
    "cancels the request in flight.\n"
#endif

// Has no empty line of its own in front, unlike the connection block, so a page puts a line feed
// before it. A command with further exit statuses cannot use it: HelpCompare spells out its own
// list because of status 3.
#define ZORVE_DEVICE_EXIT_HELP                                                                     \
    "Exit status: 0 on success, 1 when the command failed (the reason is on stderr), 2 when\n"    \
    "the command line is wrong.\n"

// Leaves out the connection block because the command takes no connection options. The four JSON
// keys are the ones RunPorts writes, and the tab between path and description is the separator it
// prints, so scripts depend on both.
inline constexpr const char* HelpPorts =
    "Usage: zorve-cli ports [--json]\n"
    "\n"
    "Lists the serial ports of this machine, one per line: the device path, a tab, and what is\n"
    "known about it (maker and model of a USB adapter, or its driver). The /dev/serial/by-id\n"
    "links follow, with the description of the port they point to, then the device the saved\n"
    "communication settings name, when it is none of these. Any of the paths can be given to\n"
    "the other device commands as --port. When ports belong to a group this user is not in\n"
    "(\"dialout\" on Debian), a note on stderr says so once, with the command that fixes it.\n"
    "  --json   one JSON array instead: [{\"path\", \"description\", \"canOpen\", \"group\"}]\n"
    "\n" ZORVE_DEVICE_EXIT_HELP;

// The sample shows the plain layout and the key list the JSON one; the two name the same fields
// differently, as in Boot Revision and bootRevision. The type key carries the raw character, while
// the plain output prints a word such as Encoder.
inline constexpr const char* HelpInfo =
    "Usage: zorve-cli info [--json] [CONNECTION]\n"
    "\n"
    "Reads the information record of the DRAXO and prints it:\n"
    "\n"
    "  Device Type     Encoder\n"
    "  Boot Revision   A.1\n"
    "  Exec Revision   A.3\n"
    "  Hardware        1\n"
    "  Exec Memory     512 Kb\n"
    "  User Memory     128 Kb\n"
    "  Running From    EXEC\n"
    "  Through Master  no\n"
    "\n"
    "--json prints one JSON object instead: {\"type\", \"bootRevision\", \"execRevision\",\n"
    "\"execMemoryKb\", \"userMemoryKb\", \"runningFrom\" (\"boot\" or \"exec\"),\n"
    "\"hardwareRevision\", \"throughMaster\"}; type is the device type character (\"p\" for a\n"
    "DRAXO). A device that is not a DRAXO is refused with exit status 1.\n" ZORVE_DEVICE_CONNECTION_HELP
    "\n" ZORVE_DEVICE_EXIT_HELP;

// The two refusals end differently: a declined question gives 1 because the command ran and did
// nothing, a missing terminal gives 2 because the command line lacked --yes. RunClear follows the
// same split.
inline constexpr const char* HelpClear =
    "Usage: zorve-cli clear [--yes] [CONNECTION]\n"
    "\n"
    "Clears the memory of the DRAXO: its system attributes and every program are gone. Without\n"
    "--yes the command asks first when its standard input is a terminal (any answer but y\n"
    "keeps the memory, exit status 1), and refuses (exit status 2) when it is not.\n" ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// The two usage lines stand for two paths in RunTransfer: without a G,U pair one unit gets the
// project and messages tell the outcome, with pairs each unit gets a result line on stdout. With
// two units where the second fails, stdout holds "1,1 ok" and "1,2 failed: REASON" and the exit
// status is 1.
inline constexpr const char* HelpTransfer =
    "Usage: zorve-cli transfer FILE.zrv [--verify] [--backup DIR | --no-backup] [CONNECTION]\n"
    "       zorve-cli transfer FILE.zrv [--verify] --unit G,U [--unit G,U ...] [--port PORT]\n"
    "\n"
    "Replaces everything stored in the DRAXO with the project of FILE.zrv: the memory is\n"
    "cleared, then the system attributes and every program are written. The whole project is\n"
    "checked first; a project the DRAXO cannot take is refused before anything is cleared.\n"
    "A damaged project file is not sent.\n"
    "\n"
    "Before it clears anything the transfer reads the project the DRAXO holds and keeps it as\n"
    "draxo-G-U-YYYYMMDD-HHMMSS.zrv in the backups folder (the desktop program's: the data\n"
    "folder $XDG_DATA_HOME, else ~/.local/share, then DRAXO/1.0/backups), which keeps the\n"
    "newest 50 of each unit; \"zorve-cli backups\" lists them. The backup's path goes to\n"
    "stderr. A DRAXO that holds nothing needs no backup. When the project cannot be read or\n"
    "kept, nothing is cleared or sent (exit status 1).\n"
    "  --backup DIR   keep the backup in DIR instead (created when missing)\n"
    "  --no-backup    transfer without reading the DRAXO first\n"
    "\n"
    "  --verify       afterwards read the project back and compare it with what the file\n"
    "                 leaves on the DRAXO (as \"zorve-cli compare\" does); each difference goes\n"
    "                 to stderr and the exit status is 0 only when they are equal. Off by\n"
    "                 default: the read takes about as long again as the transfer.\n"
    "\n"
    "With one or more --unit G,U the same project goes to each of these units on one line, one\n"
    "after the other (each behind its own master unit). One line per unit on stdout says how it\n"
    "went: \"G,U ok\" (\"G,U ok, verified\" with --verify) or \"G,U failed: REASON\". The exit\n"
    "status is 1 when any unit failed; with --verify each unit is read back on its own.\n"
    "Each unit gets a backup of its own.\n"
    ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// The sample line is spaced for reading; RunBackups puts one tab between the five fields, and the
// unit stays a single field because group and unit are joined by a comma.
inline constexpr const char* HelpBackups =
    "Usage: zorve-cli backups [--backup DIR]\n"
    "\n"
    "Lists the projects that transfers kept from the DRAXO before replacing them, newest first,\n"
    "one line each with tabs between: the date and time, the unit (group,unit), the number of\n"
    "programs (? when the file cannot be read), the file's size in bytes and its path:\n"
    "\n"
    "  2026-12-18 19:23:45  1,1  6  2291  .../backups/draxo-1-1-20261218-192345.zrv\n"
    "\n"
    "The folder is the one transfers use: the data folder ($XDG_DATA_HOME, else ~/.local/share,\n"
    "then DRAXO/1.0/backups), or DIR. Any of the files opens like any project file; \"zorve-cli\n"
    "transfer FILE\" puts one back on the DRAXO.\n"
    "\n" ZORVE_DEVICE_EXIT_HELP;

// Promises all or nothing: RunRead treats programs left out of the project like a failed read,
// since a file without them would pass for a full copy of the device.
inline constexpr const char* HelpRead =
    "Usage: zorve-cli read OUT.zrv [CONNECTION]\n"
    "\n"
    "Reads the project stored in the DRAXO (system attributes and every program) and writes it\n"
    "to OUT.zrv; a folder that cannot take the file is reported before the device is read.\n"
    "When the read fails part-way nothing is written and the exit status is 1; an existing\n"
    "OUT.zrv stays as it was. The same holds when programs of the DRAXO cannot be taken into\n"
    "a project (a damaged image, a number or name twice, the size limit): they are listed on\n"
    "stderr, and nothing is written.\n" ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// Takes the connection block alone and lists its exit statuses itself, as this command adds 3 for
// a difference. A caller can thus tell a real difference from a failed read, which gives 1. In the
// sample lines the file's value stands left of the arrow, so 360 is in the file and 720 on the
// device.
inline constexpr const char* HelpCompare =
    "Usage: zorve-cli compare FILE.zrv [CONNECTION]\n"
    "\n"
    "Reads the project stored in the DRAXO and compares it with FILE.zrv as the DRAXO would\n"
    "hold it after a transfer: the project information, the program descriptions, the flags of\n"
    "outputs without compensation and the dwell types of channels without setpoints stay on\n"
    "the PC and are not compared. Each difference is one line on stdout, the file's value\n"
    "first: the system attributes field by field, then program by program (matched by number):\n"
    "\n"
    "  Program 2 \"Main\": Scale Factor 360 -> 720\n"
    "  Program 2 \"Main\": setpoint on channel 3 on 10 off 20 -> on 10 off 25\n"
    "  Program 5 \"Spare\": only in the file\n"
    "\n"
    "The same programs in another order are noted on stderr but are no difference.\n"
    "\n"
    "Exit status: 0 when both are equal, 3 when they differ, 1 when the device could not be\n"
    "read or the file could not be loaded, 2 when the command line is wrong.\n"
    ZORVE_DEVICE_CONNECTION_HELP;

// Standard output carries nothing but the new zero position, so a script can read it as a number;
// the question goes to stderr.
inline constexpr const char* HelpAutoZero =
    "Usage: zorve-cli autozero [--yes] [CONNECTION]\n"
    "\n"
    "Makes the DRAXO take its current position as the new zero (the machine offset) and prints\n"
    "the new zero position as one number. The DRAXO refuses while the shaft turns. Without\n"
    "--yes the command asks first when its standard input is a terminal (any answer but y\n"
    "keeps the zero, exit status 1), and refuses (exit status 2) when it is not.\n"
    ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// Describes two output shapes for a watch: redrawn text on a terminal and one JSON object per line
// elsewhere, even without --json. RunIo picks the shape once, after the first reading. The default
// interval quoted here has its value in CIOMonitor::DEFAULT_INTERVAL, so the two have to agree.
inline constexpr const char* HelpIo =
    "Usage: zorve-cli io [--json] [--watch [--interval MS]] [CONNECTION]\n"
    "\n"
    "Reads the live input/output status of the DRAXO and prints the mode, the speed in RPM,\n"
    "the position, the zero offset, the four inputs and the 32 output channels.\n"
    "\n"
    "--json prints one JSON object instead: {\"mode\" (\"Position\" or \"Counter/Totalizer\"),\n"
    "\"rpm\", \"position\", \"zeroOffset\", \"inputs\" [4 booleans, input 1 first],\n"
    "\"outputs\" [32 booleans, channel 1 first]}.\n"
    "\n"
    "--watch keeps reading until Ctrl-C (SIGINT) or SIGTERM, which end it with exit status 0.\n"
    "On a terminal the status is redrawn in place; with --json, or when stdout is not a\n"
    "terminal, each reading is one JSON object on a line of its own. --interval sets the least\n"
    "time between two readings in milliseconds (default 100). A failed reading ends the watch\n"
    "with exit status 1.\n"
    ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// States the order RunFirmware works in: both revisions are printed before the upload starts, so
// they are on screen even when the upload fails.
inline constexpr const char* HelpFirmware =
    "Usage: zorve-cli firmware FILE.hex [CONNECTION]\n"
    "\n"
    "Replaces the firmware of the DRAXO with FILE.hex (Motorola S-records). Prints the exec\n"
    "revision of the file and of the device, then switches the device to its boot loader,\n"
    "sends the firmware and starts it. The DRAXO must be attached directly, not through a\n"
    "master unit. After a failed upload the device stays in its boot loader until an upload\n"
    "completes.\n" ZORVE_DEVICE_CONNECTION_HELP "\n" ZORVE_DEVICE_EXIT_HELP;

// clang-format on

// Command-line errors (exit status 2).
inline constexpr const char* NeedsValue = CommandLineTexts::NeedsValue;
inline constexpr const char* TakesNoValue = CommandLineTexts::TakesNoValue;
inline constexpr const char* GivenTwice = CommandLineTexts::GivenTwice;
// Reads together with And and Got around the limits and the rejected text, as in "--group expects
// a whole number between 0 and 15, not 99"; the spaces at the ends keep the words apart.
inline constexpr const char* ExpectsNumber = " expects a whole number between ";
inline constexpr const char* And = " and ";
inline constexpr const char* Got = ", not ";
// Carries the ranges in its own words instead of leaving room for numbers like ExpectsNumber, so a
// changed limit has to be changed here and in the connection help as well.
inline constexpr const char* ExpectsStation =
    " expects G,U with a group of 0 to 15 and a unit of 0 to 4095, not ";
inline constexpr const char* UnitFormsMixed =
    "give either --group G --unit U, or --unit G,U for each unit, not both";
// Encloses a unit together with UnitTwiceSuffix, as in "unit 1,2 given twice".
inline constexpr const char* UnitTwicePrefix = "unit ";
inline constexpr const char* UnitTwiceSuffix = " given twice";
inline constexpr const char* OneUnitOnly = "this command talks to one unit: give --unit once";
inline constexpr const char* IntervalNeedsWatch = "--interval needs --watch";
inline constexpr const char* BackupOptionsMixed = "give --backup DIR or --no-backup, not both";
inline constexpr const char* UnknownOption = CommandLineTexts::UnknownOption;
inline constexpr const char* WrongFileCount = CommandLineTexts::WrongArguments;
inline constexpr const char* StdinTwice = "standard input (\"-\") can be only one of the files";
inline constexpr const char* QuietAndVerbose = "give -q/--quiet or -v/--verbose, not both";
// Reported through Usage, so the line naming --help follows and the exit status is 2. The wording
// can promise "not cleared" because RunClear checks this before it starts the clearing sequence.
inline constexpr const char* ClearNeedsYes =
    "not cleared: standard input is not a terminal to ask on; give --yes to clear";
inline constexpr const char* AutoZeroNeedsYes =
    "the zero was not moved: standard input is not a terminal to ask on; give --yes to move it";

// Messages of the commands.
inline constexpr const char* Port = "port ";
inline constexpr const char* UnitWord = ", unit ";
inline constexpr const char* TraceWord = "trace ";
// The status text of a broken line or connection speaks of the device's own name for the unit
// the PC talks to.
inline constexpr const char* KvxMaster = "KVX Master";
// The address goes between this and KvxMasterMeansEnd, which starts with a colon: "... talks to at
// COM1: the master unit ...".
inline constexpr const char* KvxMasterMeans =
    "note: \"KVX Master\" is the unit the PC talks to at ";
inline constexpr const char* KvxMasterMeansEnd =
    ": the master unit in front of the DRAXO, or the DRAXO itself when it is attached directly";
// Shared by the clear and autozero questions; the capital N tells that plain Enter means no, which
// is how AskYes reads an empty line.
inline constexpr const char* ClearPrompt = " [y/N] ";
inline constexpr const char* ClearDeclined = "not cleared";
inline constexpr const char* AutoZeroDeclined = "the zero was not moved";
// Serves as a whole message and also as the reason in a longer line, as in "1,2 failed:
// cancelled", so it has no capital and no full stop.
inline constexpr const char* Cancelled = "cancelled";
inline constexpr const char* CannotOpen = "cannot open ";
// Followed by the path, a colon and the system's error text, as in "cannot write /out/a.zrv:
// Permission denied".
inline constexpr const char* CannotWrite = "cannot write ";
inline constexpr const char* NothingWritten = "nothing was written to ";
// Leaves a parenthesis open, so the type and the closing one have to follow.
inline constexpr const char* NotDraxo = "the device is not a DRAXO (device type ";
// Two spaces here and one in DeviceRevision bring both labels to 16 characters, so the revisions
// stand under each other.
inline constexpr const char* FileRevision = "File revision:  ";
inline constexpr const char* DeviceRevision = "DRAXO revision: ";
inline constexpr const char* UnitOk = " ok";
// Takes the place of UnitOk when --verify was given and the read-back matched, so a plain ok never
// stands for a checked unit.
inline constexpr const char* UnitVerified = " ok, verified";
inline constexpr const char* Verified = "verified: the DRAXO holds the project of the file";
// The words before the colon make clear that the transfer itself succeeded; the session's failure
// reason or Cancelled follows.
inline constexpr const char* VerifyReadFailed =
    "sent, but not verified: reading the project back failed: ";
inline constexpr const char* VerifyNotReadable =
    "sent, but the project read back holds programs that cannot be compared";
// Followed by the number of difference lines and the fitting word, as in "... than the file: 3
// differences".
inline constexpr const char* VerifyDiffers = "sent, but the DRAXO holds another project than the file: ";
inline constexpr const char* VerifyDifferenceOne = " difference";
inline constexpr const char* VerifyDifferenceMany = " differences";
inline constexpr const char* VerifyDifference = "verify: ";
inline constexpr const char* UnitFailed = " failed: ";
inline constexpr const char* NoPorts = "no serial ports found";
// The number follows without a space, so 3 reads as "COM3"; NotPresent may come after it.
inline constexpr const char* NamedInSettings = "named in the communication settings for COM";
inline constexpr const char* NotPresent = "; not present";
inline constexpr const char* DamagedNotSent = "the project file is damaged; nothing was sent";
inline constexpr const char* OtherOrder =
    "note: the DRAXO holds the same programs in another order (not counted as a difference)";
inline constexpr const char* DamagedNotCompared = "the project file is damaged; it is not compared";
inline constexpr const char* OtherOrderFiles =
    "note: both hold the same programs in another order (not counted as a difference)";
inline constexpr const char* BackupKept = "backup of the DRAXO's project: ";
inline constexpr const char* SendingImages =
    "the DRAXO's own images kept with this backup are sent, exactly as it held them";
} // namespace DeviceCommandTexts
