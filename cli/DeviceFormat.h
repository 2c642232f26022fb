#pragma once
// How the device commands print what they read: the information record and the I/O status, as
// text for people and as JSON for scripts.

#include "DeviceInfo.h"
#include "IOStatus.h"

#include <nlohmann/json.hpp>

#include <string>

namespace DeviceFormat
{
// A device's bytes as a terminal may show them: control characters (ESC, line breaks, C1
// controls) become \xNN and a backslash \\, so a device cannot move the cursor, recolour the
// screen or forge a line. Bytes 0xA0 and above are Latin-1 characters, written in UTF-8. With
// `keepLineBreaks` a line break stays one (for messages whose lines the program put together).
std::string Printable(const std::string& bytes, bool keepLineBreaks = false);

std::string InfoText(const DeviceInfo& info, bool throughMaster);
nlohmann::ordered_json InfoJson(const DeviceInfo& info, bool throughMaster);

std::string IOText(const IOStatus& status);
nlohmann::ordered_json IOJson(const IOStatus& status);
} // namespace DeviceFormat
