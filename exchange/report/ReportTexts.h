/*
 * Holds the wording of the printed report and its print dialog as compile-time character arrays,
 * so that changing a text here changes it wherever its constant is used. Being inline, each array
 * is one object however many source files include the header. Several texts are printf-style
 * patterns with a single %d: the caller must format them with exactly one int, and a translation
 * has to keep that placeholder.
 */
#pragma once
// Every text of the printed report and of its print dialog.

namespace ReportText
{
inline constexpr char DocumentName[] = "DRAXO Programs / SetPoint Details";
inline constexpr char SystemAttributes[] = "System Attributes";
inline constexpr char Programs[] = "Programs";
inline constexpr char Page[] = "Page %d";
// A strftime-style pattern, so %d here is the day of the month and not an integer argument as in
// the other texts. 5 March 2024, 14:07:09 comes out as "05 Mar 24 14:07:09" in an English locale.
inline constexpr char DateFormat[] = "%d %b %y %H:%M:%S";

inline constexpr char General[] = "General";
inline constexpr char MachineOffset[] = "Machine Offset";
inline constexpr char MinimumRpm[] = "Minimum RPM";
inline constexpr char Direction[] = "Direction";
inline constexpr char Clockwise[] = "Clockwise";
inline constexpr char Counterclockwise[] = "Counterclockwise";
inline constexpr char ModZDetails[] = "ModZ Details";
inline constexpr char IgnoreModZ[] = "Ignore ModZ (%d) for";
// The leading space keeps the words apart from a number placed directly before them; trimming it
// would join the two.
inline constexpr char ScaleCounts[] = " scale counts";
inline constexpr char Channel[] = "Channel %d";
inline constexpr char None[] = "None";
inline constexpr char ModZ[] = "ModZ - %d";
inline constexpr char DebounceInputs[] = "Debounce Inputs";
inline constexpr char Input[] = "Input %d";
inline constexpr char True[] = "True";
inline constexpr char False[] = "False";
inline constexpr char TotalPrograms[] = "Total Number of Programs";
// Brings its own colon, which the label above lacks: 12 programs give ":  12".
inline constexpr char TotalProgramsValue[] = ":  %d";

inline constexpr char ProgramNo[] = "Program #";
inline constexpr char ProgramName[] = "Program Name";
inline constexpr char ProgramDescription[] = "Program Description";
inline constexpr char ScaleFactor[] = "Scale Factor";
inline constexpr char ProgramTitle[] = "Program #  :";
inline constexpr char SpeedCompDetails[] = "Speed Compensation Details:";
inline constexpr char ChannelNo[] = "Channel #";
inline constexpr char DwellType[] = "Dwell Type";
inline constexpr char Type[] = "Type";
inline constexpr char SpCompOn[] = "Sp Comp ON";
inline constexpr char SpCompOff[] = "Sp Comp OFF";
inline constexpr char SetPointDetails[] = "SetPoint Details";
inline constexpr char NumberOfSetPoints[] = "Number of Setpoints: %d";
inline constexpr char On[] = "ON";
inline constexpr char Off[] = "OFF";
// Takes the program number, so program 7 gives "Program #: 7 continued.....".
inline constexpr char Continued[] = "Program #: %d continued.....";
inline constexpr char GraphicTitle[] = "Program : ";

// Print dialog.
inline constexpr char DialogTitle[] = "Print";
inline constexpr char SelectProgram[] = "Select Program";
inline constexpr char AllPrograms[] = "All programs";
inline constexpr char ProgramNumber[] = "program number";
inline constexpr char PrintSystemAttributes[] = "System attributes";
inline constexpr char Graphics[] = "Graphics";
inline constexpr char PrintButton[] = "Print";
inline constexpr char InvalidProgram[] = "Enter a Valid Program Number";
// Where no printer dialog can make a PDF, the report's file is asked for by name.
inline constexpr char PdfDialogTitle[] = "Print to PDF File";
inline constexpr char PdfDialogFilter[] = "PDF files (*.pdf)";

// Failures.
inline constexpr char NothingToPrint[] = "There is nothing to print: the project has no program.";
inline constexpr char CannotPaint[] = "The printer or PDF file could not be started.";
} // namespace ReportText
