// Section 3 of the project file: the program count and the program records.

#include "ProgramList.h"

#include "TextUtil.h"
#include "ZORVEApp.h"
#include "file/FileTexts.h"

uint32_t CProgramList::WriteFile(CByteWriter& out) const
{
    CByteWriter section;
    section.PutU16(static_cast<uint32_t>(m_items.size()));
    for (const auto& program : m_items)
        section.PutBytes(program->EncodeFile());
    out.PutBytes(section.Bytes());
    return static_cast<uint32_t>(section.Size());
}

bool CProgramList::ReadFile(CByteReader& in, std::vector<std::string>* skipped)
{
    // A loaded list reaches the views as one reset, whatever the number of programs.
    CProjectBatch batch(theApp);
    RemoveAll();
    uint16_t count = 0;
    if (!in.ReadU16(count))
    {
        theApp.m_strLastError = FileText::DamageNoProgramCount;
        return false;
    }
    const int total = count;
    IProgressObserver& progress = theApp.GetProgress();
    progress.SetRange(0, total);
    for (int i = 1; i <= total; ++i)
    {
        progress.SetLine2(StrFormat(FileText::ReadingPrograms, i, total));
        progress.SetPos(i);
        CProgram program;
        // A short read leaves no text of its own; a refused setpoint leaves the list's reason.
        theApp.m_strLastError.clear();
        if (!program.DecodeFile(in))
        {
            if (theApp.m_strLastError.empty())
            {
                theApp.m_strLastError = StrFormat(FileText::DamageProgramShort, i, total);
            }
            else
            {
                theApp.m_strLastError =
                    StrFormat(FileText::DamageProgramRefused, i, total, program.GetNumber(),
                              theApp.m_strLastError.c_str());
            }
            return false;
        }
        if (!AddProgram(program) && skipped)
        {
            skipped->push_back(StrFormat(FileText::ProgramLeftOut, program.GetNumber(),
                                         program.GetName().c_str(), theApp.m_strLastError.c_str()));
        }
    }
    return true;
}
