/*
 * Looks up which handler serves a command id, in a table that several related ids can share. The
 * handler receives the id as well, so Print, Export, Import, Compare, Zoom and DeviceCommand can
 * tell which of their commands was chosen.
 */
#include "CommandHandlers.h"

#include "ShellCommands.h"

#include <map>

CommandHandler FindCommandHandler(int id)
{
    using namespace CommandHandlers;
    // Built on the first call and kept. A new command needs an entry here; if an id is listed
    // twice, the map keeps the first.
    static const std::map<int, CommandHandler> handlers = {
        {ID_FILE_NEW, FileNew},
        {ID_FILE_OPEN, FileOpen},
        {ID_FILE_SAVE, FileSave},
        {ID_FILE_SAVE_AS, FileSaveAs},
        {ID_APP_EXIT, AppExit},
        {ID_FILE_PRINT, Print},
        {ID_FILE_PRINT_PREVIEW, Print},
        {ID_FILE_PRINT_SETUP, Print},
        {ID_VIEW_TOOLBAR, ViewToolbar},
        {ID_VIEW_STATUS_BAR, ViewStatusBar},
        {ID_VIEW_SETPOINT_VALUES, ViewSetPointValues},
        {ID_SETUP_PROJECT_INFO, ProjectInformation},
        {ID_SETUP_SYSTEM_ATTRIBUTES, SystemAttributes},
        {ID_EXPORT_EXCEL, Export},
        {ID_EXPORT_CSV, Export},
        {ID_IMPORT_EXCEL, Import},
        {ID_IMPORT_CSV, Import},
        {ID_HELP_TOPICS, HelpTopics},
        {ID_APP_ABOUT, About},
        {ID_FILE_TRANSFER, Transfer},
        {ID_FILE_READ_DRAXO, ReadFromDevice},
        {ID_FILE_BACKUPS, Backups},
        {ID_COMPARE_DEVICE, Compare},
        {ID_COMPARE_FILE, Compare},
        {ID_SETUP_COMMUNICATION, DeviceCommand},
        {ID_DRAXO_INFORMATION, DeviceCommand},
        {ID_DRAXO_CLEAR_MEMORY, DeviceCommand},
        {ID_DRAXO_UPGRADE_FIRMWARE, DeviceCommand},
        {ID_ONLINE_AUTOZERO, DeviceCommand},
        {ID_ONLINE_IO_STATUS, DeviceCommand},
        {ID_ZOOM_IN, Zoom},
        {ID_ZOOM_OUT, Zoom},
    };
    const auto it = handlers.find(id);
    // Uses find, because operator[] would insert unknown ids; the caller must test for null before
    // calling.
    return it != handlers.end() ? it->second : nullptr;
}
