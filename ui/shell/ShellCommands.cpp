/*
 * Holds the fixed description of the window's commands as data: one table of commands, the order
 * of the toolbar buttons and the order of the menu-bar popups. The toolbar list refers to commands
 * by id, and the table refers to popups through the same constants that the menu list returns. The
 * lists are built on first use and stay constant afterwards, so callers may keep references to
 * them. A new command starts as a row in the table; a toolbar button also needs its id in the
 * toolbar list.
 */
#include "ShellCommands.h"

namespace
{
using K = QKeySequence::StandardKey;
// For commands without a standard shortcut. The other rows name a StandardKey rather than fixed
// keys, so Qt picks the binding that is usual on the platform.
constexpr K NONE = QKeySequence::UnknownKey;
// Marks a command that belongs to no popup, as the two zoom rows do. It is a null pointer, unlike
// the empty string in the next column, which means that the item sits directly in its popup.
constexpr const char* NO_MENU = nullptr;

// Popups: the accelerator marks let keyboard users reach every menu.
constexpr char FILE_MENU[] = "&File";
constexpr char VIEW_MENU[] = "&View";
// The marked letters must differ along the menu bar: F, V, U, D, O, T and H. Since U is used here,
// Utilities marks its T.
constexpr char SETUP_MENU[] = "Set&up";
constexpr char DRAXO_MENU[] = "&DRAXO";
constexpr char ONLINE_MENU[] = "&Online";
constexpr char UTILITIES_MENU[] = "U&tilities";
constexpr char HELP_MENU[] = "&Help";
constexpr char EXPORT_MENU[] = "&Export Project";
constexpr char IMPORT_MENU[] = "&Import Project";
} // namespace

const std::vector<SShellCommand>& ShellCommands()
{
    // Columns are matched by position: id, the id's name as text, popup, nested popup, item text,
    // shortcut, description, toolbar text, icon name and two flags. Several neighbours are plain
    // strings, so swapping two of them still compiles. The toolbar text is null exactly for the
    // commands that ShellToolbar leaves out; keep the two in step. The last flag is set only on
    // the three View rows, which switch a display on or off.
    static const std::vector<SShellCommand> commands = {
        {ID_FILE_NEW, "ID_FILE_NEW", FILE_MENU, "", "&New", QKeySequence::New,
         "Create a new project", "New", "document-new", false, false},
        {ID_FILE_OPEN, "ID_FILE_OPEN", FILE_MENU, "", "&Open...", QKeySequence::Open,
         "Open an existing project", "Open", "document-open", false, false},
        {ID_FILE_SAVE, "ID_FILE_SAVE", FILE_MENU, "", "&Save", QKeySequence::Save,
         "Save the project", "Save", "document-save", false, false},
        {ID_FILE_SAVE_AS, "ID_FILE_SAVE_AS", FILE_MENU, "", "Save &As...", QKeySequence::SaveAs,
         "Save the project under a new name", nullptr, "document-save-as", false, false},
        {ID_FILE_TRANSFER, "ID_FILE_TRANSFER", FILE_MENU, "", "&Transfer Project to DRAXO", NONE,
         "Send the project to the DRAXO", "Transfer Project", "", true, false},
        {ID_FILE_READ_DRAXO, "ID_FILE_READ_DRAXO", FILE_MENU, "", "Rea&d from DRAXO", NONE,
         "Read the project from the DRAXO", "Read from device", "", false, false},
        {ID_FILE_BACKUPS, "ID_FILE_BACKUPS", FILE_MENU, "", "Device &Backups...", NONE,
         "Open a project kept from a DRAXO before a transfer replaced it", nullptr, "", false,
         false},
        {ID_FILE_PRINT, "ID_FILE_PRINT", FILE_MENU, "", "&Print...", QKeySequence::Print,
         "Print the project", "Print", "document-print", true, false},
        {ID_FILE_PRINT_PREVIEW, "ID_FILE_PRINT_PREVIEW", FILE_MENU, "", "Print Pre&view", NONE,
         "Show the report as it will be printed", nullptr, "document-print-preview", false, false},
        {ID_FILE_PRINT_SETUP, "ID_FILE_PRINT_SETUP", FILE_MENU, "", "P&rint Setup...", NONE,
         "Change the printer and the page", nullptr, "document-page-setup", false, false},
        {ID_APP_EXIT, "ID_APP_EXIT", FILE_MENU, "", "E&xit", QKeySequence::Quit,
         "Quit the program; asks to save changes", nullptr, "application-exit", true, false},
        {ID_VIEW_TOOLBAR, "ID_VIEW_TOOLBAR", VIEW_MENU, "", "&Toolbar", NONE,
         "Show or hide the toolbar", nullptr, "", false, true},
        {ID_VIEW_STATUS_BAR, "ID_VIEW_STATUS_BAR", VIEW_MENU, "", "&Status Bar", NONE,
         "Show or hide the status bar", nullptr, "", false, true},
        {ID_VIEW_SETPOINT_VALUES, "ID_VIEW_SETPOINT_VALUES", VIEW_MENU, "", "SetPoint &Values ",
         NONE, "Setpoint Values Display On_Off", "SetPoint Values", "", true, true},
        {ID_SETUP_PROJECT_INFO, "ID_SETUP_PROJECT_INFO", SETUP_MENU, "", "&Project Information...",
         NONE, "Edit the plant, machine, job and comments of the project", nullptr, "", false,
         false},
        {ID_SETUP_SYSTEM_ATTRIBUTES, "ID_SETUP_SYSTEM_ATTRIBUTES", SETUP_MENU, "",
         "&System Attributes...", NONE, "Edit the system attributes of the project", nullptr, "",
         false, false},
        {ID_SETUP_COMMUNICATION, "ID_SETUP_COMMUNICATION", SETUP_MENU, "",
         "&Communication Setup...", NONE, "Choose the port and address of the DRAXO", nullptr, "",
         false, false},
        {ID_DRAXO_INFORMATION, "ID_DRAXO_INFORMATION", DRAXO_MENU, "", "&Information...", NONE,
         "Show the device information of the DRAXO", "Information", "", false, false},
        {ID_DRAXO_CLEAR_MEMORY, "ID_DRAXO_CLEAR_MEMORY", DRAXO_MENU, "", "&Clear Memory", NONE,
         "Erase the project in the DRAXO", "Clear Memory", "", false, false},
        {ID_DRAXO_UPGRADE_FIRMWARE, "ID_DRAXO_UPGRADE_FIRMWARE", DRAXO_MENU, "",
         "&Upgrade Firmware...", NONE, "Load a firmware file into the DRAXO", "Upgrade Firmware",
         "", false, false},
        {ID_ONLINE_AUTOZERO, "ID_ONLINE_AUTOZERO", ONLINE_MENU, "", "&AutoZero Machine Offset...",
         NONE, "Make the present shaft position the machine's zero", "AutoZero", "", false, false},
        {ID_ONLINE_IO_STATUS, "ID_ONLINE_IO_STATUS", ONLINE_MENU, "",
         "&Read Input/Output Status...", NONE, "Watch the inputs and outputs of the DRAXO",
         "Read I/O Status", "", false, false},
        {ID_EXPORT_EXCEL, "ID_EXPORT_EXCEL", UTILITIES_MENU, EXPORT_MENU, "To &Excel", NONE,
         "Export setpoints to Excel Format", "Export to Excel", "", false, false},
        {ID_EXPORT_CSV, "ID_EXPORT_CSV", UTILITIES_MENU, EXPORT_MENU, "To &CSV Format", NONE,
         "Export setpoints to CSV Format", "Export to CSV", "", false, false},
        {ID_IMPORT_EXCEL, "ID_IMPORT_EXCEL", UTILITIES_MENU, IMPORT_MENU, "From &Excel", NONE,
         "Import setpoints From Excel Format", "Import from Excel", "", false, false},
        {ID_IMPORT_CSV, "ID_IMPORT_CSV", UTILITIES_MENU, IMPORT_MENU, "From &CSV Format", NONE,
         "Import setpoints From CSV Format", "Import from CSV", "", false, false},
        {ID_COMPARE_DEVICE, "ID_COMPARE_DEVICE", UTILITIES_MENU, "", "Compare with &DRAXO...",
         NONE, "Show how the project differs from the one in the DRAXO", nullptr, "", true,
         false},
        {ID_COMPARE_FILE, "ID_COMPARE_FILE", UTILITIES_MENU, "", "Compare with &File...", NONE,
         "Show how the project differs from a project file", nullptr, "", false, false},
        {ID_HELP_TOPICS, "ID_HELP_TOPICS", HELP_MENU, "", "&Help Topics",
         QKeySequence::HelpContents, "Open the user manual", nullptr, "help-contents", false,
         false},
        {ID_APP_ABOUT, "ID_APP_ABOUT", HELP_MENU, "", "&About DRAXO...", NONE,
         "Show the program's version", "About", "help-about", true, false},
        {ID_ZOOM_OUT, "ID_ZOOM_OUT", NO_MENU, "", "Zoom Out", NONE, "Zoom Out", nullptr, "", false,
         false},
        {ID_ZOOM_IN, "ID_ZOOM_IN", NO_MENU, "", "Zoom In", NONE, "Zoom In", nullptr, "", false,
         false},
    };
    return commands;
}

