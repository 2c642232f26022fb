#pragma once
// The programs of the project (and the program clipboard), in the order they were added.

#include "BlockSink.h"
#include "ByteBuffer.h"
#include "Program.h"
#include "ProjectObserver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CProject;
class CSystemAttributes;

class CProgramList
{
public:
    CProgramList() = default;
    virtual ~CProgramList() = default;
    // Deep copies.
    CProgramList(const CProgramList& other);
    CProgramList& operator=(const CProgramList& other);
    // The same programs (by value) in the same order.
    bool operator==(const CProgramList& other) const;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }
    // The stored program, or null; indexes are taken modulo 65536.
    CProgram* GetAt(int index);
    const CProgram* GetAt(int index) const;
    // The stored program, or null, without making it the last index (for views that paint rows).
    const CProgram* PeekAt(int index) const
    {
        return index >= 0 && index < GetCount() ? m_items[static_cast<size_t>(index)].get()
                                                : nullptr;
    }
    // A copy; a default program for a bad index.
    CProgram GetCopy(int index) const;
    int FindIndex(uint32_t number) const;
    int FindIndex(const CProgram& program) const { return FindIndex(program.GetNumber()); }
    bool Exists(uint32_t number) const { return FindIndex(number) >= 0; }
    bool RemoveAt(int index);
    void RemoveAll();
    int GetLastIndex() const { return m_nLastIndex; }

    // In list order: a program with the same number gives "Program number already defined",
    // else one with the same name "Program name already defined".
    bool IsDefined(uint32_t number, const std::string& name) const;
    // IsDefined, the count limit and the project size limit, then appends a copy.
    bool AddProgram(const CProgram& program);
    // The same with the size limit and the setpoint width of `project`, whose list this is.
    bool AddProgram(const CProgram& program, const CProject& project);
    // Appends a copy without any check: for the clipboard, whose programs come from the project
    // and do not add to its size.
    void AppendCopy(const CProgram& program);
    // Replaces the stored program with the same number (no name or size checks).
    bool ModifyProgram(const CProgram& program);

    bool AnyOutsideScale(uint32_t value) const;
    bool SetScaleFactorAll(uint32_t value);
    bool HasMultipleSetPointsOn(uint32_t channel) const;
    bool HasSpeedSwitchOn(uint32_t channel) const;

    // Sum of the device-image sizes of all programs.
    uint32_t GetImageSizeTotal() const;
    // With the setpoint width of `attr` instead of the open project's.
    uint32_t GetImageSizeTotal(const CSystemAttributes& attr) const;

    // Sends every program; before each one `statusText` (when given) receives
    // "Sending program %d / %d". A refused program leaves "Error while sending program %d".
    bool SendAll(IBlockSink& sink,
                 const std::function<void(const std::string&)>& statusText = nullptr);

    // Project file section 3: 16-bit count, then the records; returns the byte count.
    uint32_t WriteFile(CByteWriter& out) const;
    // Clears the list, reads the count and every record, adding each with AddProgram. When
    // `skipped` is given it receives one line per record that was read but left out (and why).
    bool ReadFile(CByteReader& in, std::vector<std::string>* skipped = nullptr);

    // Called by the stored programs and their setpoint lists whenever they change.
    void OnProgramChanged() { m_bCacheValid = false; }

    // The project's list tells this observer of every change of its rows and of its programs'
    // setpoint lists; other lists (the clipboard, copies) have none.
    void SetObserver(IProjectObserver* observer) { m_pObserver = observer; }
    // Index of this stored program, or -1.
    int IndexOf(const CProgram* program) const;
    // From a stored program: one of its shown fields changed.
    void OnProgramChanged(const CProgram* program);
    // From the setpoint list of a stored program (rows first .. last, as the observer takes them).
    void OnSetPointsChanged(const CProgram* program, ERowChange change, int first, int last);

private:
    // Loading adds thousands of programs, each checked for uniqueness and against the project
    // size; the cache keeps both checks from walking the whole list every time. It is rebuilt
    // after any change of a stored program and extended by AddProgram.
    void EnsureCache() const;
    void CacheProgram(const CProgram& program, int index) const;

    std::vector<std::unique_ptr<CProgram>> m_items;
    IProjectObserver* m_pObserver = nullptr;
    mutable size_t m_nIndexHint = 0;
    mutable int m_nLastIndex = -1;
    mutable bool m_bCacheValid = false;
    mutable uint64_t m_nBaseSizeTotal = 0; // sum of the image sizes without setpoints
    mutable uint64_t m_nSetPointTotal = 0; // sum of the setpoint counts
    mutable std::unordered_map<uint32_t, int> m_firstWithNumber;
    mutable std::unordered_map<std::string, int> m_firstWithName;
};
