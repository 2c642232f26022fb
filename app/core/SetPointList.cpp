/*
 * Keeps a program's setpoints as rows and reports changes to the program list that owns it. A
 * checked add goes through CanInsert, Insert and Notify in that order, while Append leaves the
 * limits out. Insert finds the place by channel and then by on value, unless told to append.
 * Changed and Notify do nothing while no owner list is set. Refusals at a limit leave their text
 * in theApp.m_strLastError.
 */
#include "SetPointList.h"

#include "AppStrings.h"
#include "Limits.h"
#include "ProgramList.h"
#include "Project.h"
#include "RangeCheck.h"
#include "ZORVEApp.h"

#include <algorithm>

CSetPointList::CSetPointList(const CSetPointList& other)
    : m_items(other.m_items), m_nLastIndex(other.m_nLastIndex)
{
}

CSetPointList& CSetPointList::operator=(const CSetPointList& other)
{
    if (this != &other)
    {
        // The owner links are not taken over: the target keeps its own owner, which is told to
        // read the rows again.
        m_items = other.m_items;
        m_nLastIndex = other.m_nLastIndex;
        Notify(ERowChange::Reset, 0, 0);
    }
    return *this;
}

void CSetPointList::Changed()
{
    if (m_pOwnerList != nullptr)
    {
        m_pOwnerList->OnProgramChanged();
    }
}

void CSetPointList::Notify(ERowChange change, int first, int last)
{
    if (m_pOwnerList != nullptr)
    {
        m_pOwnerList->OnSetPointsChanged(m_pOwnerProgram, change, first, last);
    }
}

void CSetPointList::RemoveAll()
{
    m_items.clear();
    Notify(ERowChange::Reset, 0, 0);
}

CSetPoint CSetPointList::GetAt(int index) const
{
    // Outside the list the caller gets a default setpoint (channel 1, on 0, off 1) and the last
    // index stays unchanged.
    if (index < 0 || index >= GetCount())
    {
        return CSetPoint();
    }
    m_nLastIndex = index;
    return m_items[static_cast<size_t>(index)];
}

bool CSetPointList::CanInsert(const CProject& project) const
{
    if (m_items.size() >= MAX_SETPOINTS)
    {
        theApp.m_strLastError = AppText::MaxSetPoints;
        return false;
    }
    // Room is asked for at the wide entry size, whatever width the project uses.
    if (!project.CanAdd(SETPOINT_ENTRY_WIDE))
    {
        theApp.m_strLastError = AppText::ProjectSizeLimit;
        return false;
    }
    return true;
}

int CSetPointList::Insert(const CSetPoint& setPoint, bool append)
{
    if (append)
    {
        m_items.push_back(setPoint);
        m_nLastIndex = GetCount() - 1;
        return m_nLastIndex;
    }
    // The place is before the first row that is not lower: among (1,10), (1,50), (2,0) both (1,30)
    // and another (1,50) go to index 1. With no such row the setpoint goes last.
    const auto at = std::find_if(m_items.begin(), m_items.end(),
                                 [&](const CSetPoint& item)
                                 {
                                     return item.GetChannel() > setPoint.GetChannel() ||
                                            (item.GetChannel() == setPoint.GetChannel() &&
                                             item.GetOn() >= setPoint.GetOn());
                                 });
    m_nLastIndex = static_cast<int>(at - m_items.begin());
    m_items.insert(at, setPoint);
    return m_nLastIndex;
}

bool CSetPointList::AddSetPoint(const CSetPoint& setPoint, bool append)
{
    return AddSetPoint(setPoint, append, theApp.m_project);
}

bool CSetPointList::AddSetPoint(const CSetPoint& setPoint, bool append, const CProject& project)
{
    if (!CanInsert(project))
    {
        return false;
    }
    const int at = Insert(setPoint, append);
    Notify(ERowChange::Inserted, at, at);
    return true;
}

void CSetPointList::Append(const CSetPoint& setPoint)
{
    const int at = Insert(setPoint, true);
    Notify(ERowChange::Inserted, at, at);
}

bool CSetPointList::ModifySetPoint(const CSetPoint& setPoint, int index)
{
    if (index < 0 || index >= GetCount())
    {
        return false;
    }
    // The old setpoint is taken out first, so a list at its maximum count can still be modified;
    // the copy is needed to undo this.
    const CSetPoint old = m_items[static_cast<size_t>(index)];
    m_items.erase(m_items.begin() + index);
    // The size limit is measured without the old setpoint.
    Changed();
    if (!CanInsert(theApp.m_project))
    {
        // Refused at the size limit: put the old setpoint back where it stood.
        m_items.insert(m_items.begin() + index, old);
        // The rows are as they were, so the owner hears that the program changed but no row is
        // reported.
        Changed();
        return false;
    }
    const int at = Insert(setPoint, false);
    if (at == index)
    {
        Notify(ERowChange::Changed, at, at);
    }
    else
    {
        // The new index counts without the old row: moving row 0 of three to the end gives Removed
        // 0 and Inserted 2.
        Notify(ERowChange::Removed, index, index);
        Notify(ERowChange::Inserted, at, at);
    }
    return true;
}

bool CSetPointList::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
    {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    Notify(ERowChange::Removed, index, index);
    return true;
}

bool CSetPointList::HasSetPointOn(uint32_t channel) const
{
    return CountOn(channel) > 0;
}

int CSetPointList::CountOn(uint32_t channel) const
{
    return static_cast<int>(std::count_if(m_items.begin(), m_items.end(),
                                          [&](const CSetPoint& item)
                                          { return item.GetChannel() == channel; }));
}

bool CSetPointList::HasMultipleOn(uint32_t channel) const
{
    return CountOn(channel) > 1;
}

bool CSetPointList::OffValuesFit(uint32_t channel) const
{
    return OffValuesFit(channel, theApp.GetSelectedProgramScaleFactor());
}

bool CSetPointList::OffValuesFit(uint32_t channel, uint32_t scaleFactor) const
{
    const int maxAngle = MaxAngleFor(scaleFactor);
    for (const CSetPoint& item : m_items)
    {
        // Stops at the first off value that does not fit, whose range text stays in
        // theApp.m_strLastError; a channel without setpoints fits.
        if (item.GetChannel() == channel &&
            !RangeCheck(static_cast<int>(item.GetOff()), 0, maxAngle, AppText::LabelOffAngle))
        {
            return false;
        }
    }
    return true;
}

bool CSetPointList::Exists(const CSetPoint& setPoint) const
{
    return std::find(m_items.begin(), m_items.end(), setPoint) != m_items.end();
}
