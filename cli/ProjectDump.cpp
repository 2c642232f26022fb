/*
 * Turns the project in theApp into a JSON tree and lays that tree out as text. ToJson gathers
 * information, system attributes and programs under the same keys CProjectBuild reads, so a key
 * added here has to be read there too, or a build from the dump is refused as having an unknown
 * field. The ordered tree keeps keys in the order they are assigned, which makes the order of the
 * statements the order of the output.
 */
#include "ProjectDump.h"

#include "Latin1.h"
#include "Limits.h"
#include "ZORVEApp.h"

using nlohmann::ordered_json;

namespace
{
ordered_json InfoJson()
{
    const CProjectInfo& info = theApp.m_projectInfo;
    ordered_json out = ordered_json::object();
    // Texts are converted because the library's dump throws on invalid UTF-8, which a lone byte
    // such as 0xE9 would be.
    out["plant"] = Latin1::ToUtf8(info.GetPlant());
    out["machine"] = Latin1::ToUtf8(info.GetMachine());
    out["job"] = Latin1::ToUtf8(info.GetJob());
    out["comments"] = Latin1::ToUtf8(info.GetComments());
    return out;
}

ordered_json SystemJson()
{
    const CSystemAttributes& sys = theApp.m_sysAttr;
    ordered_json out = ordered_json::object();
    out["machineOffset"] = sys.GetMachineOffset();
    out["scaleFactor"] = sys.GetScaleFactor();
    out["direction"] = sys.GetDirection();
    ordered_json ignore = ordered_json::array();
    // Covers all eight counts, including those the build stores through SetReservedIgnoreModZ.
    for (int i = 0; i < 8; ++i)
        ignore.push_back(sys.GetIgnoreModZ(i));
    out["ignoreModZ"] = ignore;
    ordered_json modZ = ordered_json::array();
    for (int i = 0; i < static_cast<int>(MAX_CHANNELS); ++i)
        modZ.push_back(sys.GetModZInput(i));
    out["modZInput"] = modZ;
    ordered_json debounce = ordered_json::array();
    // Flags are written as 1 and 0 because the build reads them as integers and would refuse true
    // or false.
    for (int i = 0; i < static_cast<int>(MAX_DEBOUNCE_INPUTS); ++i)
        debounce.push_back(sys.GetFastDebounce(i) ? 1 : 0);
    out["fastDebounce"] = debounce;
    out["speedCompUpdateTime"] = sys.GetSpeedCompUpdateTime();
    out["minimumRPM"] = sys.GetMinimumRPM();
    out["password"] = Latin1::ToUtf8(sys.GetPassword());
    out["wideValues"] = sys.GetWideValues();
    out["reserved1"] = sys.GetReserved1();
    out["reserved2"] = sys.GetReserved2();
    out["programCount"] = sys.GetProgramCount();
    return out;
}

ordered_json ProgramJson(const CProgram& program)
{
    ordered_json out = ordered_json::object();
    out["number"] = program.GetNumber();
    out["name"] = Latin1::ToUtf8(program.GetName());
    out["description"] = Latin1::ToUtf8(program.GetDescription());
    out["scaleFactor"] = program.GetScaleFactor();
    ordered_json comp = ordered_json::array();
    ordered_json compOn = ordered_json::array();
    ordered_json compOff = ordered_json::array();
    for (int i = 0; i < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++i)
    {
        comp.push_back(program.GetSpeedComp(i) ? 1 : 0);
        compOn.push_back(program.GetSpeedCompOn(i));
        compOff.push_back(program.GetSpeedCompOff(i));
    }
    out["speedComp"] = comp;
    out["speedCompOn"] = compOn;
    out["speedCompOff"] = compOff;
    // A file stores the dwell type as a signed byte; show what was read (0xFF as -1).
    ordered_json dwell = ordered_json::array();
    for (int i = 0; i < static_cast<int>(MAX_CHANNELS); ++i)
        dwell.push_back(static_cast<int32_t>(program.GetDwellType(i)));
    out["dwellType"] = dwell;
    ordered_json setPoints = ordered_json::array();
    // Written in stored order, which a build keeps if the list is already sorted.
    for (const CSetPoint& setPoint : program.GetSetPoints().Items())
    {
        ordered_json item = ordered_json::object();
        item["channel"] = setPoint.GetChannel();
        item["on"] = setPoint.GetOn();
        item["off"] = setPoint.GetOff();
        setPoints.push_back(item);
    }
    out["setpoints"] = setPoints;
    return out;
}

// Looks one level down only: [1, 2] is flat, [[1], 2] is not. It decides whether FormatInto keeps
// a value on one line.
bool IsFlat(const ordered_json& value)
{
    for (const auto& element : value)
    {
        if (element.is_structured())
            return false;
    }
    return true;
}

// Appends value to out, calling itself for each element. A flat value stays on one line, as in
// {"channel": 1, "on": 5, "off": 9}; any other puts each element on its own line, two spaces
// deeper than indent. The caller has already written the indent of the first line.
void FormatInto(const ordered_json& value, const std::string& indent, std::string& out)
{
    constexpr int compact = -1;
    const bool ensureAscii = false;
    if (!value.is_structured())
    {
        out += value.dump(compact, ' ', ensureAscii);
        return;
    }
    const bool isObject = value.is_object();
    const char* open = isObject ? "{" : "[";
    const char* close = isObject ? "}" : "]";
    if (value.empty())
    {
        out += std::string(open) + close;
        return;
    }
    const bool flat = IsFlat(value);
    const std::string inner = indent + "  ";
    out += open;
    bool first = true;
    for (auto it = value.begin(); it != value.end(); ++it)
    {
        if (!first)
            out += ",";
        first = false;
        out += flat ? (it == value.begin() ? "" : " ") : "\n" + inner;
        // The key is dumped as a JSON string of its own, which adds the quotes and any escapes it
        // needs.
        if (isObject)
            out += ordered_json(it.key()).dump(compact, ' ', ensureAscii) + ": ";
        FormatInto(*it, inner, out);
    }
    // Uses the outer indent, so the closing bracket lines up with the line that holds the opening
    // one.
    if (!flat)
        out += "\n" + indent;
    out += close;
}
} // namespace

namespace ProjectDump
{
ordered_json ToJson()
{
    ordered_json root = ordered_json::object();
    root["info"] = InfoJson();
    root["system"] = SystemJson();
    ordered_json programs = ordered_json::array();
    // Programs keep the order of the list, so their index here matches programs[i] in a build's
    // error paths.
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        programs.push_back(ProgramJson(*theApp.m_programs.GetAt(i)));
    root["programs"] = programs;
    return root;
}

std::string Format(const ordered_json& value)
{
    std::string out;
    FormatInto(value, "", out);
    out += "\n";
    return out;
}
} // namespace ProjectDump
