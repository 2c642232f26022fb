/*
 * Sums a project's image size, tests room against the size limit and hands a setpoint to the
 * program at a checked index.
 */
#include "Project.h"

#include "Limits.h"

uint32_t CProject::GetSize() const
{
    return SYSATTR_IMAGE_SIZE + m_programs.GetImageSizeTotal(m_sysAttr);
}

bool CProject::CanAdd(uint32_t bytes) const
{
    // Added in 64 bits so that a huge byte count cannot wrap round and pass.
    return static_cast<uint64_t>(GetSize()) + bytes < MAX_PROJECT_SIZE;
}

bool CProject::AddSetPoint(int index, const CSetPoint& setPoint)
{
    if (index < 0 || index >= m_programs.GetCount())
    {
        return false;
    }
    return m_programs.GetAt(index)->AddSetPoint(setPoint, *this);
}
