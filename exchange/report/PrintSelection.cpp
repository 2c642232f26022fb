/*
 * Turns the dialog's state into report options; a refused number leaves the earlier programNumber
 * in place, though allPrograms has already been set by then.
 */
#include "PrintSelection.h"

#include "ReportTexts.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

bool CPrintSelection::Accept(std::string& message)
{
    m_options.allPrograms = m_bAllPrograms;
    if (m_bAllPrograms)
        return true;
    const int number = AtoiLike(m_strNumber);
    if (number <= 0 || !theApp.m_programs.Exists(static_cast<uint32_t>(number)))
    {
        message = ReportText::InvalidProgram;
        return false;
    }
    m_options.programNumber = static_cast<uint32_t>(number);
    return true;
}
