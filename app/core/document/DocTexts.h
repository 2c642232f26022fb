#pragma once
// Every text of the document layer that a user can see. Tests compare against these constants.

namespace DocText
{
inline constexpr char AppTitle[] = "DRAXO";
inline constexpr char Untitled[] = "Untitled";
inline constexpr char SaveChanges[] = "Save changes to %s?";
inline constexpr char FileFilter[] = "DRAXO (*.zrv)";
inline constexpr char FileExtension[] = ".zrv";
inline constexpr char DateTimeFormat[] = "%02d-%02d-%04d,%02d:%02d";
// Several boxes of one batch shown as one: the texts one after the other.
inline constexpr char BatchSeparator[] = "\n\n";
} // namespace DocText
