#pragma once
// The settings file the device commands read the communication settings from.

#include "ProfileStore.h"

#include <memory>

namespace DeviceSettings
{
// The environment variable naming a settings file of the caller's choice (tests, a demo that
// must not read the user's own settings).
inline constexpr const char* FileVariable = "ZORVE_SETTINGS";

// $ZORVE_SETTINGS when set and not empty, else the file the desktop program writes.
std::unique_ptr<IProfileStore> OpenStore();
} // namespace DeviceSettings
