/*
 * Opens the settings store: the build picks the registry or the QSettings class, and the
 * environment decides at run time between a given path and the default.
 */
#include "DeviceSettings.h"

#if defined(ZORVE_REGISTRY_SETTINGS)
#include "RegistryProfileStore.h"
using CSettingsStore = CRegistryProfileStore;
#else
#include "QSettingsProfileStore.h"
using CSettingsStore = CQSettingsProfileStore;
#endif

#include <cstdlib>

namespace DeviceSettings
{
std::unique_ptr<IProfileStore> OpenStore()
{
    const char* path = std::getenv(FileVariable);
    if (path != nullptr && *path != '\0')
        return std::make_unique<CSettingsStore>(path);
    return std::make_unique<CSettingsStore>();
}
} // namespace DeviceSettings
