/*
 * Supplies the labels, tips, prompts and step names of undo and the list commands as compile-time
 * character arrays. The panes fill a step name through StrFormat before they open a CUndoStep, and
 * the finished name can then replace %s in the named Undo and Redo texts. Each conversion
 * therefore has to match the type of the argument its caller passes.
 */
#pragma once
// Texts of the Edit menu's undo commands.

namespace UndoText
{
inline constexpr char EditMenu[] = "&Edit";
inline constexpr char Undo[] = "&Undo";
inline constexpr char Redo[] = "&Redo";
inline constexpr char UndoTip[] = "Undo";
inline constexpr char RedoTip[] = "Redo";
inline constexpr char UndoPrompt[] = "Undo the last change to the project";
inline constexpr char RedoPrompt[] = "Redo the change undone last";
// With the name of the step: "&Undo Delete Program 3".
inline constexpr char UndoNamed[] = "&Undo %s";
inline constexpr char RedoNamed[] = "&Redo %s";
// The tip forms carry no ampersand, because a tooltip has no mnemonic and would show the sign
// itself.
inline constexpr char UndoNamedTip[] = "Undo %s";
inline constexpr char RedoNamedTip[] = "Redo %s";

// The list commands of the Edit menu; they work on the program or the setpoint list, whichever
// was used last.
inline constexpr char Cut[] = "Cu&t";
inline constexpr char Copy[] = "&Copy";
inline constexpr char Paste[] = "&Paste";
// U, R, t, C, P and D are six different mnemonics; a further command in the same menu needs
// another letter.
inline constexpr char Delete[] = "&Delete";
inline constexpr char CutPrompt[] = "Copy the selected programs or setpoints and delete them";
inline constexpr char CopyPrompt[] = "Copy the selected programs or setpoints";
inline constexpr char PastePrompt[] = "Paste the copied programs or setpoints";
inline constexpr char DeletePrompt[] = "Delete the selected programs or setpoints";

// Names of the steps.
inline constexpr char StepAddProgram[] = "Add Program %s";
inline constexpr char StepChangeProgram[] = "Change Program %s";
inline constexpr char StepDeleteProgram[] = "Delete Program %u";
// The plural form takes an int count: three selected rows give "Delete 3 Programs", while one row
// normally uses the singular form with the program's number.
inline constexpr char StepDeletePrograms[] = "Delete %d Programs";
inline constexpr char StepCutProgram[] = "Cut Program %u";
inline constexpr char StepCutPrograms[] = "Cut %d Programs";
inline constexpr char StepPastePrograms[] = "Paste Programs";
inline constexpr char StepAddSetPoint[] = "Add Setpoint on Channel %s";
inline constexpr char StepChangeSetPoint[] = "Change Setpoint on Channel %s";
inline constexpr char StepMoveSetPoint[] = "Move Setpoint on Channel %u";
inline constexpr char StepDeleteSetPoint[] = "Delete Setpoint on Channel %u";
inline constexpr char StepDeleteSetPoints[] = "Delete %d Setpoints";
inline constexpr char StepCutSetPoint[] = "Cut Setpoint on Channel %u";
inline constexpr char StepCutSetPoints[] = "Cut %d Setpoints";
inline constexpr char StepPasteSetPoints[] = "Paste Setpoints";
inline constexpr char StepSystemAttributes[] = "Change System Attributes";
inline constexpr char StepProjectInformation[] = "Change Project Information";
} // namespace UndoText
