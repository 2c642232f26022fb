#pragma once
// The project file keeps a dwell type for channels 1 to 16 of each program only; the others
// come back as "Angle On Angle Off". Saving says beforehand which of them that loses.

#include <string>

class CProgramList;

// Empty when every channel 17 to 32 of every program is "Angle On Angle Off"; otherwise one
// text that names the programs and channels whose dwell types the file cannot keep.
std::string DwellTypesNotKept(const CProgramList& programs);
