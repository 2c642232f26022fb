#pragma once
// One shaft position for a value taken from the machine: the running I/O monitor's latest reading
// while it is fresh, its next reading when it has fallen behind, otherwise one I/O status read of
// its own behind the communication progress window. A read that fails has said why; `done` then
// gets false and the caller changes nothing.

#include <cstdint>
#include <functional>

class QWidget;

namespace PositionReader
{
using Done = std::function<void(bool ok, std::int32_t position)>;

// `done` is called once: at once, or (waiting for the monitor's next reading) later from the
// event loop. The longest wait for that reading.
inline constexpr int kMonitorWaitMs = 2000;
void Read(QWidget* parent, Done done);
} // namespace PositionReader
