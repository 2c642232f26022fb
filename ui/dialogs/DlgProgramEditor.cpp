/*
 * Edits one program on a working copy and writes it to theApp.m_programs only when all checks have
 * passed. A negative edit index means a new program, and nearly every step branches on that.
 * Refresh() loads the copy and remembers its texts; Apply() sets the form's texts on the copy,
 * stops at the first refusal and otherwise stores the copy and remembers the new state. CanClose()
 * compares against those remembered texts, so they have to be updated wherever the copy is loaded
 * or stored.
 */
#include "DlgProgramEditor.h"

#include "AppStrings.h"
#include "DlgProgramTexts.h"
#include "DwellType.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <cctype>

namespace
{
// Channels 1 to 8 are offered the angle-on, time-off dwell type; higher ones are not.
constexpr int kTimeOffChannels = 8;

// Lets Apply() refuse an entry such as "12a" before it is converted to a number. The cast is
// needed because isalpha() is undefined for negative char values.
bool HasLetter(const std::string& text)
{
    for (const char c : text)
    {
        if (std::isalpha(static_cast<unsigned char>(c)) != 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// An add is refused when the list already holds MAX_PROGRAMS. The working copy must be loaded
// before m_shown is taken, since Form() reads from it.
bool CDlgProgramEditor::Refresh()
{
    if (IsAddMode())
    {
        if (static_cast<uint32_t>(theApp.m_programs.GetCount()) + 1 > MAX_PROGRAMS)
        {
            AfxMessageBox(StrFormat(EditorText::MaxPrograms, static_cast<int>(MAX_PROGRAMS),
                                    static_cast<int>(MAX_PROGRAMS)),
                          MB_OK | MB_ICONINFORMATION);
            return false;
        }
        m_working = CProgram();
        m_shown = Form();
        return true;
    }
    m_working = theApp.m_programs.GetCopy(m_nEditIndex);
    m_shown = Form();
    return true;
}

SProgramForm CDlgProgramEditor::Form() const
{
    SProgramForm form;
    form.number = IntText(m_working.GetNumber());
    form.name = m_working.GetName();
    form.description = m_working.GetDescription();
    form.scaleFactor = IntText(m_working.GetScaleFactor());
    for (int row = 0; row < SProgramForm::kRows; ++row)
    {
        SProgramForm::Row& cells = form.rows[static_cast<size_t>(row)];
        cells.dwellType = DwellTypeText(m_working.GetDwellType(row));
        cells.speedCompOn = IntText(m_working.GetSpeedCompOn(row));
        cells.speedCompOff = IntText(m_working.GetSpeedCompOff(row));
    }
    return form;
}

std::string CDlgProgramEditor::Caption() const
{
    return std::string(IsAddMode() ? EditorText::ProgramAddCaption : EditorText::ProgramEditCaption) +
           IntText(m_working.GetNumber());
}

std::string CDlgProgramEditor::ApplyCaption() const
{
    return IsAddMode() ? EditorText::ProgramAddButton : EditorText::ApplyChanges;
}

// Angle on, angle off is offered to every channel and comes first, which makes it the drop-down's
// fallback when a cell's text is not in the list. Channel 3 without a Mod Z input gets all three
// types; channel 12 with one gets only the first.
std::vector<std::string> CDlgProgramEditor::DwellChoices(int channel)
{
    std::vector<std::string> choices{g_dwellTypeNames[DwellAngleOnAngleOff]};
    if (channel >= 1 && channel <= kTimeOffChannels)
    {
        choices.emplace_back(g_dwellTypeNames[DwellAngleOnTimeOff]);
    }
    if (!theApp.m_sysAttr.HasModZInput(static_cast<uint32_t>(channel)))
    {
        choices.emplace_back(g_dwellTypeNames[DwellSpeedSwitch]);
    }
    return choices;
}

// Shows the message and returns a result whose applied flag is still false, so a check can refuse
// in a single return. An icon of 0 gives a plain box.
SProgramApply CDlgProgramEditor::Refuse(EProgramField field, int row, const std::string& text,
                                        unsigned icon)
{
    AfxMessageBox(text, MB_OK | icon);
    SProgramApply result;
    result.field = field;
    result.row = row;
    return result;
}

bool CDlgProgramEditor::TakenByAnother(const CProgram& program) const
{
    // The list's own order and texts: the number is looked at before the name.
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        const CProgram* other = theApp.m_programs.PeekAt(i);
        if (i == m_nEditIndex || other == nullptr)
        {
            continue;
        }
        // Number goes before name only within one program: a name match at position 0 is reported
        // even if position 3 has the same number.
        if (other->GetNumber() == program.GetNumber())
        {
            theApp.m_strLastError = AppText::NumberDefined;
            return true;
        }
        if (other->GetName() == program.GetName())
        {
            theApp.m_strLastError = AppText::NameDefined;
            return true;
        }
    }
    return false;
}

// Works on m_working throughout, so a refusal halfway leaves the project untouched. An edit starts
// from the stored program each time; an add goes on with the copy as the last attempt left it.
SProgramApply CDlgProgramEditor::Apply(const SProgramForm& form)
{
    const CProgram* stored = IsAddMode() ? nullptr : theApp.m_programs.PeekAt(m_nEditIndex);
    if (!IsAddMode())
    {
        if (stored == nullptr)
        {
            return Refuse(EProgramField::None, 0, AppText::UnableToModifyProgram, 0);
        }
        // The setpoints as they are now: a drag or a paste made while the editor was open stays,
        // and the dwell-type rules see them.
        m_working = *stored;
    }

    if (!m_working.SetNumber(form.number))
    {
        return Refuse(EProgramField::Number, 0, theApp.m_strLastError, 0);
    }
    if (!m_working.SetScaleFactor(form.scaleFactor))
    {
        return Refuse(EProgramField::ScaleFactor, 0, theApp.m_strLastError, 0);
    }
    if (!m_working.SetName(form.name))
    {
        return Refuse(EProgramField::Name, 0, theApp.m_strLastError, 0);
    }
    m_working.SetDescription(form.description);

    for (int r = 1; r <= SProgramForm::kRows; ++r)
    {
        const SProgramForm::Row& cells = form.rows[static_cast<size_t>(r - 1)];
        // Messages and results use the channel r from 1, the model calls the index c from 0.
        const int c = r - 1;
        const int type = DwellTypeFromName(cells.dwellType);
        // A text that is no known dwell type gives a negative value and leaves the channel's type
        // as it was.
        if (type >= 0 && !m_working.SetDwellType(static_cast<uint32_t>(type), c))
        {
            return Refuse(EProgramField::DwellType, r, theApp.m_strLastError, MB_ICONSTOP);
        }
        if (HasLetter(cells.speedCompOn))
        {
            return Refuse(EProgramField::SpeedCompOn, r, EditorText::InvalidSpeedCompOnText,
                          MB_ICONSTOP);
        }
        if (HasLetter(cells.speedCompOff))
        {
            return Refuse(EProgramField::SpeedCompOff, r, EditorText::InvalidSpeedCompOffText,
                          MB_ICONSTOP);
        }
        const int on = AtoiLike(cells.speedCompOn);
        const int off = AtoiLike(cells.speedCompOff);
        // Two zeros mean no compensation, so the channel's flag is cleared. With 8 and 0 the flag
        // is set and both values go through the model's checks.
        if (on == 0 && off == 0)
        {
            m_working.SetSpeedComp(false, c);
            m_working.SetSpeedCompOn(0, c);
            m_working.SetSpeedCompOff(0, c);
            continue;
        }
        m_working.SetSpeedComp(true, c);
        if (!m_working.SetSpeedCompOn(on, c))
        {
            return Refuse(EProgramField::SpeedCompOn, r, StrFormat(EditorText::SpeedCompOnRefused, r),
                          MB_ICONSTOP);
        }
        if (!m_working.SetSpeedCompOff(off, c))
        {
            return Refuse(EProgramField::SpeedCompOff, r,
                          StrFormat(EditorText::SpeedCompOffRefused, r), MB_ICONSTOP);
        }
    }

    SProgramApply result;
    if (IsAddMode())
    {
        if (!theApp.m_programs.AddProgram(m_working))
        {
            return Refuse(EProgramField::None, 0, theApp.m_strLastError, 0);
        }
        // Relies on AddProgram() putting the new program at the end of the list.
        m_nLastAdded = theApp.m_programs.GetCount() - 1;
        // Starts the next new program, and the remembered texts follow it so that closing right
        // after an add asks nothing.
        m_working = CProgram();
        m_shown = Form();
    }
    else
    {
        // Replaced by position: a new number renumbers this program, and a number or name that
        // another program holds is refused instead of overwriting that program.
        if (TakenByAnother(m_working))
        {
            return Refuse(EProgramField::None, 0, theApp.m_strLastError, 0);
        }
        // The same limit as an add, for a program that grows (a longer name, more outputs with
        // compensation); one that does not grow never fails on it.
        const uint64_t others = theApp.GetProjectSize() - stored->GetImageSize();
        // Reaching the limit exactly counts as too large. If it were 1000, with 890 for the rest
        // and 100 stored, growing to 109 would pass and growing to 110 would be refused.
        if (m_working.GetImageSize() > stored->GetImageSize() &&
            others + m_working.GetImageSize() >= MAX_PROJECT_SIZE)
        {
            return Refuse(EProgramField::None, 0, AppText::ProjectSizeLimit, 0);
        }
        // The first write to the list in an edit; a check added later belongs above this line.
        CProgram* target = theApp.m_programs.GetAt(m_nEditIndex);
        *target = m_working;
        // Remembers the texts as typed, not as the model would print them, because the fields are
        // not refilled after an edit.
        m_shown = form;
    }
    theApp.SetModified(true);
    result.applied = true;
    return result;
}

bool CDlgProgramEditor::CanClose(const SProgramForm& form) const
{
    // Compares texts, not values: changing "5" to "05" counts as a change and brings up the
    // question.
    if (form == m_shown)
    {
        return true;
    }
    return AfxMessageBox(EditorText::IgnoreChanges, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
