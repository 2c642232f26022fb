#pragma once
// The device's own images kept beside a backup, so a restore puts back exactly what the DRAXO
// held, including what a project file cannot carry (the dwell types of channels 17 to 32).
//
// "BACKUP.zrv" gets "BACKUP.zrv.images" beside it, a text file of our own:
//     zorve-device-images 1
//     file 1F2E3D4C5B6A7988          (a 64-bit FNV-1a hash of the .zrv's bytes)
//     sysattr 00 00 00 6C ...
//     program 00 00 00 16 ...       (one line per program, in the device's order)
// The hash ties the images to the project file they were saved with: once that file has been
// changed (opened, edited and saved), its images no longer stand for it and are not used.

#include "BackupProject.h"

#include <string>

namespace DeviceImagesFile
{
// The images file that belongs to a project file.
std::string PathFor(const std::string& projectPath);
// Writes the images of the device that `projectBytes` (the .zrv just written) were made of.
bool Write(const std::string& projectPath, const ByteString& projectBytes,
           const SDeviceImages& images, std::string& error);
// True with the images when the project file has a images file that still belongs to it and
// holds whole, intact images; false when there is none or it does not fit (no message).
bool Read(const std::string& projectPath, SDeviceImages& images);
} // namespace DeviceImagesFile
