#pragma once
// What the desktop program does its own way on each system. One implementation file per system
// (DesktopPlatformPosix.cpp, DesktopPlatformWin32.cpp); everything that calls these is the same.

#include <QString>

namespace DesktopPlatform
{
// The simulator `zorve --demo` starts, beside the program.
QString SimulatorPath();
// The device a COM port opens when the communication setup names none.
QString UsualSerialDevice(int com);
// Opens the manual at `anchor` (a section id; empty: the start) in the default web browser.
// False when this system shows the manual in the program's own window instead, or the browser
// could not be started; the caller then shows it itself.
bool OpenManualInBrowser(const QString& anchor);
} // namespace DesktopPlatform
