#include "PropSAEdit.h"

#include "ZORVEApp.h"

CPropSAEdit::CPropSAEdit() : m_stored(theApp.m_sysAttr), m_copy(theApp.m_sysAttr) {}

CPropSAEdit::ECommit CPropSAEdit::Commit()
{
    // The image holds every field the sheet edits, so equal bytes mean nothing was changed.
    if (m_copy.EncodeImage() == m_stored.EncodeImage())
    {
        return ECommit::Unchanged;
    }
    const uint32_t oldScale = theApp.m_sysAttr.GetScaleFactor();
    theApp.m_sysAttr = m_copy;
    theApp.SetModified(true);
    if (m_copy.GetScaleFactor() != oldScale &&
        !theApp.m_programs.SetScaleFactorAll(m_copy.GetScaleFactor()))
    {
        return ECommit::ProgramsRefusedScale;
    }
    return ECommit::Committed;
}
