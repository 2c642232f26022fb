#pragma once
// Utilities > Compare with DRAXO... and Compare with File...: the other project is read apart from
// the open one, which stays as it is (its clipboards and selected program too), and the
// differences open in their own window.

#include "BackupProject.h"
#include "PanelLink.h"

#include <QString>

#include <memory>

class CDlgCompare;
class QWidget;

namespace CompareActions
{
// Runs "Read Project From DRAXO" with the open project put aside. True with the device's project
// in `project` when the read completed; `skipped` counts the programs the read had to leave out.
bool ReadDeviceProject(QWidget* parent, SProjectCopy& project, int& skipped,
                       CPanelLink& link = ThePanelLink());

// The window for the open project against `other`; null after a message when a file cannot be
// compared.
std::unique_ptr<CDlgCompare> DeviceCompare(QWidget* parent, const SProjectCopy& device,
                                           int skipped);
std::unique_ptr<CDlgCompare> FileCompare(QWidget* parent, const QString& path);

// The commands: the read or the file question first, then the window, modally.
void CompareWithDevice(QWidget* parent);
// `path` empty: the user chooses the file.
void CompareWithFile(QWidget* parent, const QString& path = QString());
} // namespace CompareActions
