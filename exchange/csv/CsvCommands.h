#pragma once
// The two CSV commands of the application, headless: the caller names the file where a desktop
// user would pick it in a dialog.

#include <string>

// Exports theApp's project; an empty project is refused with a message. False on any failure
// (its text also in theApp.m_strLastError).
bool ExportProjectToCsv(const std::string& path);
// Replaces theApp's project by the file's. A file that cannot be read leaves the project as it
// was; otherwise the project is reset and the import runs into it. False on any failure (its text
// also in theApp.m_strLastError); the programs imported before a failure stay.
bool ImportProjectFromCsv(const std::string& path);
