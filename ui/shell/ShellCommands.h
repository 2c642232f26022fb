#pragma once
// The commands of the menus and the toolbar: one row each, so the menus, the toolbar, the
// handlers and the tests all work from the same list.

#include <QKeySequence>

#include <vector>

enum ShellCommandId : int
{
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_FILE_TRANSFER = 32771,
    ID_FILE_READ_DRAXO = 32772,
    ID_SETUP_PROJECT_INFO = 32773,
    ID_SETUP_SYSTEM_ATTRIBUTES = 32776,
    ID_SETUP_COMMUNICATION = 32778,
    ID_DRAXO_INFORMATION = 32780,
    ID_DRAXO_CLEAR_MEMORY = 32781,
    ID_DRAXO_UPGRADE_FIRMWARE = 32782,
    ID_VIEW_SETPOINT_VALUES = 32785,
    ID_ZOOM_OUT = 32806,
    ID_ZOOM_IN = 32807,
    ID_ONLINE_AUTOZERO = 32788,
    ID_ONLINE_IO_STATUS = 32789,
    ID_EXPORT_EXCEL = 32822,
    ID_EXPORT_CSV = 32823,
    ID_IMPORT_EXCEL = 32824,
    ID_IMPORT_CSV = 32825,
    ID_HELP_TOPICS = 32826,
    ID_FILE_BACKUPS = 32830,
    ID_COMPARE_DEVICE = 32831,
    ID_COMPARE_FILE = 32832,
};

struct SShellCommand
{
    int id;
    const char* objectName;
    // Menu path: top-level popup, then an optional sub-popup ("" for none; null: no menu item).
    const char* menu;
    const char* subMenu;
    const char* text;
    QKeySequence::StandardKey shortcut;
    const char* prompt;
    // Tool-tip of the toolbar button; null: not on the toolbar.
    const char* toolTip;
    // Name of the desktop theme's icon for it; empty: the program's own picture (if any).
    const char* icon;
    bool separatorBefore;
    bool checkable;
};

// Menu and toolbar order.
const std::vector<SShellCommand>& ShellCommands();
const SShellCommand* FindShellCommand(int id);

// Toolbar buttons left to right; 0 stands for a separator.
const std::vector<int>& ShellToolbar();

// Top-level popups in menu-bar order.
const std::vector<const char*>& ShellMenus();
