#pragma once
// The system attributes while the sheet is open: a copy of theApp.m_sysAttr that the pages edit
// and Commit hands back. No Qt here, so the rules of OK run the same in tests.

#include "SystemAttributes.h"

#include <string>

class CPropSAEdit
{
public:
    // Copies theApp.m_sysAttr.
    CPropSAEdit();

    const CSystemAttributes& Stored() const { return m_stored; }
    CSystemAttributes& Copy() { return m_copy; }
    const CSystemAttributes& Copy() const { return m_copy; }

    enum class ECommit
    {
        Unchanged,           // nothing differs: the project stays as it was, not marked modified
        Committed,           // written into theApp and pushed into every program
        ProgramsRefusedScale // written, but a program refused the new scale factor
    };
    // Writes the copy into theApp.m_sysAttr, pushes a changed scale factor into every program
    // and marks the project modified, all only when a value differs from the stored one.
    ECommit Commit();

private:
    CSystemAttributes m_stored;
    CSystemAttributes m_copy;
};
