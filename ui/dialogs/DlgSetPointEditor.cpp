/*
 * Holds the rules of the setpoint editor without any widgets: it works on form texts and on a
 * private copy of one setpoint. Refresh loads that copy, the captions and the form are read from
 * it, and Apply checks the texts and stores them in the selected program. Stepping changes the
 * form and, in edit mode, goes on to Apply at once. The selected program is looked up anew in
 * theApp for each operation. Reasons for a refusal pass through theApp.m_strLastError, from which
 * the message box is filled.
 */
#include "DlgSetPointEditor.h"

#include "AppStrings.h"
#include "DlgProgramTexts.h"
#include "DwellType.h"
#include "Limits.h"
#include "MessageService.h"
#include "Program.h"
#include "Teach.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>
#include <cctype>

namespace
{
// Accepts a text that names an existing channel: "12" passes, while an empty text, "0", "33" and
// "1a" do not. Letters are looked for first, so that a number followed by letters is not taken for
// its leading digits.
bool IsChannelText(const std::string& text)
{
    if (text.empty())
    {
        return false;
    }
    for (const char c : text)
    {
        // The cast is needed because isalpha is undefined for negative values, which a plain char
        // above 127 may have.
        if (std::isalpha(static_cast<unsigned char>(c)) != 0)
        {
            return false;
        }
    }
    const int channel = AtoiLike(text);
    return channel >= 1 && channel <= static_cast<int>(MAX_CHANNELS);
}

// Gives the selected program, or null when none is selected, so callers must check the result.
CProgram* CurrentProgram()
{
    const int index = theApp.GetSelectedProgramIndex();
    return index >= 0 ? theApp.m_programs.GetAt(index) : nullptr;
}
} // namespace

bool CDlgSetPointEditor::Refresh()
{
    // A copy is read here. Without a current program it stays a default one, and its number and
    // name are shown after the message.
    CProgram program;
    if (const CProgram* current = CurrentProgram())
    {
        program = *current;
    }
    else
    {
        AfxMessageBox(theApp.m_strLastError, MB_OK);
    }
    m_strProgramNumber = IntText(program.GetNumber());
    m_strProgramName = program.GetName();
    const CSetPointList& setPoints = program.GetSetPoints();
    if (IsAddMode())
    {
        // A list holding MAX_SETPOINTS entries has no room for another, and one entry fewer still
        // passes. Checking here spares the user from filling in a form that could not be added.
        if (static_cast<uint32_t>(setPoints.GetCount()) + 1 > MAX_SETPOINTS)
        {
            AfxMessageBox(StrFormat(EditorText::MaxSetPoints, static_cast<int>(MAX_SETPOINTS),
                                    static_cast<int>(MAX_SETPOINTS)),
                          MB_OK | MB_ICONINFORMATION);
            return false;
        }
        m_working = CSetPoint();
        return true;
    }
    // The editor works on a copy, so nothing reaches the program's list before Apply.
    m_working = setPoints.GetAt(m_nEditIndex);
    return true;
}

SSetPointForm CDlgSetPointEditor::Form() const
{
    return {m_working.GetChannelText(), m_working.GetOnText(), m_working.GetOffText()};
}

std::string CDlgSetPointEditor::Caption() const
{
    return std::string(IsAddMode() ? EditorText::SetPointAddCaption
                                   : EditorText::SetPointEditCaption) +
           m_working.GetChannelText();
}

std::string CDlgSetPointEditor::ApplyCaption() const
{
    return IsAddMode() ? EditorText::SetPointAddButton : EditorText::ApplyChanges;
}

// Only a speed switch changes the on caption, whereas the off value can be a speed, a time or an
// angle. Types not named here count as angles.
void CDlgSetPointEditor::CaptionsFor(uint32_t dwellType, std::string& on, std::string& off)
{
    on = dwellType == DwellSpeedSwitch ? EditorText::OnRpm : EditorText::AngleOn;
    switch (dwellType)
    {
    case DwellSpeedSwitch:
        off = EditorText::OffRpm;
        break;
    case DwellAngleOnTimeOff:
        off = EditorText::TimeOff;
        break;
    default:
        off = EditorText::AngleOff;
        break;
    }
}

