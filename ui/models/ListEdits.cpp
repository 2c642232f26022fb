/*
 * Applies delete, copy and paste from the list panes to the project in theApp. Deletes and copies
 * first sort the chosen rows and drop repeated ones, so a row given twice acts once. Pastes walk
 * the clipboard in runs of equal program number or channel, ask for a destination once per run and
 * check each copy before adding it. A program paste stops at the first refusal, while a setpoint
 * paste goes on with the next entry and reports failures in one message at the end.
 */
#include "ListEdits.h"

#include "AppStrings.h"
#include "DwellType.h"
#include "Limits.h"
#include "ListTexts.h"
#include "MessageService.h"
#include "RangeCheck.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>

namespace
{
// std::unique only drops equal neighbours, so the sort has to come first: rows 4, 1, 4 become 4,
// 1.
std::vector<int> Descending(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::reverse(rows.begin(), rows.end());
    return rows;
}

std::vector<int> Ascending(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}
} // namespace

namespace ListEdits
{
bool DeletePrograms(const std::vector<int>& rows)
{
    bool removed = false;
    // From the bottom, so the rows still to go keep their indexes.
    for (int row : Descending(rows))
    {
        // RemoveAt stands left of the || so that it runs for each row. With the flag first, the
        // first success would keep the remaining rows from being removed.
        removed = theApp.m_programs.RemoveAt(row) || removed;
    }
    if (removed)
    {
        theApp.SetModified(true);
    }
    return removed;
}

bool DeleteSetPoints(int program, const std::vector<int>& rows)
{
    CProgram* target = program >= 0 ? theApp.m_programs.GetAt(program) : nullptr;
    if (target == nullptr)
    {
        return false;
    }
    bool removed = false;
    for (int row : Descending(rows))
    {
        removed = target->GetSetPoints().RemoveAt(row) || removed;
    }
    if (removed)
    {
        theApp.SetModified(true);
    }
    return removed;
}

void CopyPrograms(const std::vector<int>& rows)
{
    theApp.m_clipPrograms.RemoveAll();
    for (int row : Ascending(rows))
    {
        // A row without a program is passed over.
        if (const CProgram* program = theApp.m_programs.PeekAt(row))
        {
            theApp.m_clipPrograms.AppendCopy(*program);
        }
    }
}

void CopySetPoints(int program, const std::vector<int>& rows)
{
    // With no rows the clipboard keeps its contents, whereas CopyPrograms empties its own. A
    // program that cannot be found, on the other hand, leaves this clipboard empty.
    if (rows.empty())
    {
        return;
    }
    theApp.m_clipSetPoints.RemoveAll();
    const CProgram* source = theApp.m_programs.PeekAt(program);
    if (source == nullptr)
    {
        return;
    }
    const auto& items = source->GetSetPoints().Items();
    for (int row : Ascending(rows))
    {
        if (row >= 0 && row < static_cast<int>(items.size()))
        {
            theApp.m_clipSetPoints.Append(items[static_cast<size_t>(row)]);
        }
    }
}

bool FitsDwellType(uint32_t type, uint32_t on, uint32_t off, uint32_t scaleFactor)
{
    const int maxAngle = MaxAngleFor(scaleFactor);
    // A value above 0x7FFFFFFF would turn negative when cast to int; capped, it reaches the range
    // checks as a large number.
    const int onValue = static_cast<int>(std::min<uint32_t>(on, 0x7FFFFFFF));
    const int offValue = static_cast<int>(std::min<uint32_t>(off, 0x7FFFFFFF));
    switch (type)
    {
    case DwellSpeedSwitch:
        // Off has to lie above on: with on at 500, off starts at 501. The && forms onValue + 1
        // only after on has passed its own limit.
        return RangeCheck(onValue, 0, static_cast<int>(MAX_RPM), AppText::LabelOnRpm) &&
               RangeCheck(offValue, onValue + 1, static_cast<int>(MAX_RPM), AppText::LabelOffRpm);
    case DwellAngleOnTimeOff:
        // Off is held to the time limit here and not to the scale, and 0 is refused.
        return RangeCheck(onValue, 0, maxAngle, AppText::LabelOnAngle) &&
               RangeCheck(offValue, 1, static_cast<int>(MAX_TIME_OFF), AppText::LabelOffAngle);
    default:
        // On and off are checked separately and their order is free, so on 350 with off 10 passes
        // when both fit the scale.
        return RangeCheck(onValue, 0, maxAngle, AppText::LabelOnAngle) &&
               RangeCheck(offValue, 0, maxAngle, AppText::LabelOffAngle);
    }
}

bool KeepsProjectRules(const CProgram& program)
{
    const CSetPointList& setPoints = program.GetSetPoints();
    for (uint32_t channel = 1; channel <= MAX_CHANNELS; ++channel)
    {
        const uint32_t type = program.GetChannelDwellType(channel);
        const bool several = setPoints.HasMultipleOn(channel);
        // A channel with a ModZ input refuses the speed switch, and several setpoints whatever its
        // type. Without that input, only the two types named further down are held to one
        // setpoint.
        if (theApp.m_sysAttr.HasModZInput(channel))
        {
            if (type == DwellSpeedSwitch)
            {
                theApp.m_strLastError =
                    StrFormat(AppText::ModZSpeedSwitch, static_cast<int>(channel));
                return false;
            }
            if (several)
            {
                theApp.m_strLastError = AppText::AddModZOnePerChannel;
                return false;
            }
        }
        if (several && (type == DwellSpeedSwitch || type == DwellAngleOnTimeOff))
        {
            theApp.m_strLastError = std::string(AppText::AddOnePerChannelHead) +
                                    DwellTypeText(type) + AppText::AddOnePerChannelTail;
            return false;
        }
    }
    if (!program.IsScaleFactorValid(program.GetScaleFactor()))
    {
        theApp.m_strLastError = AppText::AddAboveScale;
        return false;
    }
    return true;
}

EDestField CheckPasteDestination(uint32_t number, const std::string& name)
{
    if (number < 1 || number > MAX_PROGRAM_NUMBER)
    {
        // The outcome is already known; the call is made for the reason it leaves for the prompt
        // to show.
        RangeCheck(static_cast<int>(number), 1, static_cast<int>(MAX_PROGRAM_NUMBER),
                   AppText::LabelProgramNumber);
        return EDestField::Number;
    }
    if (theApp.m_programs.Exists(number))
    {
        theApp.m_strLastError = ListText::ProgramNumberExists;
        return EDestField::Number;
    }
    if (name.empty())
    {
        theApp.m_strLastError = ListText::EnterValidName;
        return EDestField::Name;
    }
    // A temporary program tries the name, and the search below uses the name as that program holds
    // it.
    CProgram probe;
    if (!probe.SetName(name))
    {
        return EDestField::Name;
    }
    // Number 0 is never stored, so only the name can match.
    if (theApp.m_programs.IsDefined(0, probe.GetName()))
    {
        return EDestField::Name;
    }
    return EDestField::None;
}

int PastePrograms(const AskProgram& ask)
{
    const int count = theApp.m_clipPrograms.GetCount();
    if (count == 0)
    {
        return 0;
    }
    int pasted = 0;
    {
        CProjectBatch batch(theApp);
        // Both live outside the loop: entries of the same run reuse the last answer, and the next
        // prompt receives it as its starting value.
        uint32_t destNumber = 1;
        std::string destName;
        for (int i = 0; i < count; ++i)
        {
            const CProgram* entry = theApp.m_clipPrograms.PeekAt(i);
            const CProgram* previous = i > 0 ? theApp.m_clipPrograms.PeekAt(i - 1) : nullptr;
            // Only neighbours are compared: numbers 3, 3, 5 prompt twice, but 3, 5, 3 prompt three
            // times.
            if (previous == nullptr || previous->GetNumber() != entry->GetNumber())
            {
                if (!ask(entry->GetNumber(), entry->GetName(), destNumber, destName))
                {
                    // Cancelling at the last entry discards nothing further, so the notice is left
                    // out. Programs pasted before the cancel stay in the project.
                    if (i + 1 < count)
                    {
                        AfxMessageBox(ListText::DiscardingPaste, MB_OK);
                    }
                    break;
                }
            }
            CProgram copy = *entry;
            copy.SetNumber(destNumber);
            copy.SetName(destName); // a refused name leaves the source name
            // The rules are checked before the program is added, so a copy that breaks one never
            // reaches the list. The box below then shows the reason from theApp.m_strLastError.
            if (!KeepsProjectRules(copy) || !theApp.m_programs.AddProgram(copy))
            {
                AfxMessageBox(
                    StrFormat(ListText::UnableToPasteProgram, static_cast<int>(destNumber)) + "\n" +
                        theApp.m_strLastError,
                    MB_OK | MB_ICONSTOP);
                break;
            }
            ++pasted;
        }
        if (pasted > 0)
        {
            theApp.SetModified(true);
        }
    }
    return pasted;
}

int PasteSetPoints(int program, const AskChannel& ask)
{
    CProgram* target = program >= 0 ? theApp.m_programs.GetAt(program) : nullptr;
    if (target == nullptr || theApp.m_clipSetPoints.IsEmpty())
    {
        return 0;
    }
    // The clipboard may be this very program's list's copy; work from a snapshot.
    const std::vector<CSetPoint> clip = theApp.m_clipSetPoints.Items();
    // All prompts first: the rows then change in one go, and the pane never shows a half-sorted
    // list behind a prompt. A cancel keeps the channels answered before it.
    std::vector<uint32_t> destinations;
    uint32_t destChannel = 1;
    for (size_t i = 0; i < clip.size(); ++i)
    {
        // For channels 2, 2, 7 this asks twice. Cancelling the second prompt leaves two
        // destinations, so the loop below, which pairs destinations[i] with clip[i], handles just
        // the first two setpoints.
        if (i == 0 || clip[i - 1].GetChannel() != clip[i].GetChannel())
        {
            if (!ask(clip[i].GetChannel(), destChannel))
            {
                break;
            }
        }
        destinations.push_back(destChannel);
    }
    int added = 0;
    bool failed = false;
    {
        // The block ends the batch before the closing message box opens.
        CProjectBatch batch(theApp);
        for (size_t i = 0; i < destinations.size(); ++i)
        {
            CSetPoint copy = clip[i];
            if (!copy.SetChannel(destinations[i]))
            {
                continue;
            }
            // An identical setpoint already in the program is skipped without counting as a
            // failure, so pasting onto the source channel adds nothing and shows no error.
            if (target->SetPointExists(copy))
            {
                continue;
            }
            // The destination channel's type decides what the values mean there.
            const uint32_t type = target->GetChannelDwellType(copy.GetChannel());
            if (!FitsDwellType(type, copy.GetOn(), copy.GetOff(), target->GetScaleFactor()))
            {
                failed = true;
                continue;
            }
            // The list limits are asked here so that a full list gives the one closing message
            // instead of a box per setpoint.
            if (target->GetSetPoints().GetCount() >= static_cast<int>(MAX_SETPOINTS) ||
                !theApp.CanAdd(SETPOINT_ENTRY_WIDE) || !target->AddSetPoint(copy))
            {
                failed = true;
                continue;
            }
            ++added;
        }
        if (added > 0)
        {
            theApp.SetModified(true);
        }
    }
    if (failed)
    {
        AfxMessageBox(ListText::UnableToPasteSetPoints, MB_OK | MB_ICONSTOP);
    }
    return added;
}
} // namespace ListEdits
