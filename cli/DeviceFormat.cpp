/*
 * Renders device information and I/O status either as aligned text for reading or as JSON for
 * other programs. Both forms take their values from the same DeviceInfo or IOStatus object, so a
 * new value normally needs adding to the text and the JSON function. Device strings arrive as
 * single-byte characters and are converted to UTF-8 on the way out, with control bytes escaped in
 * the text form.
 */
#include "DeviceFormat.h"

#include "DeviceTexts.h"
#include "Latin1.h"

#include <cstdio>

namespace DeviceFormat
{
namespace
{
std::string Line(const char* label, const std::string& value)
{
    char head[32];
    // Pads the label to 16 columns so the values line up: "Mode" is followed by 12 spaces. A label
    // of 16 or more characters would touch its value, and one above 31 would be cut.
    std::snprintf(head, sizeof head, "%-16s", label);
    return head + value + "\n";
}

// The pattern must hold exactly one %lld conversion. The parameter type widens smaller integers to
// match it.
std::string Format(const char* pattern, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "1 3" for the numbers that are on, "none" when none is.
template <typename IsOn> std::string OnList(int count, IsOn isOn)
{
    // Numbers passed to isOn start at 1, not 0.
    std::string list;
    for (int n = 1; n <= count; ++n)
    {
        if (isOn(n))
            list += (list.empty() ? "" : " ") + std::to_string(n);
    }
    return list.empty() ? "none" : list;
}

std::string TypeText(const DeviceInfo& info)
{
    return std::string(1, info.GetType());
}
} // namespace

std::string Printable(const std::string& bytes, bool keepLineBreaks)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes)
    {
        // Where char is signed, a byte such as 0xE9 would be negative, pass the test for control
        // bytes below and print as FFFFFFE9.
        const auto byte = static_cast<unsigned char>(ch);
        if (byte == '\\')
        {
            // Doubled so that a backslash in the data can't be mistaken for the start of an escape
            // written below.
            out += "\\\\";
        }
        else if (byte == '\n' && keepLineBreaks)
        {
            out += ch;
        }
        else if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte < 0xA0))
        {
            // Covers the control ranges 0x00-0x1F, 0x7F and 0x80-0x9F. Byte 0x1B becomes the four
            // characters \x1B, which fit the buffer with their terminator.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
        else
        {
            // What remains is printable Latin-1. Bytes from 0xA0 up become two UTF-8 bytes, so the
            // result can be longer than the input.
            out += Latin1::ToUtf8(std::string(1, ch));
        }
    }
    return out;
}

std::string InfoText(const DeviceInfo& info, bool throughMaster)
{
    // The device type row is a fixed text; the type character from info is reported by InfoJson.
    return Line("Device Type", DeviceText::InfoDeviceType) +
           Line("Boot Revision", Printable(info.GetBootRevisionText())) +
           Line("Exec Revision", Printable(info.GetExecRevisionText())) +
           Line("Hardware", std::to_string(info.GetHardwareRevision())) +
           Line("Exec Memory", Format("%lld Kb", info.GetExecMemoryKb())) +
           Line("User Memory", Format("%lld Kb", info.GetUserMemoryKb())) +
           Line("Running From", info.IsRunningFromExec() ? DeviceText::RunningFromExec
                                                         : DeviceText::RunningFromBoot) +
           Line("Through Master", throughMaster ? "yes" : "no");
}

nlohmann::ordered_json InfoJson(const DeviceInfo& info, bool throughMaster)
{
    nlohmann::ordered_json json;
    // JSON escapes control characters itself, but takes UTF-8 only: a byte above 0x7F as it
    // came would make the dump throw.
    json["type"] = Latin1::ToUtf8(TypeText(info));
    json["bootRevision"] = Latin1::ToUtf8(info.GetBootRevisionText());
    json["execRevision"] = Latin1::ToUtf8(info.GetExecRevisionText());
    json["execMemoryKb"] = info.GetExecMemoryKb();
    json["userMemoryKb"] = info.GetUserMemoryKb();
    json["runningFrom"] = info.IsRunningFromExec() ? "exec" : "boot";
    json["hardwareRevision"] = info.GetHardwareRevision();
    json["throughMaster"] = throughMaster;
    return json;
}

std::string IOText(const IOStatus& status)
{
    return Line("Mode", status.GetModeText()) + Line("RPM", std::to_string(status.m_wRpm)) +
           Line("Position", std::to_string(status.m_nPosition)) +
           Line("Zero Offset", std::to_string(status.m_nZeroOffset)) +
           Line("Inputs on", OnList(IOStatus::INPUTS, [&](int n) { return status.IsInputOn(n); })) +
           Line("Outputs on",
                OnList(IOStatus::OUTPUTS, [&](int n) { return status.IsOutputOn(n); }));
}

nlohmann::ordered_json IOJson(const IOStatus& status)
{
    nlohmann::ordered_json json;
    json["mode"] = status.GetModeText();
    json["rpm"] = status.m_wRpm;
    json["position"] = status.m_nPosition;
    json["zeroOffset"] = status.m_nZeroOffset;
    // Set explicitly so the key holds an array even before the first element. Index 0 belongs to
    // input 1, and outputs follow the same rule.
    json["inputs"] = nlohmann::ordered_json::array();
    for (int n = 1; n <= IOStatus::INPUTS; ++n)
        json["inputs"].push_back(status.IsInputOn(n));
    json["outputs"] = nlohmann::ordered_json::array();
    for (int n = 1; n <= IOStatus::OUTPUTS; ++n)
        json["outputs"].push_back(status.IsOutputOn(n));
    return json;
}
} // namespace DeviceFormat
