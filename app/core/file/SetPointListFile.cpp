// The setpoints of a program record in the project file.

#include "SetPointList.h"

#include "TextUtil.h"
#include "ZORVEApp.h"
#include "file/FileTexts.h"

ByteString CSetPointList::EncodeFile() const
{
    const bool wide = theApp.m_sysAttr.IsWide();
    CByteWriter out;
    out.PutU16(static_cast<uint32_t>(m_items.size()));
    for (const CSetPoint& setPoint : m_items)
        setPoint.EncodeFile(out, wide);
    return out.Take();
}

bool CSetPointList::ReadFile(CByteReader& in)
{
    RemoveAll();
    uint16_t count = 0;
    if (!in.ReadU16(count))
        return false;
    const bool wide = theApp.m_sysAttr.IsWide();
    IProgressObserver& progress = theApp.GetProgress();
    for (int i = 1; i <= count; ++i)
    {
        progress.SetLine3(StrFormat(FileText::ReadingSetPoints, i, static_cast<int>(count)));
        CSetPoint setPoint;
        if (!setPoint.Decode(in, wide))
            return false;
        // File order is kept as stored; only the list's own limits apply.
        if (!AddSetPoint(setPoint, true))
            return false;
    }
    return true;
}
