/*
 * Holds the wording as inline constexpr character arrays, so sources that include the header share
 * one object per text and nothing is constructed at start-up. Finished texts and printf patterns
 * stand side by side; the conversions of a pattern must agree in number, order and type with the
 * arguments at its StrFormat call. The range-check labels are fragments that fill the %s of
 * RangeError.
 */
#pragma once
// Every text of the project model that a user can see. Tests compare against these constants.
// Texts with printf conversions are filled with StrFormat.

namespace AppText
{
// Range check: label, min, max.
inline constexpr char RangeError[] = "%s should be between %d and %d.";

// Range-check labels.
inline constexpr char LabelChannel[] = "Channel number";
// A label starts the sentence of RangeError and so has no full stop: this one with 0 and 359 gives
// "On angle should be between 0 and 359."
inline constexpr char LabelOnAngle[] = "On angle";
inline constexpr char LabelOnRpm[] = "On RPM";
inline constexpr char LabelOffAngle[] = "Off angle";
inline constexpr char LabelOffRpm[] = "Off RPM";
inline constexpr char LabelProgramNumber[] = "Program number";
// CProgram passes this label and the next with the bounds -4095 and 4095, so a negative
// compensation value is legal.
inline constexpr char LabelSpeedCompOn[] = "On Value";
inline constexpr char LabelSpeedCompOff[] = "Off Value";
inline constexpr char LabelScaleFactor[] = "Scale factor";
inline constexpr char LabelIgnoreModZ[] = "Ignore ModZ Scale counts";
inline constexpr char LabelMachineOffset[] = "Machine offset";
inline constexpr char LabelSpeedCompUpdateTime[] = "Speed compensation update time";
inline constexpr char LabelMinimumRpm[] = "Minimin RPM";
// CProgram::SetDwellType uses it with 0 and 3, the first and last index of the dwell-type tables.
inline constexpr char LabelDwellType[] = "Dwell type";
inline constexpr char LabelModZInput[] = "ModZ input";

// Program fields.
inline constexpr char NameEmpty[] = "Program name cannot be empty.";
inline constexpr char NameTooLong[] = "Length of program name must be less than %d characters.";
// The adjacent literals are joined into one text, and each \n starts a new line in the message.
inline constexpr char DwellMultipleSetPoints[] =
    "There is more than one setpoints defined for this channel.  "
    "\nAngle On Time Off and Speedswitch type of setpoints can be "
    "\nonly one per channel.  You must delete other setpoints on this channel "
    "\nbefore changing the dwell type.";
// Applies when a channel becomes Angle On Angle Off, because its off value is then read as an
// angle.
inline constexpr char DwellOffAboveScale[] =
    "Setpoint's Off value is greater than scale factor.  \nYou must change the setpoint's off "
    "value before changing the setpoint type.";

// CProgram::AddSetPoint: the first text is followed by the dwell-type name and OnePerChannelTail.
inline constexpr char AddOnePerChannelHead[] =
    "Unable to add this setpoint.  \nOnly one setpoint of type - ";
// The leading space separates it from the dwell-type name: the parts join to "type - Speed Switch
// allowed per channel."
inline constexpr char AddOnePerChannelTail[] = " allowed per channel.";
inline constexpr char AddModZOnePerChannel[] =
    "Unable to add this setpoint.  \nOnly one setpoint is allowed when a channel has ModZ Input.";
inline constexpr char AddAboveScale[] =
    "Unable to add this setpoint.  \nScale factor of this program is smaller than On/Off value.";

// Lists.
inline constexpr char MaxSetPoints[] = "Maximum number of setpoints have been reached.";
inline constexpr char ProjectSizeLimit[] = "Project Size limit has been reached.";
inline constexpr char NumberDefined[] = "Program number already defined";
inline constexpr char NameDefined[] = "Program name already defined";
inline constexpr char UnableToAddProgram[] = "Unable to add program";
inline constexpr char NumberNotFound[] = "Program number not found";
inline constexpr char UnableToModifyProgram[] = "Unable to modify program";

// System attributes.
inline constexpr char SetPointsOutsideScale[] =
    "There are some setpoints outside this scale factor.";
// The one %d takes the channel number, as in the next text.
inline constexpr char ModZMultipleSetPoints[] =
    "Channel Number %d has more than one setpoints.  Channels with ModZ input cannot have more "
    "than one setpoint.";
inline constexpr char ModZSpeedSwitch[] =
    "Dwell type of this Channel %d is Speed switch in one of the program.  Channels with ModZ "
    "input cannot have Speed switch as its dwell type.";
inline constexpr char DirectionClockwise[] = "Clockwise";
inline constexpr char DirectionCounterclockwise[] = "Counterclockwise";

// Application services.
inline constexpr char ProgramNotSelected[] = "Program not selected.";
inline constexpr char SetPointNotSelected[] = "SetPoint not selected";
// Both %u need unsigned arguments, the current size first and the limit second.
inline constexpr char ProjectSizeStatus[] = "Project size: %u bytes    (Max %u bytes)";

// Device images.
inline constexpr char SendingProgram[] = "Sending program %d / %d";
inline constexpr char ErrorSendingProgram[] = "Error while sending program %d";
// A name read from a file is not limited; the image head must still fit its block.
inline constexpr char ImageNameTooLong[] =
    "Name of program %d is longer than %d characters; rename it before sending it to the device.";
// CProgram::CanBuildImage passes the program number first, then the channel. The 32 is written out
// here, so it has to change together with MAX_CHANNELS.
inline constexpr char ImageBadChannel[] =
    "Program %d has a setpoint on channel %d; channels run from 1 to 32.";
} // namespace AppText
