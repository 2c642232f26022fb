#pragma once
// Every text of the project file that a user can see. Tests compare against these constants.

namespace FileText
{
// Busy window while saving and reading.
inline constexpr char Writing[] = "Writing project to file.";
inline constexpr char ReadingFrom[] = "Reading project from ";
inline constexpr char ReadingInfo[] = "Reading Project Information ...";
inline constexpr char ReadingSysAttr[] = "Reading System Attributes ...";
inline constexpr char ReadingPrograms[] = "Reading Program(s)   %d / %d";
inline constexpr char ReadingSetPoints[] = "Reading SetPoint(s)   %d / %d";

// Refusals.
inline constexpr char UnableToRead[] = "Unable to read the project file";
inline constexpr char UnableToOpen[] = "Unable to Open %s\n%s";
// Reasons a file is not read at all (the second line of UnableToOpen and the like).
inline constexpr char InputTooLarge[] =
    "The file is larger than %llu bytes, far more than any file of its kind holds.";
inline constexpr char InputNotAFile[] = "It is neither a file nor a pipe nor a device.";
inline constexpr char UnableToSave[] =
    "Unable to save the project to %s\n%s\nThe file on disk was not changed.";

// A file that could be read only in part: one message, its first line the damage (when there is
// any), then the programs left out (when there are any).
inline constexpr char Damaged[] = "The project file %s is damaged: %s.\n"
                                  "Only what could be read was loaded; saving the project now "
                                  "would store it without the rest.";
inline constexpr char DamageSysAttrShort[] = "it ends inside the system attributes";
inline constexpr char DamageSysAttrLength[] =
    "its system attributes are %u bytes long instead of 108, so nothing after the project "
    "information could be trusted";
inline constexpr char DamageNoProgramCount[] = "it ends before the number of programs";
inline constexpr char DamageProgramShort[] = "it ends inside program %d of %d";
inline constexpr char DamageProgramRefused[] =
    "reading stopped at program %d of %d (number %u): %s The programs after it were not loaded";
inline constexpr char ProgramsLeftOut[] = "%d program(s) of the file were not loaded:";
inline constexpr char ProgramLeftOut[] = "Program %u (%s): %s";
inline constexpr char MoreProgramsLeftOut[] = "... and %d more.";
// A foreign file can hold thousands of refused programs; the message names this many.
inline constexpr size_t MaxProgramsNamed = 20;
// Channels 17 to 32 whose dwell types a saved project file cannot keep.
inline constexpr const char* DwellTypesLost =
    "The project file keeps the dwell types of channels 1 to 16 only; these channels will read "
    "back as \"Angle On Angle Off\":";
inline constexpr const char* DwellTypesLostLine = "Program %u \"%s\": channel(s) %s";
inline constexpr const char* DwellTypesSaveAnyway = "Save the project anyway?";
} // namespace FileText
