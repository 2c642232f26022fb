#pragma once
// What the benchmarks against draxo-sim share: the project they send, the simulator they start
// by default, how a link is pointed at its pseudo-terminal and how the line's bytes are counted.

#include <string>

class CPanelLink;

namespace SimBench
{
// Replaces the project with one just under the device's limit: programs of 256 setpoints,
// topped up with smaller ones until nothing more fits.
void BuildFullProject();
// draxo-sim beside this program, else the one on PATH.
std::string DefaultSim();
// Points `link` at the simulator's pseudo-terminal `device`.
void PointAtPty(CPanelLink& link, const std::string& device);
// Bytes the simulator's frame log shows on the line (requests in, replies out).
unsigned long LineBytes(const std::string& log);
} // namespace SimBench
