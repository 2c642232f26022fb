#pragma once
// The two CSV commands of the application, headless: the caller names the file where a desktop
// user would pick it in a dialog.

#include "ProjectExchange.h"

#include <functional>
#include <string>

// Exports theApp's project; an empty project is refused with a message. False on any failure
// (its text also in theApp.m_strLastError).
bool ExportProjectToCsv(const std::string& path);
// Asked once the file is open and holds a project, before anything is replaced (the GUI asks
// the save-changes question here); false keeps the project and ends the import.
using ConfirmReplace = std::function<bool()>;

// Replaces theApp's project by the file's. A file that cannot be read or holds no project, and a
// cancelled confirmation, leave the project as it was; otherwise the project is reset and the
// import runs into it. False on any failure (its text also in theApp.m_strLastError; nothing new
// on a cancel); the programs imported before a failure stay.
bool ImportProjectFromCsv(const std::string& path, const ConfirmReplace& confirm = {});

// The same commands asking for the file (a file dialog in the GUI; an empty name = cancelled).
// The export asks while its busy window is open; the import asks before anything is replaced, so
// cancelling leaves the project as it was. Cancelling returns false without a message.
bool ExportProjectToCsv(const CProjectExchange::FileChooser& choose);
bool ImportProjectFromCsv(const CProjectExchange::FileChooser& choose,
                          const ConfirmReplace& confirm = {});
