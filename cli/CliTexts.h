/*
 * Holds the command line's wording as compile-time string constants, plus the size limit for JSON
 * input. Some constants are whole messages, while others are pieces that the caller joins with
 * file names, numbers or reasons, so a space, colon or quote at the end of a piece is part of the
 * finished sentence. The usage text comes in two parts, with the command list built from the
 * command tables set between them. The help texts repeat limits and rules that the code enforces
 * elsewhere, so a change to either has to be carried over to the other.
 */
#pragma once

// Every text zorve-cli itself prints. The model's and the file layer's texts come from their own
// string tables; the tests compare against these constants.
namespace CliTexts
{
// Ends with a line break because UsageText appends the first command line directly after it.
inline constexpr const char* UsageHead = "Usage: zorve-cli COMMAND [ARGUMENTS]\n"
                                         "\n"
                                         "Commands:\n";

// Starts with a line break to leave an empty line after the command list, whose last line has
// already ended. The lists of commands that accept "-" are written by hand, so a command that
// gains or loses this must be entered here as well. The exit statuses are a contract with calling
// scripts.
inline constexpr const char* UsageTail =
    "\n"
    "Run \"zorve-cli COMMAND --help\" for the details of one command.\n"
    "\"zorve-cli --version\" (or -V) prints the version.\n"
    "Options take their value as the next word or after '=' (--port COM2, --port=COM2); \"--\"\n"
    "ends the options, so a file name may then start with '-'. A file named \"-\" is standard\n"
    "input where a command reads a file (show, size, dump, payload, diff, build, import-csv,\n"
    "import-xlsx, print, transfer, compare) and standard output where it writes one (new, build,\n"
    "export-csv, export-xlsx, import-csv, import-xlsx, print --pdf, read).\n"
    "Exit status: 0 on success, 1 when the command failed (the reason is on stderr),\n"
    "2 when the command line is wrong.\n";

// The promise about an existing file rests on Save, which writes to the staged output's path and
// calls Finish only once the project has been written.
inline constexpr const char* HelpNew =
    "Usage: zorve-cli new OUT.zrv\n"
    "\n"
    "Writes a fresh project with default system attributes, no programs and empty project\n"
    "information to OUT.zrv. An existing file is replaced only once the new one is complete.\n";

inline constexpr const char* HelpShow =
    "Usage: zorve-cli show FILE.zrv\n"
    "\n"
    "Prints a readable summary of the project: project information, system attributes, and for\n"
    "every program its number, name, scale factor, speed compensation, dwell types and setpoints,\n"
    "followed by the project size.\n";

// The 108 and 125952 are typed into the text and do not follow a change of the limits in the code.
// By the sum given here, a project without programs has size 108.
inline constexpr const char* HelpSize =
    "Usage: zorve-cli size FILE.zrv\n"
    "\n"
    "Prints the project size in bytes (the size of the device image: 108 bytes of system\n"
    "attributes plus the image of every program) as one number. The device holds at most\n"
    "125952 bytes.\n";

// Also serves as the description of the input for "build", so field names and array lengths have
// to fit both directions. The line with scaleFactor is split in the source only: adjacent literals
// join, and it prints as one line.
inline constexpr const char* HelpDump =
    "Usage: zorve-cli dump FILE.zrv\n"
    "\n"
    "Prints every field of the project as JSON on stdout:\n"
    "\n"
    "  {\"info\": {\"plant\", \"machine\", \"job\", \"comments\"},\n"
    "   \"system\": {\"machineOffset\", \"scaleFactor\", \"direction\", \"ignoreModZ\"[8],\n"
    "              \"modZInput\"[32], \"fastDebounce\"[16], \"speedCompUpdateTime\",\n"
    "              \"minimumRPM\", \"password\", \"wideValues\", \"reserved1\", \"reserved2\",\n"
    "              \"programCount\"},\n"
    "   \"programs\": [{\"number\", \"name\", \"description\", \"scaleFactor\", "
    "\"speedComp\"[16],\n"
    "                 \"speedCompOn\"[16], \"speedCompOff\"[16], \"dwellType\"[32],\n"
    "                 \"setpoints\": [{\"channel\", \"on\", \"off\"}]}]}\n"
    "\n"
    "Flags (fastDebounce, speedComp) are 0 or 1. Texts are the file's bytes read as Latin-1.\n"
    "The name is shown as stored (a name of even length carries one trailing space).\n"
    "\"zorve-cli build\" reads the same form back.\n";

// The 16 MB stated here is MaxJsonSize below; change the two together. That OUT.zrv stays
// unwritten after a refusal holds because RunBuild reaches Save only when the whole build has
// succeeded.
inline constexpr const char* HelpBuild =
    "Usage: zorve-cli build IN.json OUT.zrv\n"
    "\n"
    "Builds a project from JSON in the form \"zorve-cli dump\" prints (IN.json \"-\" reads stdin)\n"
    "and writes it to OUT.zrv. The values go through the same checks as editing does, in this\n"
    "order: the project information; the system attributes except the ModZ inputs; then each\n"
    "program (number, name, scale factor, dwell types, speed compensation; the program is added;\n"
    "then its setpoints); then the ModZ inputs. wideValues, reserved1, reserved2, programCount\n"
    "and ignoreModZ[3..7] are taken unchecked, as reading a project file takes them.\n"
    "\n"
    "A missing field takes its default (a program's scaleFactor defaults to the system's) and\n"
    "is checked like a given one; an unknown field is an error. Texts must be Latin-1. The first\n"
    "refusal ends the build with its reason and exit status 1; OUT.zrv is not written then.\n"
    "Setpoints are stored sorted by channel and on value. IN.json may be at most 16 MB long,\n"
    "and OUT.zrv must not be IN.json.\n";

// The refusal to export onto FILE.zrv itself is made before the project is loaded, by comparing
// the two operands.
inline constexpr const char* HelpExportCsv =
    "Usage: zorve-cli export-csv FILE.zrv OUT.csv\n"
    "\n"
    "Exports the system attributes and every program of FILE.zrv to OUT.csv in the CSV project\n"
    "format. A project without programs is not exported, nor onto FILE.zrv itself.\n";

// The 32 MB is stated by hand, while RunImportCsv takes its limit from
// CCsvLineReader::MaxTextSize, so a new limit there needs a new text here.
inline constexpr const char* HelpImportCsv =
    "Usage: zorve-cli import-csv IN.csv OUT.zrv\n"
    "\n"
    "Imports a project from IN.csv into a fresh project and writes it to OUT.zrv. The first row\n"
    "the import refuses ends it with its reason and exit status 1; OUT.zrv is not written then,\n"
    "nor when IN.csv holds no project (its first line is not a SYSTEM_ATTRIBUTES row) or is\n"
    "OUT.zrv itself. IN.csv may be at most 32 MB long, a line at most 65536 characters.\n";

// The third byte, 6C, is 6 * 16 + 12 = 108, the length of the image behind it. The first line
// printed therefore holds 3 + 108 = 111 bytes.
inline constexpr const char* HelpPayload =
    "Usage: zorve-cli payload FILE.zrv\n"
    "\n"
    "Prints the request data a transfer of FILE.zrv to the device sends, one request per line\n"
    "as space-separated hex bytes: first the system-attributes request (00 03 6C and the\n"
    "108-byte image, its program count set to the number of programs), then every\n"
    "program-write block of every program in order.\n";

// The JSON description of a full project is a few MB; `build` reads no more than this.
inline constexpr unsigned long long MaxJsonSize = 16ull * 1024 * 1024;

// "zorve-cli --version": the program's name and the release number.
inline constexpr const char* VersionName = "zorve-cli ";

// Command-line errors (exit status 2).
inline constexpr const char* UnknownCommand = "unknown command: ";
inline constexpr const char* WrongArguments = "wrong number of arguments";
inline constexpr const char* SeeHelp = "Run \"zorve-cli --help\" for the commands.";

// Messages of the commands.
inline constexpr const char* CannotOpen = "cannot open ";
// Ends with a space because the file name follows, as with CannotOpen: "cannot open a.json: " and
// then the reason.
inline constexpr const char* CannotWrite = "cannot write ";
inline constexpr const char* BadJson = "not valid JSON: ";
// A complete message, used by RunBuild when the JSON library throws while values are being taken.
inline constexpr const char* BadJsonValue = "a value of an unexpected kind";
inline constexpr const char* JsonLine = "line ";
inline constexpr const char* JsonColumn = ", column ";
inline constexpr const char* JsonNumberTooLarge = "a number too large for any field: ";
inline constexpr const char* JsonEmpty = "the text is empty";
inline constexpr const char* JsonEndsEarly = "the text ends before the JSON value is complete";
// Opens a quotation that the caller has to close after the unexpected text.
inline constexpr const char* JsonUnexpected = "unexpected \"";
inline constexpr const char* JsonBadText =
    "a text in quotes that is not UTF-8, holds a control character or a wrong \\ escape, or "
    "has no closing quote";
// Stands between the two names, with SameFileEnd after the second: output, this text, input, then
// the ending. The spaces on both sides keep the names apart from the words.
inline constexpr const char* SameFileMiddle = " is the same file as ";
inline constexpr const char* SameFileEnd =
    "; writing it would replace the input, so nothing was written";
// Being a literal, it needs no allocation of its own when memory has run out.
inline constexpr const char* OutOfMemory = "out of memory";
inline constexpr const char* Aborted = "stopped by an unexpected error: ";
inline constexpr const char* ExpectedObject = "expected a JSON object";
inline constexpr const char* ExpectedArray = "expected an array";
// Takes a count and then Elements, as in "expected an array of 16 elements".
inline constexpr const char* ExpectedArrayOf = "expected an array of ";
inline constexpr const char* Elements = " elements";
inline constexpr const char* ExpectedText = "expected a text";
inline constexpr const char* ExpectedInteger = "expected an integer";
// The bounds and the word between them come from the caller; only the beginning is kept here.
inline constexpr const char* ExpectedBetween = "expected an integer between ";
inline constexpr const char* ExpectedFlag = "expected 0 or 1";
inline constexpr const char* UnknownField = "unknown field";
// Takes the limit and then Characters, as in "text longer than 16 characters".
inline constexpr const char* TextTooLong = "text longer than ";
inline constexpr const char* Characters = " characters";
inline constexpr const char* NotLatin1Prefix = "character ";
// Follows the offending character, which NotLatin1Prefix introduces. Latin-1 ends at U+00FF, so
// U+0100 is the first character this applies to.
inline constexpr const char* NotLatin1Suffix =
    " is not a Latin-1 character; project texts hold Latin-1 characters only";
inline constexpr const char* TextHoldsNul = "a text cannot hold the character U+0000";
// Sixteen bits hold 65536 different values, so 65536 itself is already too wide.
inline constexpr const char* ValueTooWide =
    "value does not fit the project's 16-bit setpoint values";
inline constexpr const char* PasswordRefused = "the password may have at most 16 characters";
inline constexpr const char* ProgramCountRefused = "programCount must be between 0 and 65535";
// Type 1 is the one value accepted for channels 17 to 32: the file has no place for another, which
// would be lost on saving.
inline constexpr const char* DwellNotKept =
    "the project file keeps the dwell types of channels 1 to 16 only; channels 17 to 32 must be 1 "
    "(Angle On Angle Off)";
inline constexpr const char* SpeedCompNotAllowed =
    "the dwell type of this channel allows no speed compensation here";
// Refusing the value tells the user about it, where saving would drop it without a word.
inline constexpr const char* SpeedCompWithoutFlag =
    "a value other than 0 needs speedComp set to 1 for this output; the project file keeps the "
    "values of compensated outputs only";
// Follows the command name in ReportMessages, giving "zorve-cli show: warning: " and then the
// text.
inline constexpr const char* Warning = "warning: ";
// What made a command exit 1 (a damaged file that was still shown as far as it could be read).
inline constexpr const char* Error = "error: ";
// Shown in messages in place of the operand "-", which would tell the reader little.
inline constexpr const char* StandardInput = "standard input";
inline constexpr const char* StandardOutput = "standard output";
inline constexpr const char* CannotReadStdin = "cannot read standard input: ";
inline constexpr const char* NoTemporaryFile = "cannot make a temporary file: ";
// The notes "Successfully exported ..." and "Successfully imported ..." are not repeated on the
// command line: the exit status says it.
inline constexpr const char* SuccessNotePrefix = "Successfully ";
} // namespace CliTexts
