#pragma once
// The device commands of the menus, each with its dialogs, for the main window to call.

class CDlgIOStatus;
class CPanelLink;
class CZORVEDoc;
class QWidget;

#include <string>

namespace DeviceCommands
{
// File > Transfer Project to DRAXO.
void Transfer(QWidget* parent);
// Sends the backup file `path` to the DRAXO in the transfer window (its own images when they are
// kept beside it), with the transfer's checks; the open project stays as it is.
void RestoreBackup(QWidget* parent, const std::string& path);
// File > Read from DRAXO: the save-changes question first, then a new project that the read
// fills. The views hear of the new project once, when the read has ended. True when the whole
// project arrived.
bool ReadProject(QWidget* parent, CZORVEDoc& doc);
// Device > Information..., Clear Memory, Upgrade Firmware...
void Information(QWidget* parent);
void ClearMemory(QWidget* parent);
void UpgradeFirmware(QWidget* parent);
// Online > AutoZero Machine Offset..., Read Input/Output Status...
void AutoZero(QWidget* parent);
// The I/O status window stays open beside the main window (null when the first read failed); it
// deletes itself when closed.
CDlgIOStatus* IOStatus(QWidget* parent);
// Setup > Communication Setup...; true after OK.
bool CommunicationSetup(QWidget* parent);
} // namespace DeviceCommands
