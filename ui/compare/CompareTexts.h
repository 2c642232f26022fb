/*
 * Holds the wording of the compare windows, with placeholders that are filled in two ways. Where
 * the code calls QString::replace, the placeholder is plain text to be searched for; where it
 * calls StrFormat, the number, order and type of the placeholders must match the arguments. A
 * changed placeholder therefore needs a look at the place that fills it.
 */
#pragma once
// Every text the compare windows show, written once so that callers and tests compare against the
// same constant.

namespace CompareText
{
inline constexpr const char* DeviceTitle = "Compare with DRAXO";
inline constexpr const char* FileTitle = "Compare with File";
inline constexpr const char* OpenFileTitle = "Compare with File";
// Doubles as a key: CompareTree::Fill compares the left side's name with it to choose
// OnlyInOpenProject over OnlyIn.
inline constexpr const char* OpenProject = "Open project";
inline constexpr const char* Device = "DRAXO";
inline constexpr const char* Difference = "Difference";
inline constexpr const char* TreeName = "Differences";
inline constexpr const char* Close = "Close";

inline constexpr const char* Same = "No differences: both projects hold the same.";
inline constexpr const char* OneDifference = "1 difference between the open project and %s.";
// Serves counts other than 1, with %d filled before %s.
inline constexpr const char* DifferenceCount = "%d differences between the open project and %s.";
inline constexpr const char* OrderDiffers =
    "The same programs stand in another order; that is no difference of content.";
inline constexpr const char* DeviceSkippedOne =
    "1 program of the DRAXO could not be taken into a project and is not compared.";
inline constexpr const char* DeviceSkipped =
    "%d programs of the DRAXO could not be taken into a project and are not compared.";
// The read that a compare with the DRAXO starts.
inline constexpr const char* ReadTitle = "Read Project From DRAXO for Comparison";
inline constexpr const char* ReadNote =
    "The project is read from the DRAXO only to compare it with the open project, which stays "
    "open as it is.";
// Used when the file reader failed without giving an error text.
inline constexpr const char* CannotRead = "%s cannot be read.";
inline constexpr const char* FileDamaged =
    "%s could be read only in part, so its differences would be its damage; it is not compared.";

inline constexpr const char* SystemAttributes = "System Attributes";
inline constexpr const char* OnlyIn = "Programs only in %s";
// The open project is named so in a sentence, as "Open project" in a column header.
inline constexpr const char* OnlyInOpenProject = "Programs only in the open project";
inline constexpr const char* ChangedPrograms = "Changed programs";
// Number 3 and the name Cut give: Program 3 "Cut".
inline constexpr const char* Program = "Program %u \"%s\"";
inline constexpr const char* SetPointAdded = "Setpoint on channel %u added";
inline constexpr const char* SetPointRemoved = "Setpoint on channel %u removed";
inline constexpr const char* SetPointChanged = "Setpoint on channel %u changed";
// One setpoint's values in one cell, such as "on 90 off 180".
inline constexpr const char* OnOff = "on %u off %u";
// Stands in the column of the side that has the program, while the other side's cell stays empty.
inline constexpr const char* Present = "present";
} // namespace CompareText
