#pragma once
// What the menu and toolbar commands do. Each handler gets the main window it runs in and the id
// of the command (one handler may serve several ids); the table maps every id of the command
// list to its handler, so CMainFrame::OnCommand only looks it up.

class CMainFrame;

using CommandHandler = void (*)(CMainFrame& frame, int id);

// The handler of a command id, or null for an id that has none.
CommandHandler FindCommandHandler(int id);

namespace CommandHandlers
{
// File menu (FileMenuHandlers.cpp).
void FileNew(CMainFrame& frame, int id);
void FileOpen(CMainFrame& frame, int id);
void FileSave(CMainFrame& frame, int id);
void FileSaveAs(CMainFrame& frame, int id);
void AppExit(CMainFrame& frame, int id);
void Print(CMainFrame& frame, int id); // print, preview and page setup
void Export(CMainFrame& frame, int id);
void Import(CMainFrame& frame, int id);

// View menu and the chart's zoom (ViewMenuHandlers.cpp).
void ViewToolbar(CMainFrame& frame, int id);
void ViewStatusBar(CMainFrame& frame, int id);
void ViewSetPointValues(CMainFrame& frame, int id);
void Zoom(CMainFrame& frame, int id);

// Setup and Help menus (SetupHelpHandlers.cpp).
void ProjectInformation(CMainFrame& frame, int id);
void SystemAttributes(CMainFrame& frame, int id);
void HelpTopics(CMainFrame& frame, int id);
void About(CMainFrame& frame, int id);

// The device's commands, its backups and the compares (DeviceMenuHandlers.cpp).
void Transfer(CMainFrame& frame, int id);
void ReadFromDevice(CMainFrame& frame, int id);
void Backups(CMainFrame& frame, int id);
void Compare(CMainFrame& frame, int id);
void DeviceCommand(CMainFrame& frame, int id);
} // namespace CommandHandlers
