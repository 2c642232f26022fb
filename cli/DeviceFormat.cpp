#include "DeviceFormat.h"

#include "DeviceTexts.h"

#include <cstdio>

namespace DeviceFormat
{
namespace
{
std::string Line(const char* label, const std::string& value)
{
    char head[32];
    std::snprintf(head, sizeof head, "%-16s", label);
    return head + value + "\n";
}

std::string Format(const char* pattern, long long value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "1 3" for the numbers that are on, "none" when none is.
template <typename IsOn> std::string OnList(int count, IsOn isOn)
{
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

std::string InfoText(const DeviceInfo& info, bool throughMaster)
{
    return Line("Device Type", DeviceText::InfoDeviceType) +
           Line("Boot Revision", info.GetBootRevisionText()) +
           Line("Exec Revision", info.GetExecRevisionText()) +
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
    json["type"] = TypeText(info);
    json["bootRevision"] = info.GetBootRevisionText();
    json["execRevision"] = info.GetExecRevisionText();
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
    json["inputs"] = nlohmann::ordered_json::array();
    for (int n = 1; n <= IOStatus::INPUTS; ++n)
        json["inputs"].push_back(status.IsInputOn(n));
    json["outputs"] = nlohmann::ordered_json::array();
    for (int n = 1; n <= IOStatus::OUTPUTS; ++n)
        json["outputs"].push_back(status.IsOutputOn(n));
    return json;
}
} // namespace DeviceFormat
