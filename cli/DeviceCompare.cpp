/*
 * Prepares the two sides of a file-against-device comparison and words its outcome. AsStored
 * reduces the project held in theApp to its stored form, and Describe later turns a finished
 * SProjectDiff into text. Between them the diff is expected to have the file on the left and the
 * device on the right, since the wording depends on that.
 */
#include "DeviceCompare.h"

#include "ZORVEApp.h"

namespace DeviceCompare
{
namespace
{
std::string SetPointText(std::uint32_t on, std::uint32_t off)
{
    return "on " + std::to_string(on) + " off " + std::to_string(off);
}
} // namespace

void AsStored(CSystemAttributes& storedAttr, CProgramList& storedPrograms)
{
    // Reads the global project and writes only to the two output parameters.
    StoredForm(theApp.m_sysAttr, theApp.m_programs, storedAttr, storedPrograms);
}

std::vector<std::string> Describe(const SProjectDiff& diff)
{
    // Stays empty when the diff holds no entries. System attributes come first, then programs in
    // the order of the diff.
    std::vector<std::string> lines;
    for (const SFieldDiff& field : diff.sysAttr)
        lines.push_back("System attributes: " + field.strField + " " + field.strLeft + " -> " +
                        field.strRight);
    for (const SProgramDiff& program : diff.programs)
    {
        const std::string head =
            "Program " + std::to_string(program.nNumber) + " \"" + program.strName + "\": ";
        if (program.eKind == SProgramDiff::EKind::Removed)
        {
            lines.push_back(head + "only in the file");
            // A program on one side only gets this single line; its fields and setpoints are
            // skipped.
            continue;
        }
        if (program.eKind == SProgramDiff::EKind::Added)
        {
            lines.push_back(head + "only in the DRAXO");
            continue;
        }
        for (const SFieldDiff& field : program.fields)
            lines.push_back(head + field.strField + " " + field.strLeft + " -> " + field.strRight);
        for (const SSetPointDiff& setPoint : program.setPoints)
        {
            // Repeats the program head, so each line can be understood alone.
            const std::string channel =
                head + "setpoint on channel " + std::to_string(setPoint.nChannel) + " ";
            switch (setPoint.eKind)
            {
            case SSetPointDiff::EKind::Removed:
                // Only the left values are printed, as the right side has no such setpoint.
                lines.push_back(channel + "only in the file (" +
                                SetPointText(setPoint.nLeftOn, setPoint.nLeftOff) + ")");
                break;
            case SSetPointDiff::EKind::Added:
                lines.push_back(channel + "only in the DRAXO (" +
                                SetPointText(setPoint.nRightOn, setPoint.nRightOff) + ")");
                break;
            case SSetPointDiff::EKind::Changed:
                lines.push_back(channel + SetPointText(setPoint.nLeftOn, setPoint.nLeftOff) +
                                " -> " + SetPointText(setPoint.nRightOn, setPoint.nRightOff));
                break;
            }
        }
    }
    return lines;
}
} // namespace DeviceCompare
