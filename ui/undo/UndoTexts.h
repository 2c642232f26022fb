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
} // namespace UndoText
