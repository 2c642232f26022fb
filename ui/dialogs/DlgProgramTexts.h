/*
 * Holds the user-visible wording of the editors and the chart as constants, so that dialogs,
 * editor logic and tests share one spelling. An ampersand marks the shortcut letter of a button,
 * and %d places are filled in by a formatter. The setpoint dialog converts its texts as Latin-1,
 * so characters outside that set would not show correctly.
 */
#pragma once
// Every text of the program and setpoint editors and of the chart pane that a user can see.
// Tests compare against these constants.

namespace EditorText
{
// Program editor.
inline constexpr char ProgramAddCaption[] = "Add New Program #";
inline constexpr char ProgramEditCaption[] = "Edit Program Details #";
inline constexpr char ProgramAddButton[] = "&Add New Program";
// Shared wording: the setpoint editor shows it too when it edits an existing setpoint.
inline constexpr char ApplyChanges[] = "&Apply Changes";
inline constexpr char ProgramNumber[] = "Program Number";
inline constexpr char ProgramName[] = "Program Name";
inline constexpr char Description[] = "Description";
inline constexpr char ScaleFactor[] = "Scale Factor";
inline constexpr char SpeedCompDetails[] = "Speed Compensation Details";
inline constexpr char ColChannel[] = "Channel #";
inline constexpr char ColDwellType[] = "Dwell Type";
inline constexpr char ColSpeedCompOn[] = "Sp.Comp On";
inline constexpr char ColSpeedCompOff[] = "Sp.Comp Off";
inline constexpr char Help[] = "Help";
inline constexpr char Close[] = "Close";
inline constexpr char MaxPrograms[] =
    "Maximum number of Programs are %d. \n%d Programs have already been added.";
inline constexpr char InvalidSpeedCompOnText[] = "Enter a valid speed compensation ON value";
inline constexpr char InvalidSpeedCompOffText[] = "Enter a valid speed compensation OFF value";
// The single %d takes the channel number, so a caller must pass exactly one int.
inline constexpr char SpeedCompOnRefused[] =
    "Invalid Speed Compensation ON value specified for Channel %d.  \nChannels with dwell type - "
    "Speedswitch cannot have On speed compensation.";
inline constexpr char SpeedCompOffRefused[] =
    "Invalid Speed Compensation OFF value specified for Channel %d.  \nChannels with dwell type - "
    "Time Off or Speedswitch cannot have Off speed compensation.";

// Setpoint editor.
inline constexpr char SetPointAddCaption[] = "Add New SetPoint #";
// Ends in the number sign because the setpoint editor appends the channel text directly, giving
// for instance "Edit SetPoint Details #5".
inline constexpr char SetPointEditCaption[] = "Edit SetPoint Details #";
inline constexpr char SetPointAddButton[] = "&Add New SetPoint";
inline constexpr char ProgramGroup[] = "Program";
// Serves both as the visible row label and as the accessible name of the value beside it.
inline constexpr char Number[] = "Number";
inline constexpr char Name[] = "Name";
inline constexpr char ChannelNumber[] = "Channel Number";
inline constexpr char OnOffGroup[] = "ON/OFF";
inline constexpr char AngleOn[] = "Angle On";
inline constexpr char AngleOff[] = "Angle Off";
inline constexpr char OnRpm[] = "On RPM";
inline constexpr char OffRpm[] = "Off RPM";
// The setpoint dialog measures this text to fix the width of its caption column. If another
// caption becomes longer, that measurement must change with it.
inline constexpr char TimeOff[] = "Time (in msec)";
// Used for the on row and the off row alike; the accessible names below tell the buttons apart.
inline constexpr char StepDown[] = "<";
inline constexpr char StepUp[] = ">";
inline constexpr char DoubleStepDown[] = "<<";
inline constexpr char DoubleStepUp[] = ">>";
// Takes two ints. The setpoint editor passes the limit for both, since the message appears only
// when the list is full.
inline constexpr char MaxSetPoints[] =
    "Maximum number of SetPoints are %d.  \n%d SetPoints have already been added.";
// Asked as a yes/no question when the setpoint editor closes; Yes closes it and drops the change.
inline constexpr char IgnoreChanges[] = "Ignore changes?";
// Accessible names of the step buttons, whose captions are only arrows.
inline constexpr char OnDownName[] = "On value down";
inline constexpr char OnUpName[] = "On value up";
inline constexpr char OffDownName[] = "Off value down";
inline constexpr char OffUpName[] = "Off value up";
inline constexpr char BothDownName[] = "On and off values down";
inline constexpr char BothUpName[] = "On and off values up";

// Chart.
inline constexpr char ChartName[] = "Setpoint chart";
inline constexpr char SpeedSwitchHint[] =
    "Please double click this setpoint in setpoint list to edit on/off values.  \nClick Ok to edit "
    "on/off values now.";
} // namespace EditorText
