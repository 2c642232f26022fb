#pragma once
// What taking a setpoint value from the shaft's position says, on screen and on the command line.

namespace TeachText
{
inline constexpr const char* TakeButton = "Take Position";
inline constexpr const char* TakeOnName = "Take on value from the DRAXO";
inline constexpr const char* TakeOffName = "Take off value from the DRAXO";
inline constexpr const char* SetOnHere = "Set On Here";
inline constexpr const char* SetOffHere = "Set Off Here";

inline constexpr const char* NoSuchProgram = "The project has no program number %u.";
inline constexpr const char* NoSuchSetPoint = "Program %u has no setpoint at index %d (it has %d).";
// The value a dwell type gives the on or off field is no angle: a position cannot set it.
inline constexpr const char* NotAnAngleHead = "The ";
inline constexpr const char* NotAnAngleOn = "on";
inline constexpr const char* NotAnAngleOff = "off";
inline constexpr const char* NotAnAngleMiddle = " value of a channel of type \"";
inline constexpr const char* NotAnAngleTail = "\" is not an angle; it cannot be taken from the shaft's position.";
inline constexpr const char* NoFreshReading =
    "The I/O monitor gave no new reading in time; the value was not taken.";
inline constexpr const char* ReadFailed =
    "The position could not be read from the DRAXO; nothing was changed.";
} // namespace TeachText