// Searches the table from the top and stops at the first match, so a duplicated id would hide the
// later row. ID_FILE_SAVE, for instance, is found at the third row. The pointer leads into the
// static table: callers must not delete it.
const SShellCommand* FindShellCommand(int id)
{
    for (const SShellCommand& command : ShellCommands())
        if (command.id == id)
            return &command;
    // An id without a row gives null, so callers have to check before they use the result.
    return nullptr;
}

// Lists the buttons from left to right, with 0 between groups. A 0 is no command, so code that
// walks the list must handle it before looking up a row. The list neither starts nor ends with 0
// and has no two in a row.
const std::vector<int>& ShellToolbar()
{
    static const std::vector<int> buttons = {
        ID_FILE_NEW,
        ID_FILE_OPEN,
        ID_FILE_SAVE,
        0,
        ID_FILE_PRINT,
        0,
        ID_APP_ABOUT,
        0,
        ID_FILE_TRANSFER,
        ID_FILE_READ_DRAXO,
        0,
        ID_DRAXO_INFORMATION,
        ID_DRAXO_CLEAR_MEMORY,
        ID_DRAXO_UPGRADE_FIRMWARE,
        0,
        ID_ONLINE_AUTOZERO,
        ID_ONLINE_IO_STATUS,
        0,
        ID_VIEW_SETPOINT_VALUES,
        0,
        ID_EXPORT_EXCEL,
        ID_EXPORT_CSV,
        ID_IMPORT_EXCEL,
        ID_IMPORT_CSV,
    };
    return buttons;
}

// Gives the menu-bar popups from left to right. The nested export and import popups are absent
// because their rows name them in a separate column under Utilities. The table's rows follow the
// same popup order, with the commands that have no menu at the end.
const std::vector<const char*>& ShellMenus()
{
    static const std::vector<const char*> menus = {
        FILE_MENU, VIEW_MENU, SETUP_MENU, DRAXO_MENU, ONLINE_MENU, UTILITIES_MENU, HELP_MENU};
    return menus;
}
