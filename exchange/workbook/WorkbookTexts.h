/*
 * Holds the wording of the workbook export and import as char arrays, some ready to show and some
 * printf formats that need their arguments first. The details for Damaged and TooLarge are phrases
 * without a full stop, because they are put into the sentence of another text. As inline
 * constexpr, an array is one object for the whole program, however many sources include the
 * header. A changed placeholder must be matched where the text is formatted.
 */
#pragma once
// Every text of the workbook export and import: busy-window lines, dialog texts and messages.
// The row cells are those of the CSV format (CsvTexts.h). Tests compare against these constants.

namespace WorkbookText
{
// Busy window.
inline constexpr char ExportTitle[] = "Exporting setpoint(s) to Excel";
inline constexpr char ExportLine2[] = "Exporting setpoint(s) to Excel File";
// Needs two int arguments, the current setpoint before the total.
inline constexpr char WritingSetPoint[] = "Writing setpoints to Excel - %d/%d";
inline constexpr char Saving[] = "Saving the workbook ...";
inline constexpr char ImportTitle[] = "Importing setpoint(s) from Excel";
inline constexpr char ImportLine2[] = "Importing setpoint(s) From Excel File";
inline constexpr char StartReading[] = "Start reading setpoint(s) from Excel";

// File dialogs (shown by the user interface).
inline constexpr char ExportDialogTitle[] = "Save project as Excel workbook";
inline constexpr char ExportDialogFilter[] = "DRAXO project Excel Files (*.xlsx)";
// Without a dot, unlike the pattern in the filter.
inline constexpr char ExportDialogExtension[] = "xlsx";
inline constexpr char ImportDialogTitle[] = "Read DRAXO Excel File";
inline constexpr char ImportDialogFilter[] = "DRAXO program(s) Excel Files (*.xlsx *.xls)";

// Messages.
inline constexpr char Exported[] = "Successfully exported projects to Excel file.";
// Unlike Exported it has a placeholder for the file, so it has to be formatted before it is shown.
inline constexpr char ExportedOpenQuestion[] =
    "Successfully exported projects to Excel file %s.\n\nOpen it now?";
// Takes two strings, the file and then the reason. The last sentence holds because
// WorkbookWriter::Write() works on a temporary file and touches the target only with its final
// rename.
inline constexpr char WriteFailed[] = "Unable to write %s\n%s\nThe file on disk was not changed.";
// The limit is written out here and must stay equal to WorkbookWriter::kMaxCellText.
inline constexpr char TextTooLong[] =
    "Row %d holds a text of more than 32767 characters, which a workbook cell cannot hold.";
inline constexpr char NoProgramToOpen[] =
    "The workbook was saved as %s, but no program on this computer could open it.\n\nOpen it "
    "with a spreadsheet program of your own choice.";
inline constexpr char UnableToOpen[] = "Unable to Open Excel File";
// The second string is for the reason, such as the error text that WorkbookReader::Read() sets.
inline constexpr char UnableToOpenPath[] = "Unable to Open Excel File %s\n%s";
inline constexpr char NoDetails[] = "Unable to find details in Excel file.";
inline constexpr char ErrorSysAttr[] = "Error in reading system attributes from Excel file.";
inline constexpr char ErrorHeader[] = "Error in reading program header information from Excel file.";
inline constexpr char ErrorSpeedComp[] =
    "Error in reading program Speed Compensation from Excel file.";
inline constexpr char ErrorAddProgram[] = "Error in adding Program to the list.";
inline constexpr char ErrorListProgram[] = "Unable to list the program";
inline constexpr char ErrorSetPoints[] = "Error in reading Setpoint details from Excel file.";
inline constexpr char ErrorModifyProgram[] = "Error in setting the setpoints to the Program.";
inline constexpr char Imported[] = "Successfully imported the project from Excel file.";
inline constexpr char NoProgram[] =
    "The Excel file holds no program; only its system attributes were imported.";
// Appended to a step's message when the worksheet ran out of rows within the step.
inline constexpr char SheetEndsEarly[] = "\nThe worksheet ends at row %d, within a program.";
// Starts with a line break because it goes behind another message, like SheetEndsEarly.
inline constexpr char AtRow[] = "\n(worksheet row %d)";

// Refusals of the worksheet before anything is imported.
inline constexpr char BadOutput[] =
    "Row %d: \"%s\" is not an output of the speed compensation; outputs are 1 to 16.";
// The names are spelled out, so a change to the accepted ModZ names has to be made here as well.
inline constexpr char BadModZ[] =
    "Row %d: \"%s\" is not a ModZ input; the names are PLS, ModZ - 1, ModZ - 2 and ModZ - 3.";
// Both arguments are strings: a cell name in the form of WorkbookCell::Name(), and the number as
// NumberText() leaves it on failure, where 1e20 reads as 1e+20.
inline constexpr char NumberTooLarge[] =
    "Cell %s holds the number %s, which is too large for any field of a project.";
inline constexpr char NotLatin1[] =
    "Cell %s holds a character that a project text cannot hold (only Latin-1 characters).";

// Reading the file.
inline constexpr char NotAFile[] = "The name is not that of a file (a pipe, a device or the like).";
inline constexpr char NotAWorkbook[] = "The file is neither an .xlsx nor an .xls workbook.";
inline constexpr char Damaged[] = "The workbook is damaged: %s";
// Its detail TooMuchText names 32 MB, which has to stay in step with
// CWorkbookSheet::kMaxTextBytes.
inline constexpr char TooLarge[] =
    "The workbook is larger than any project can be (%s); it was not read.";
inline constexpr char NoWorksheet[] = "The workbook has no worksheet.";
// Details of TooLarge.
inline constexpr char TooMuchText[] = "more than 32 MB of text in its cells";
// Details of Damaged and TooLarge for an .xls file.
inline constexpr char XlsBeyondFormat[] =
    "a worksheet claims %u rows and %u columns, more than an .xls file can have (65536 rows, "
    "256 columns)";
inline constexpr char XlsReaderBroke[] =
    "the .xls reader stopped on its records before it reached their end";
inline constexpr char XlsCellTwice[] = "a cell of its worksheet is given twice";
// Has two unsigned values of its own, to be filled in before it becomes the detail of another
// text.
inline constexpr char XlsSheetCells[] = "a worksheet of %u rows and %u columns";
inline constexpr char XlsInconsistent[] =
    "its records do not agree with each other (a cell outside the worksheet's size, a text "
    "the workbook does not have, or the like)";
// A full sentence of its own, not a detail to put into Damaged.
inline constexpr char Encrypted[] = "The workbook is protected by a password.";
} // namespace WorkbookText
