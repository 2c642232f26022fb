/*
 * These constants serve both directions of the exchange: the export writes the cells into rows,
 * and the import compares the same constants with the cells it reads. Changing a cell text
 * therefore changes the format, and files exported before would no longer match. Several messages
 * are printf patterns, so their placeholders must agree in order and type with the arguments at
 * the call.
 */
#pragma once
// Every text of the CSV project format: the cells the file carries, the busy-window lines and the
// messages. Tests compare against these constants.

namespace CsvText
{
// First cells of the rows.
inline constexpr char SysAttr[] = "SYSTEM_ATTRIBUTES";
// Starts five rows per program, read back in the order written: number, name, description, scale
// factor, column captions.
inline constexpr char ProgramHeader[] = "PROGRAM_HEADER_INFO";
inline constexpr char SpeedComp[] = "PROGRAM_SPEEDCOMP_INFO";
// Starts the caption row and the setpoint rows alike; the import knows the caption by its second
// and third cells. A program without setpoints has neither.
inline constexpr char SetPointInfo[] = "SETPOINT_INFO";
// Ends a program's setpoints. The number and name follow in cells of their own, and the import
// compares only this first cell.
inline constexpr char EndOfSetPoints[] = "END OF SETPOINTS FOR";

// Labels and values.
inline constexpr char MachineOffset[] = "Machine Offset";
inline constexpr char ScaleFactor[] = "Scale Factor";
inline constexpr char Direction[] = "Direction";
// The import takes exactly this text as direction 0 and any other text as 1.
inline constexpr char Clockwise[] = "Clockwise";
inline constexpr char CounterClockwise[] = "CounterClockwise";
// The number goes between head and tail, from 1 to 3: index 1 gives "Ignore ModZ[2] for Scale
// count". The import builds the same label and compares the whole cell.
inline constexpr char IgnoreModZHead[] = "Ignore ModZ[";
inline constexpr char IgnoreModZTail[] = "] for Scale count";
inline constexpr char ChannelNo[] = "Channel #";
inline constexpr char ModZInput[] = "ModZ Input";
inline constexpr char DebounceInput[] = "Debounce Input";
inline constexpr char Status[] = "Status";
// Only this exact spelling switches an input's debounce on; "TRUE" is read as off.
inline constexpr char True[] = "True";
inline constexpr char False[] = "False";
inline constexpr char ProgramNo[] = "Program #";
inline constexpr char ProgramName[] = "Program Name";
inline constexpr char ProgramDescription[] = "Program Description";
inline constexpr char DwellType[] = "Dwell Type";
inline constexpr char SpeedCompOn[] = "Speed Comp On";
inline constexpr char SpeedCompOff[] = "Speed Comp Off";
inline constexpr char On[] = "On";
inline constexpr char Off[] = "Off";

// Busy window.
inline constexpr char ExportTitle[] = "Exporting setpoint(s) to CSV format";
inline constexpr char ExportLine2[] = "Exporting setpoint(s) to CSV File";
inline constexpr char OpeningDialog[] = "Opening file selection dialog....";
inline constexpr char FileSelected[] = "File Selected";
inline constexpr char ExportingTo[] = "Exporting program(s) to ";
inline constexpr char WritingHeader[] = "Writing program header";
inline constexpr char WritingSpeedComp[] = "Writing speed comp details...";
inline constexpr char WritingSetPoints[] = "Writing setpoint details...";
// Takes the setpoint's position counted from 1, then the total, both as int.
inline constexpr char WritingSetPoint[] = "Writing setpoints to csv - %d/%d";
inline constexpr char ImportTitle[] = "Importing setpoint(s) from CSV";
inline constexpr char ImportLine2[] = "Importing program(s) From CSV File";
inline constexpr char ImportingFrom[] = "Importing program(s) From ";
inline constexpr char ReadingHeader[] = "Reading Program Header";
inline constexpr char ReadingSpeedComp[] = "Reading Program Speed comp";
inline constexpr char ReadingSetPoints[] = "Reading Setpoint details";

// File dialogs (shown by the user interface; the filter entry is text, then pattern).
inline constexpr char ExportDialogTitle[] = "Save project in CSV Format";
inline constexpr char ExportDialogFilter[] = "DRAXO project CSV Files (*.csv)";
inline constexpr char ImportDialogTitle[] = "Read program(s) CSV File";
inline constexpr char ImportDialogFilter[] = "DRAXO program(s) CSV Files (*.csv)";
inline constexpr char DialogPattern[] = "*.csv";
inline constexpr char DialogExtension[] = "csv";

// Messages.
inline constexpr char NothingToExport[] = "You must have atleast one program to export.";
inline constexpr char UnableToOpen[] = "Unable to Open ";
// Takes the full path, then the file's own error text.
inline constexpr char WriteFailed[] = "Unable to write %s\n%s\nThe file on disk was not changed.";
inline constexpr char Exported[] = "Successfully exported programs to %s.";
inline constexpr char Imported[] = "Successfully imported the project from CSV file.";
// This and the other section errors appear only when no line error is recorded; FailStep shows the
// line error instead.
inline constexpr char ErrorHeader[] = "Error in reading program header information from CSV file.";
inline constexpr char ErrorSpeedComp[] =
    "Error in reading program Speed Compensation from CSV file.";
inline constexpr char ErrorAddProgram[] = "Error in adding Program to the list.";
inline constexpr char ErrorListProgram[] = "Unable to list the program";
inline constexpr char ErrorSetPoints[] = "Error in reading Setpoint details from CSV file.";
inline constexpr char ErrorModifyProgram[] = "Error in setting the setpoints to the Program.";
// Two leading cells leave three for a description: "a,b,c" makes five cells and is joined again,
// while "a,b,c,d" makes six and is refused.
inline constexpr char TooManyCells[] =
    "Line %d of the CSV file has more than five cells, so it cannot be read. A name or "
    "description in it may contain commas.";
// A file that is no CSV project at all, or cannot be read to its end.
inline constexpr char NoProject[] =
    "The file %s holds no project: a project in CSV format begins with its SYSTEM_ATTRIBUTES "
    "rows. Nothing was imported.";
// The second argument must be an unsigned int, so a size_t limit needs a cast.
inline constexpr char LineTooLong[] =
    "Line %d of the CSV file is longer than %u characters, so it cannot be read.";
inline constexpr char TextTooLarge[] =
    "The CSV file is larger than %llu bytes, far more than any project in CSV format takes, so "
    "it cannot be read.";
inline constexpr char ReadFailed[] = "The CSV file could not be read after line %d:\n%s";
inline constexpr char NulInLine[] =
    "Line %d of the CSV file holds a NUL character, which no name, text or number of a project "
    "can hold, so it cannot be read.";
} // namespace CsvText
