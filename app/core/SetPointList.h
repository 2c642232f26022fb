#pragma once
// The setpoints of one program (and the setpoint clipboard), kept sorted by channel, then on value.

#include "ByteBuffer.h"
#include "ProjectObserver.h"
#include "SetPoint.h"

#include <cstdint>
#include <vector>

class CProgram;
class CProgramList;
class CProject;

class CSetPointList
{
public:
    CSetPointList() = default;
    virtual ~CSetPointList() = default;
    // Copies the setpoints, never the owner.
    CSetPointList(const CSetPointList& other);
    CSetPointList& operator=(const CSetPointList& other);
    // The same setpoints in the same order.
    bool operator==(const CSetPointList& other) const { return m_items == other.m_items; }

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // A copy of the element; a default setpoint (1, 0, 1) for an index that does not exist.
    // Also makes the index the last index.
    CSetPoint GetAt(int index) const;

    // Refuses at 256 setpoints and when theApp.CanAdd(10) is false. Sorted insertion (in front of
    // the first element with a higher channel, or the same channel and an on value >= the new
    // one), or appended at the end when `append` is true.
    bool AddSetPoint(const CSetPoint& setPoint, bool append = false);
    // The same with the size limit of `project`, for a list of one of its programs.
    bool AddSetPoint(const CSetPoint& setPoint, bool append, const CProject& project);
    // Appends without the limits: for the clipboard, which only holds what a program held.
    void Append(const CSetPoint& setPoint);
    // Replaces element `index` by the values, moving it to its sorted place. When the insertion is
    // refused the old setpoint stays where it was.
    bool ModifySetPoint(const CSetPoint& setPoint, int index);
    bool RemoveAt(int index);
    void RemoveAll();
    // Index of the element last read, inserted or appended.
    int GetLastIndex() const { return m_nLastIndex; }

    // Queries by channel (1 .. 32).
    bool HasSetPointOn(uint32_t channel) const;
    int CountOn(uint32_t channel) const;
    bool HasMultipleOn(uint32_t channel) const;
    // Every off value on the channel within 0 .. S - 1, S = theApp.GetSelectedProgramScaleFactor();
    // on failure leaves the "Off angle" range text.
    bool OffValuesFit(uint32_t channel) const;
    // The same against a scale factor of the caller's (the program's own).
    bool OffValuesFit(uint32_t channel, uint32_t scaleFactor) const;
    bool Exists(const CSetPoint& setPoint) const;

    const std::vector<CSetPoint>& Items() const { return m_items; }

    // Project file form: 16-bit count, then the records (width from theApp.m_sysAttr).
    ByteString EncodeFile() const;
    // Clears the list, then reads the count and appends each record (append form of AddSetPoint).
    bool ReadFile(CByteReader& in);

    // The program list and the program that hold this list (set by that list); the list is told
    // of every change.
    void AttachToList(CProgramList* owner, const CProgram* program)
    {
        m_pOwnerList = owner;
        m_pOwnerProgram = program;
    }

private:
    // The owner's size cache only; the caller tells of the rows itself.
    void Changed();
    void Notify(ERowChange change, int first, int last);
    // The list's own limits (text in m_strLastError).
    bool CanInsert(const CProject& project) const;
    // Index at which the setpoint now stands.
    int Insert(const CSetPoint& setPoint, bool append);

    std::vector<CSetPoint> m_items;
    mutable int m_nLastIndex = -1;
    CProgramList* m_pOwnerList = nullptr;
    const CProgram* m_pOwnerProgram = nullptr;
};
