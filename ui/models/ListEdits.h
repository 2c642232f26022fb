#pragma once
// What the list panes do to the project: delete, copy into theApp's clipboards and paste from
// them. No Qt here; the panes supply the prompts. Every edit that changes the project sets the
// modified flag, and a paste reaches the views as one notification.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CProgram;

namespace ListEdits
{
// Rows of theApp.m_programs; true when at least one was removed.
bool DeletePrograms(const std::vector<int>& rows);
bool DeleteSetPoints(int program, const std::vector<int>& rows);

// Replace the clipboard with the programs (setpoints of `program`) at the rows, in row order.
void CopyPrograms(const std::vector<int>& rows);
void CopySetPoints(int program, const std::vector<int>& rows);

// Asked once per run of clipboard programs with the same number. False: the user cancelled.
using AskProgram = std::function<bool(uint32_t sourceNumber, const std::string& sourceName,
                                      uint32_t& destNumber, std::string& destName)>;
// Returns the number of programs pasted.
int PastePrograms(const AskProgram& ask);

// Asked once per run of clipboard setpoints on the same channel.
using AskChannel = std::function<bool(uint32_t sourceChannel, uint32_t& destChannel)>;
// Returns the number of setpoints added to `program`.
int PasteSetPoints(int program, const AskChannel& ask);

// The destination a paste prompt may close with: a free number and a name the project can take.
// The reason of a refusal is in theApp.m_strLastError.
enum class EDestField
{
    None,
    Number,
    Name
};
EDestField CheckPasteDestination(uint32_t number, const std::string& name);

// True when the program keeps today's rules of the project (ModZ inputs, one setpoint per
// channel where the type asks for it, angles inside its scale factor).
bool KeepsProjectRules(const CProgram& program);
// True when on and off fit the ranges of the dwell type with this scale factor.
bool FitsDwellType(uint32_t type, uint32_t on, uint32_t off, uint32_t scaleFactor);
} // namespace ListEdits
