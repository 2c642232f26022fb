#include "CommandHandlers.h"

#include "DeviceCommands.h"
#include "MainFrame.h"
#include "ModifiedFlag.h"
#include "PathUtil.h"
#include "ShellCommands.h"
#include "ZORVEApp.h"
#include "backup/DlgBackups.h"
#include "compare/CompareActions.h"

#include <optional>

namespace CommandHandlers
{
void Transfer(CMainFrame& frame, int)
{
    DeviceCommands::Transfer(&frame);
}

void ReadFromDevice(CMainFrame& frame, int)
{
    // Asked here so that a cancel keeps the project and its history; the read's own question
    // then finds nothing left to ask.
    if (!frame.Document().SaveModified())
        return;
    // The device's messages belong in the read's own window, status first, while it is open;
    // the read gathers the refused programs into one box itself, and the views have taken the
    // new project by the time it returns.
    const bool succeeded = DeviceCommands::ReadProject(&frame, frame.Document());
    // What came from the device is in no file yet: leaving it must not lose it unasked.
    if (succeeded && !theApp.m_programs.IsEmpty())
        SetProjectModified(true);
    // Whatever the read brought is another document: its history starts here, not at the empty
    // project the read was made into.
    theApp.StartNewHistory();
}

void Backups(CMainFrame& frame, int)
{
    CDlgBackups dialog([&frame](const QString& path) { return frame.OpenDocumentAsCopy(path); },
                       std::string(), &frame,
                       [&frame](const QString& path)
                       { DeviceCommands::RestoreBackup(&frame, path.toStdString()); });
    dialog.exec();
}

void Compare(CMainFrame& frame, int id)
{
    // The other project is read aside; the views are told of the open one again afterwards,
    // which clears their selection, so the selected program is chosen again.
    const CProgram* selected = theApp.m_programs.PeekAt(frame.GetSelectedProgramRow());
    const std::optional<uint32_t> number =
        selected != nullptr ? std::optional<uint32_t>(selected->GetNumber()) : std::nullopt;
    if (id == ID_COMPARE_DEVICE)
        CompareActions::CompareWithDevice(&frame);
    else
    {
        QString path;
        if (frame.OpenChooser())
        {
            path = frame.OpenChooser()(QString::fromStdString(NearestExistingFolder(theApp.m_strProjectFolder)),
                                       QString());
            if (path.isEmpty())
                return;
        }
        CompareActions::CompareWithFile(&frame, path);
    }
    if (number)
        frame.SelectProgram(*number);
}

void DeviceCommand(CMainFrame& frame, int id)
{
    switch (id)
    {
    case ID_SETUP_COMMUNICATION:
        DeviceCommands::CommunicationSetup(&frame);
        break;
    case ID_DRAXO_INFORMATION:
        DeviceCommands::Information(&frame);
        break;
    case ID_DRAXO_CLEAR_MEMORY:
        DeviceCommands::ClearMemory(&frame);
        break;
    case ID_DRAXO_UPGRADE_FIRMWARE:
        DeviceCommands::UpgradeFirmware(&frame);
        break;
    case ID_ONLINE_AUTOZERO:
        DeviceCommands::AutoZero(&frame);
        break;
    case ID_ONLINE_IO_STATUS:
        DeviceCommands::IOStatus(&frame);
        break;
    default:
        break;
    }
}
} // namespace CommandHandlers
