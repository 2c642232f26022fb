/*
 * Holds two kinds of text. The Help constants are complete, already broken into lines and ending
 * in a newline, because main writes them with fputs, which adds none. The others are pieces of
 * one-line errors that get their command prefix and newline from the code printing them.
 */
#pragma once
// The texts the workbook and report commands of zorve-cli print themselves.

namespace WorkbookCliTexts
{
inline constexpr const char* HelpExportXlsx =
    "Usage: zorve-cli export-xlsx FILE.zrv OUT.xlsx\n"
    "\n"
    "Exports the system attributes and every program of FILE.zrv to the workbook OUT.xlsx: one\n"
    "worksheet holding the rows and cells of the CSV project format from cell A1, whole numbers\n"
    "as number cells, everything else as text. A project without programs is not exported.\n";

inline constexpr const char* HelpImportXlsx =
    "Usage: zorve-cli import-xlsx IN.xlsx|IN.xls OUT.zrv\n"
    "\n"
    "Imports a project from the first worksheet of IN (an .xlsx or an older .xls workbook,\n"
    "recognised by its content) into a fresh project and writes it to OUT.zrv. Number cells\n"
    "count as whole numbers, text cells as their text without blanks at the ends, any other\n"
    "cell as empty. The first row the import refuses ends it with its reason and exit status 1;\n"
    "OUT.zrv is not written then. IN is only read.\n";

// The options named here have to match the grammar in WorkbookPrint::Grammar, which decides what
// is accepted.
inline constexpr const char* HelpPrint =
    "Usage: zorve-cli print FILE.zrv --pdf OUT.pdf [--program N] [--no-system] [--no-graphics]\n"
    "\n"
    "Prints the report of FILE.zrv into the PDF file OUT.pdf on A4 pages: the system-attributes\n"
    "page, every program (or only program number N) with its speed compensation and setpoints,\n"
    "and one chart page per printed program. --no-system leaves out the system attributes,\n"
    "--no-graphics the charts. A program number the project does not have is refused. No display\n"
    "is needed. An existing OUT.pdf is replaced only once the new one is complete.\n";

// A text ending in a colon and a space, or just a space, expects the caller to append the name or
// word at fault, as in SameFile + out. That operand must be a std::string, since two plain
// character pointers cannot be added.
inline constexpr const char* SameFile = "the output file is the input file: ";
inline constexpr const char* MissingPdf = "--pdf OUT.pdf is required";
inline constexpr const char* BadProgramNumber = "not a program number: ";
inline constexpr const char* NoSuchProgram = "Enter a Valid Program Number";
inline constexpr const char* NothingToPrint = "nothing to print: ";
inline constexpr const char* PdfFailed = "cannot write the PDF file ";
} // namespace WorkbookCliTexts
