#include "DeviceSettings.h"

#include "QSettingsProfileStore.h"

#include <cstdlib>

namespace DeviceSettings
{
std::unique_ptr<IProfileStore> OpenStore()
{
    const char* path = std::getenv(FileVariable);
    if (path != nullptr && *path != '\0')
        return std::make_unique<CQSettingsProfileStore>(path);
    return std::make_unique<CQSettingsProfileStore>();
}
} // namespace DeviceSettings
