/*
 * Holds the captions, labels and one message of the sheet as narrow strings; the pages convert
 * most of them with fromLatin1, so such text must stay within Latin-1.
 */
#pragma once
// Texts of the system attributes sheet.

namespace PropSAText
{
inline constexpr char Caption[] = "System Attributes";
inline constexpr char TabGeneral[] = "General";
inline constexpr char TabModZ[] = "ModZ";
inline constexpr char TabDebounce[] = "Debounce Inputs";

inline constexpr char MachineOffset[] = "Machine Offset";
inline constexpr char ScaleFactor[] = "Scale Factor";
inline constexpr char Direction[] = "Direction";

// "Ignore ModZ (n)  for" <count> "scale counts"
inline constexpr char IgnoreModZ[] = "Ignore ModZ (%d)  for";
inline constexpr char ScaleCounts[] = "scale counts";
// Filled in by StrFormat with a number counted from 1, so the single %d must stay.
inline constexpr char Channel[] = "Ch# %d";
inline constexpr char ModZInputs[] = "ModZ inputs";

inline constexpr char SelectFast[] = "Select the inputs for fast debounce.";
inline constexpr char DeselectNormal[] = "Deselect the inputs for normal debounce.";
inline constexpr char Input[] = "Input %d";

inline constexpr char ScaleFactorNotSet[] = "Unable to set scale factor for all programs";
} // namespace PropSAText