bool CDlgSetPointEditor::CaptionsForText(const std::string& channel, std::string& on,
                                         std::string& off)
{
    // Outside 1 .. 32 there is no dwell type to follow: the captions stay as they are.
    if (!IsChannelText(channel))
    {
        return false;
    }
    const CProgram* program = CurrentProgram();
    CaptionsFor(program != nullptr
                    ? program->GetChannelDwellType(static_cast<uint32_t>(AtoiLike(channel)))
                    : static_cast<uint32_t>(DwellAngleOnAngleOff),
                on, off);
    return true;
}

// Finds the dwell type for the channel as typed. While that text is unusable, the channel of the
// working setpoint is used, so stepping still has a type to go by.
uint32_t CDlgSetPointEditor::FormDwellType(const SSetPointForm& form) const
{
    const CProgram* program = CurrentProgram();
    if (program == nullptr)
    {
        return DwellAngleOnAngleOff;
    }
    const uint32_t channel = IsChannelText(form.channel)
                                 ? static_cast<uint32_t>(AtoiLike(form.channel))
                                 : m_working.GetChannel();
    return program->GetChannelDwellType(channel);
}

// Gives the inclusive range for one value. Angles run from 0 to one below the scale factor, so 0
// to 359 for a factor of 360. A time starts at 1. The speed limits depend on the partner value:
// with on at 500 the off value starts at 501, and with off at 800 the on value ends at 799.
void CDlgSetPointEditor::Bounds(uint32_t dwellType, bool onValue, long long on, long long off,
                                int& low, int& high) const
{
    const int angleMax = static_cast<int>(theApp.GetSelectedProgramScaleFactor()) - 1;
    if (dwellType == DwellSpeedSwitch)
    {
        // A speed switch turns off above the speed it turns on at.
        const int rpmMax = static_cast<int>(MAX_RPM);
        low = onValue ? 0 : static_cast<int>(std::clamp<long long>(on + 1, 0, rpmMax));
        // The clamp keeps the range from turning inside out: with off at 0 the upper limit becomes
        // 0 and not -1.
        high = onValue ? static_cast<int>(std::clamp<long long>(off - 1, 0, rpmMax)) : rpmMax;
        return;
    }
    if (!onValue && dwellType == DwellAngleOnTimeOff)
    {
        low = 1;
        high = static_cast<int>(MAX_TIME_OFF);
        return;
    }
    low = 0;
    high = angleMax;
}

// Checks that an edited setpoint does not become a second one on a channel that allows only one.
// That holds for speed switches, for angle-on/time-off channels and for channels with a Mod Z
// input. On failure the reason is left in m_strLastError for the caller to show.
bool CDlgSetPointEditor::KeepsChannelRule(const CSetPoint& setPoint) const
{
    const CProgram* program = CurrentProgram();
    if (program == nullptr)
    {
        return true;
    }
    const uint32_t channel = setPoint.GetChannel();
    const uint32_t type = program->GetChannelDwellType(channel);
    const bool onlyOne = type == DwellSpeedSwitch || type == DwellAngleOnTimeOff;
    const bool modZ = theApp.m_sysAttr.HasModZInput(channel);
    if (!onlyOne && !modZ)
    {
        return true;
    }
    const std::vector<CSetPoint>& items = program->GetSetPoints().Items();
    for (size_t i = 0; i < items.size(); ++i)
    {
        // The entry being edited is skipped, otherwise it would conflict with its own stored
        // version.
        if (static_cast<int>(i) != m_nEditIndex && items[i].GetChannel() == channel)
        {
            theApp.m_strLastError =
                onlyOne ? std::string(AppText::AddOnePerChannelHead) + DwellTypeText(type) +
                              AppText::AddOnePerChannelTail
                        : std::string(AppText::AddModZOnePerChannel);
            return false;
        }
    }
    return true;
}

