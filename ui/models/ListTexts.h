/*
 * Keeps the panes' fixed texts as inline constants, so that each has a single definition however
 * many sources include the header. Texts with a %d are formats: the caller has to supply one int,
 * and a changed text must keep that placeholder.
 */
#pragma once
// Texts of the program and setpoint panes and their paste prompts.

namespace ListText
{
inline constexpr char ProgramsGroup[] = "Programs";
inline constexpr char SetPointsGroup[] = "SetPoints";
// Followed by the program name and SetPointsCaptionTail with the count.
inline constexpr char SetPointsCaptionHead[] = "SetPoints for Program : ";
inline constexpr char SetPointsCaptionTail[] = "  (Total # of Setpoints: %d)";
inline constexpr char Add[] = "Add";
inline constexpr char Edit[] = "Edit";
inline constexpr char Delete[] = "Delete";
inline constexpr char Copy[] = "Copy";
inline constexpr char Paste[] = "Paste";
inline constexpr char SelectAll[] = "Select All";

// CProgramListModel decodes its four headers as Latin-1, so a character outside plain ASCII
// written here as UTF-8 would show wrongly. It also sets fixed column widths, 50 for this one,
// which a longer header may not fit.
inline constexpr char ColProgramNumber[] = "Prog #";
inline constexpr char ColName[] = "Name";
inline constexpr char ColScaleFactor[] = "Scale Factor";
inline constexpr char ColDescription[] = "Description";
inline constexpr char ColIndex[] = "Index #";
inline constexpr char ColChannel[] = "Channel #";
inline constexpr char ColType[] = "Type";
inline constexpr char ColOn[] = "On";
inline constexpr char ColOff[] = "Off";

inline constexpr char ProgramTableName[] = "Program list";
inline constexpr char SetPointTableName[] = "Setpoint list";

inline constexpr char AskDeletePrograms[] = "Do you want to delete selected program(s)?";
inline constexpr char AskDeleteSetPoints[] = "Do you want to delete selected Setpoint(s)?";
inline constexpr char SelectProgramFirst[] =
    "Please select an user program in Program List \nto create/edit setpoints.";
// Shown when a program prompt is cancelled while more clipboard entries follow.
inline constexpr char DiscardingPaste[] = "Discarding remaining paste operations.";
// PastePrograms fills in the destination number and adds the reason on a new line, so the text
// needs no closing punctuation.
inline constexpr char UnableToPasteProgram[] = "Unable to paste program #: %d";
// Shown once after a setpoint paste, however many entries failed, which is why it names several
// possible causes.
inline constexpr char UnableToPasteSetPoints[] =
    "Unable to add one or more setpoints.  Problem could be due to channels' type / scale factor "
    "or ModZ input.";
// While an editor is open, the lists refuse what would change the row it edits.
inline constexpr char CloseProgramEditor[] =
    "Close the program editor before deleting or pasting programs.";
inline constexpr char CloseSetPointEditor[] =
    "Close the setpoint editor before changing the setpoints or the program.";

// Paste prompts.
inline constexpr char PasteProgramTitle[] = "Paste Program to";
inline constexpr char SourceProgramNumber[] = "Source Program #";
inline constexpr char SourceProgramName[] = "Source Program Name";
inline constexpr char DestProgramNumber[] = "Desination Program";
inline constexpr char DestProgramName[] = "Destination Program Name";
// CheckPasteDestination stores this as the last error when the number is taken.
inline constexpr char ProgramNumberExists[] =
    "This program number already exists.  You cannot overwrite a program.";
inline constexpr char EnterValidName[] = "Enter a valid program name";
inline constexpr char PasteSetPointsTitle[] = "Paste Setpoints";
inline constexpr char SourceChannel[] = "Source Channel #";
inline constexpr char DestChannel[] = "Destination Channel #";
} // namespace ListText
