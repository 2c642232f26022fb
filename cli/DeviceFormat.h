#pragma once
// How the device commands print what they read: the information record and the I/O status, as
// text for people and as JSON for scripts.

#include "DeviceInfo.h"
#include "IOStatus.h"

#include <nlohmann/json.hpp>

#include <string>

namespace DeviceFormat
{
std::string InfoText(const DeviceInfo& info, bool throughMaster);
nlohmann::ordered_json InfoJson(const DeviceInfo& info, bool throughMaster);

std::string IOText(const IOStatus& status);
nlohmann::ordered_json IOJson(const IOStatus& status);
} // namespace DeviceFormat