// Checks and stores the form. All checks run on a copy, so a refusal leaves both the working
// setpoint and the form as they were. The channel is set first because its dwell type decides how
// the on and off texts are judged.
bool CDlgSetPointEditor::Apply(const SSetPointForm& form)
{
    auto refuse = []()
    {
        AfxMessageBox(theApp.m_strLastError, MB_OK);
        return false;
    };
    CProgram* program = CurrentProgram();
    if (program == nullptr)
    {
        return refuse();
    }
    CSetPoint setPoint = m_working;
    if (!setPoint.SetChannel(form.channel))
    {
        return refuse();
    }
    const uint32_t type = program->GetChannelDwellType(static_cast<uint32_t>(AtoiLike(form.channel)));
    if (!setPoint.SetOn(type, form.on) || !setPoint.SetOff(type, form.off))
    {
        return refuse();
    }
    CSetPointList& list = program->GetSetPoints();
    if (IsAddMode())
    {
        // The list's own limits are told here, so the add below never shows a second box.
        if (static_cast<uint32_t>(list.GetCount()) >= MAX_SETPOINTS)
        {
            theApp.m_strLastError = AppText::MaxSetPoints;
            return refuse();
        }
        if (!theApp.CanAdd(SETPOINT_ENTRY_WIDE))
        {
            theApp.m_strLastError = AppText::ProjectSizeLimit;
            return refuse();
        }
        if (!program->AddSetPoint(setPoint))
        {
            return refuse();
        }
        // A blank setpoint follows a successful add, so the title and the close question refer to
        // the next entry and not to the one just stored.
        m_working = CSetPoint();
    }
    else
    {
        // The list may have become shorter since the index was set, so it is checked before the
        // entry is replaced.
        if (m_nEditIndex >= list.GetCount())
        {
            theApp.m_strLastError = AppText::SetPointNotSelected;
            return refuse();
        }
        if (!KeepsChannelRule(setPoint) || !list.ModifySetPoint(setPoint, m_nEditIndex))
        {
            return refuse();
        }
        // The setpoint may stand elsewhere now; the editor goes on editing it, not the neighbour
        // that took its old place.
        m_nEditIndex = list.GetLastIndex();
        m_working = setPoint;
    }
    theApp.SetModified(true);
    return true;
}

// Moves one value by one and holds it within its range. With a scale factor of 360, stepping up
// from 359 gives 360, which is put back to 359 and reported as false. The result tells whether the
// limit was hit, not whether Apply accepted the form.
bool CDlgSetPointEditor::Step(SSetPointForm& form, bool onValue, bool up)
{
    const uint32_t type = FormDwellType(form);
    int low = 0;
    int high = 0;
    Bounds(type, onValue, AtoiLike(form.on), AtoiLike(form.off), low, high);
    std::string& text = onValue ? form.on : form.off;
    // Widened before adding, so that a step from the largest int cannot overflow.
    long long value = static_cast<long long>(AtoiLike(text)) + (up ? 1 : -1);
    bool inside = true;
    if (value < low)
    {
        value = low;
        inside = false;
    }
    else if (value > high)
    {
        value = high;
        inside = false;
    }
    text = IntText(value);
    if (!IsAddMode())
    {
        Apply(form);
    }
    return inside;
}

// Moves on and off together or not at all, so their distance is kept; unlike Step it does not
// clamp.
bool CDlgSetPointEditor::DoubleStep(SSetPointForm& form, bool up)
{
    const uint32_t type = FormDwellType(form);
    const long long delta = up ? 1 : -1;
    const long long on = static_cast<long long>(AtoiLike(form.on)) + delta;
    const long long off = static_cast<long long>(AtoiLike(form.off)) + delta;
    int low = 0;
    int high = 0;
    // Both moved values go into the bounds. A speed pair of 500 and 501 can thus step up to 501
    // and 502, whereas checking the new on value against the old off value would refuse it.
    Bounds(type, true, on, off, low, high);
    if (on < low || on > high)
    {
        return false;
    }
    Bounds(type, false, on, off, low, high);
    if (off < low || off > high)
    {
        return false;
    }
    form.on = IntText(on);
    form.off = IntText(off);
    if (!IsAddMode())
    {
        Apply(form);
    }
    return true;
}

bool CDlgSetPointEditor::CanTakePosition(const SSetPointForm& form, bool onValue) const
{
    return Teach::IsAngle(FormDwellType(form), onValue);
}

std::string CDlgSetPointEditor::PositionText(std::int32_t position) const
{
    return IntText(Teach::ValueOnScale(position, theApp.GetSelectedProgramScaleFactor()));
}

// Compares the channel by number with the working setpoint and asks only if they differ. Changed
// on or off texts alone do not raise the question.
bool CDlgSetPointEditor::CanClose(const SSetPointForm& form) const
{
    if (static_cast<uint32_t>(AtoiLike(form.channel)) == m_working.GetChannel())
    {
        return true;
    }
    return AfxMessageBox(EditorText::IgnoreChanges, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
