/*
 * Gathers the user-visible wording as character arrays that other code formats and shows. Being
 * inline constexpr, each text has one definition shared by the sources that include it. Two
 * placeholder styles occur: %1 and %2 are filled by QString::arg, %s by StrFormat, so a text must
 * keep the style its caller uses.
 */
#pragma once
// Every text of the main window and its own dialogs that a user can see. Tests compare against
// these constants.

#include "ZorveVersion.h"

namespace ShellText
{
inline constexpr char OpenTitle[] = "Open Project";
inline constexpr char SaveAsTitle[] = "Save Project As";
inline constexpr char AllFilesFilter[] = "All files (*)";
inline constexpr char OnlyProjectsDropped[] = "Only DRAXO project files (*.zrv) can be opened.";
inline constexpr char ChartPane[] = "Setpoint chart";
// ZorveMain fills %1 with the host and %2 with the port number, in that order.
inline constexpr char Demo[] = "Demo: simulated DRAXO at %1, port %2";
inline constexpr char DemoTitleMark[] = " (demo)";
// ZorveMain puts the reason, converted to the local 8-bit encoding, in place of %s.
inline constexpr char SimulatorMissing[] =
    "The DRAXO simulator could not be started:\n%s\n\nThe program runs without it; device "
    "commands will not reach a device.";
inline constexpr char SimulatorNotFound[] = "%1 was not found next to the program.";
inline constexpr char SimulatorNoPort[] =
    "No free port between 10000 and 10999 could be bound on 127.0.0.1.";
inline constexpr char SimulatorSilent[] = "It did not report that it was ready.";
inline constexpr char UsageFile[] = "The project file to open.";
inline constexpr char UsageDemo[] =
    "Run against a simulated DRAXO started beside the program; the saved settings stay as "
    "they are.";
inline constexpr char Ready[] = "Ready";
inline constexpr char ToolbarTitle[] = "Toolbar";
inline constexpr char RecentPrompt[] = "Open this project";

// Project information.
inline constexpr char InfoTitle[] = "Project Information";
inline constexpr char InfoGroup[] = "Project";
// The ampersand marks the letter for keyboard access, so letters used in one dialog should differ.
inline constexpr char InfoPlant[] = "&Plant:";
inline constexpr char InfoMachine[] = "&Machine:";
inline constexpr char InfoJob[] = "&Job:";
inline constexpr char InfoComments[] = "&Comments:";

// About box.
inline constexpr char AboutTitle[] = "About DRAXO";
// The two literals are joined at compile time, so ZORVE_VERSION has to be a string literal macro.
inline constexpr char AboutVersion[] = "DRAXO Version " ZORVE_VERSION;

// Busy window.
inline constexpr char BusyName[] = "Busy";
inline constexpr char BusyBar[] = "Progress";

// Manual.
inline constexpr char HelpTitle[] = "DRAXO Help";
inline constexpr char HelpManual[] = "User manual";
inline constexpr char HelpBack[] = "&Back";
inline constexpr char HelpContents[] = "&Contents";

inline constexpr char Description[] =
    "Configuration suite for the DRAXO programmable rotary limit switch.";
} // namespace ShellText
