#pragma once
// "zorve-cli compare": a project file against the project the DRAXO holds.

#include "ProjectCompare.h"

#include <string>
#include <vector>

namespace DeviceCompare
{
// theApp's project as the DRAXO holds it after a transfer: only what the device images carry
// (a program's description, the flags of outputs without compensation and the dwell types of
// channels without setpoints stay on the PC). Call while theApp holds the file's project: the
// images depend on its system attributes.
void AsStored(CSystemAttributes& storedAttr, CProgramList& storedPrograms);

// One line per difference, the file's value first: "Program 3 \"Main\": Scale Factor 360 -> 720".
std::vector<std::string> Describe(const SProjectDiff& diff);
} // namespace DeviceCompare
