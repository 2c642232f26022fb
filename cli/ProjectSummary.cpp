/*
 * Builds the summary of the project in theApp as one string. Text writes the heading and the
 * project's own texts, then calls SystemText once and ProgramText for each program, and ends with
 * the size text. These append to the same `out`, mostly through Line, which keeps the columns
 * aligned. The helpers that walk channels, inputs or outputs gather only the entries worth naming
 * and fall back to a fixed phrase when there are none.
 */
#include "ProjectSummary.h"

#include "DwellType.h"
#include "Latin1.h"
#include "Limits.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <cstdio>

namespace
{
// Two spaces and a label padded to 26 characters put the value at column 29. An empty value leaves
// the label alone, without trailing blanks.
void Line(std::string& out, const char* label, const std::string& value)
{
    if (value.empty())
        out += StrFormat("  %s\n", label);
    else
        out += StrFormat("  %-26s%s\n", label, value.c_str());
}

// The model's texts are Latin-1 bytes, so they are converted before they join the UTF-8 output.
std::string Quoted(const std::string& bytes)
{
    return "\"" + Latin1::ToUtf8(bytes) + "\"";
}

// Channels without a ModZ input are skipped. The getter counts from 0 and the text from 1, so
// index 4 reads as "channel 5".
std::string ModZText()
{
    std::string text;
    for (int i = 0; i < static_cast<int>(MAX_CHANNELS); ++i)
    {
        const uint32_t value = theApp.m_sysAttr.GetModZInput(i);
        if (value == ModZNone)
            continue;
        text += (text.empty() ? "" : ", ") + StrFormat("channel %d ", i + 1) + ModZInputText(value);
    }
    return text.empty() ? ModZInputText(ModZNone) + " on every channel" : text;
}

// With inputs 0 and 2 set, the first adds "inputs 1" and the second ", 3", giving "inputs 1, 3".
std::string DebounceText()
{
    std::string text;
    for (int i = 0; i < static_cast<int>(MAX_DEBOUNCE_INPUTS); ++i)
    {
        if (theApp.m_sysAttr.GetFastDebounce(i))
            text += (text.empty() ? "inputs " : ", ") + IntText(i + 1);
    }
    return text.empty() ? "none" : text;
}

void SystemText(std::string& out)
{
    const CSystemAttributes& sys = theApp.m_sysAttr;
    out += "System attributes\n";
    Line(out, "Scale factor", IntText(sys.GetScaleFactor()));
    Line(out, "Machine offset", IntText(sys.GetMachineOffset()));
    // The stored direction is a plain number that can lie outside the two known values; a 2 is
    // shown as "2 (not a direction)" rather than passed off as one of them.
    Line(out, "Direction",
         sys.GetDirection() == 0 ? "Clockwise"
         : sys.GetDirection() == 1
             ? "Counterclockwise"
             : StrFormat("%u (not a direction)", static_cast<unsigned>(sys.GetDirection())));
    Line(out, "Ignore ModZ scale counts",
         StrFormat("%u, %u, %u", sys.GetIgnoreModZ(0), sys.GetIgnoreModZ(1), sys.GetIgnoreModZ(2)));
    Line(out, "ModZ inputs", ModZText());
    Line(out, "Fast debounce", DebounceText());
    Line(out, "Speed comp. update time", IntText(sys.GetSpeedCompUpdateTime()) + " ms");
    Line(out, "Minimum RPM", IntText(sys.GetMinimumRPM()));
    Line(out, "Password", sys.GetPassword().empty() ? "not set" : "set");
    Line(out, "Setpoint values", sys.IsWide() ? "32 bits" : "16 bits");
}

// Takes angle on, angle off as the usual type and names only the channels that differ, each with
// its own type. If only channels 3 and 7 differ, the text is the usual type followed by "except
// channels 3 ..., 7 ...".
std::string DwellTypesText(const CProgram& program)
{
    std::string others;
    for (int i = 0; i < static_cast<int>(MAX_CHANNELS); ++i)
    {
        const uint32_t type = program.GetDwellType(i);
        if (type != DwellAngleOnAngleOff)
            others += (others.empty() ? "" : ", ") +
                      StrFormat("%d %s", i + 1, DwellTypeText(static_cast<int32_t>(type)).c_str());
    }
    const std::string all = DwellTypeText(DwellAngleOnAngleOff);
    return others.empty() ? all + " on every channel" : all + " except channels " + others;
}

// An output that is switched off is left out, whatever on and off values it holds.
std::string SpeedCompText(const CProgram& program)
{
    std::string text;
    for (int i = 0; i < static_cast<int>(MAX_SPEEDCOMP_OUTPUTS); ++i)
    {
        if (program.GetSpeedComp(i))
            text += (text.empty() ? "" : ", ") + StrFormat("output %d on %d off %d", i + 1,
                                                           program.GetSpeedCompOn(i),
                                                           program.GetSpeedCompOff(i));
    }
    return text.empty() ? "none" : text;
}

void ProgramText(std::string& out, const CProgram& program)
{
    const CSetPointList& setPoints = program.GetSetPoints();
    out += StrFormat("\nProgram %u %s\n", program.GetNumber(), Quoted(program.GetName()).c_str());
    if (!program.GetDescription().empty())
        Line(out, "Description", Latin1::ToUtf8(program.GetDescription()));
    Line(out, "Scale factor", IntText(program.GetScaleFactor()));
    Line(out, "Image size", IntText(program.GetImageSize()) + " bytes");
    Line(out, "Speed compensation", SpeedCompText(program));
    Line(out, "Dwell types", DwellTypesText(program));
    Line(out, "Setpoints", IntText(setPoints.GetCount()));
    // Without setpoints the count line above says it all, and no table heading is printed.
    if (setPoints.IsEmpty())
        return;
    // The widths here have to match those of the row format below, or the headings drift off their
    // columns.
    out += StrFormat("    %-8s %-20s %10s %10s\n", "Channel", "Dwell type", "On", "Off");
    for (const CSetPoint& setPoint : setPoints.Items())
    {
        // Setpoints number their channels from 1 and the dwell types are indexed from 0, so
        // channel 1 looks up index 0. The type belongs to the program's channel, so setpoints on
        // one channel show the same type.
        const int channelIndex = static_cast<int>(setPoint.GetChannel()) - 1;
        out += StrFormat(
            "    %-8u %-20s %10u %10u\n", setPoint.GetChannel(),
            DwellTypeText(static_cast<int32_t>(program.GetDwellType(channelIndex))).c_str(),
            setPoint.GetOn(), setPoint.GetOff());
    }
}
} // namespace

namespace ProjectSummary
{
// Reads whatever theApp holds at the time, so the project has to be loaded before the call;
// `fileName` is only printed.
std::string Text(const std::string& fileName)
{
    const CProjectInfo& info = theApp.m_projectInfo;
    std::string out = "Project " + fileName + "\n";
    Line(out, "Plant", Latin1::ToUtf8(info.GetPlant()));
    Line(out, "Machine", Latin1::ToUtf8(info.GetMachine()));
    Line(out, "Job", Latin1::ToUtf8(info.GetJob()));
    Line(out, "Comments", Latin1::ToUtf8(info.GetComments()));
    out += "\n";
    SystemText(out);
    out += StrFormat("\nPrograms: %d\n", theApp.m_programs.GetCount());
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
        ProgramText(out, *theApp.m_programs.GetAt(i));
    out += "\n" + theApp.GetProjectSizeText() + "\n";
    return out;
}
} // namespace ProjectSummary
