#pragma once
// Taking a setpoint's on or off value from the shaft's live position: the technician jogs the
// machine to where an output must switch and takes that angle instead of reading it off and
// typing it. Shared by the setpoint editor, the chart and `zorve-cli teach`.

#include <cstdint>
#include <string>

class CProgram;

namespace Teach
{
// The value of the scale 0 .. scale - 1 a position stands for, as the chart's live line shows it:
// a position past the end of a cycle counts on in the next one, a negative one back from the end.
std::uint32_t ValueOnScale(std::int32_t position, std::uint32_t scale);

// True when the on (or off) value of a channel of this dwell type is an angle, so a position can
// give it: not a speed switch's speeds, not the time of "Angle On Time Off".
bool IsAngle(std::uint32_t dwellType, bool onValue);

// Why a value of this dwell type cannot be taught (empty when it can).
std::string RefusalFor(std::uint32_t dwellType, bool onValue);

// Sets the on or off value of setpoint `index` of `program` to the position mapped onto the
// program's own scale, through the setpoint's validating setters, and moves it to its sorted
// place. `value` receives the mapped value either way. False with the reason in
// theApp.m_strLastError when the value is no angle or the setters refuse it; the program is then
// as it was. `index` afterwards: where the setpoint stands now. The setters check angles against
// the selected program's scale factor, so `program` is to be the selected one.
bool SetValue(CProgram& program, int& index, bool onValue, std::int32_t position,
              std::uint32_t& value);
} // namespace Teach
