/*
 * Keeps programs in insertion order as owned heap copies and answers lookups, uniqueness checks
 * and size totals for them. Adding, assigning or modifying stores a copy, and the copy reports its
 * later edits back through the list it was attached to. Those reports drop a lazily built cache of
 * totals and first indexes, then go on to the observer as row numbers. The cache is shared by the
 * uniqueness check, the size total and the add path, so code that alters the stored programs must
 * either invalidate it or update it exactly. Sending checks every program first, then transmits
 * them in list order.
 */
#include "ProgramList.h"

#include "AppStrings.h"
#include "Limits.h"
#include "Project.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <algorithm>

namespace
{
// Program indexes are 16 bits wide.
size_t WrapIndex(int index)
{
    // Negative indexes wrap instead of failing at once: -1 becomes 65535 and 65536 becomes 0. The
    // callers' range check against the list size therefore has to come after this conversion.
    return static_cast<uint16_t>(index);
}

// What the cache counts of a program apart from its setpoints.
uint64_t CachedBaseSize(const CProgram& program)
{
    // The 10 is the part of the image size that depends on neither the header nor the setpoints. A
    // header of 30 bytes gives 40 here; setpoints are counted apart because their width depends on
    // the system attributes.
    return program.GetHeaderSize() + 10;
}
} // namespace

// Assignment works on a new object because the member initialisers have already run: the observer
// is null, so nobody is notified.
CProgramList::CProgramList(const CProgramList& other)
{
    *this = other;
}

// The observer pointer is not taken from the other list; the target keeps its own and tells it
// that all rows were reset. Assigning a list to itself does nothing and sends no notification.
CProgramList& CProgramList::operator=(const CProgramList& other)
{
    if (this != &other)
    {
        // The copies are completed in a local vector first, so an exception while copying leaves
        // the present programs in place.
        std::vector<std::unique_ptr<CProgram>> copy;
        copy.reserve(other.m_items.size());
        for (const auto& program : other.m_items)
        {
            copy.push_back(std::make_unique<CProgram>(*program));
            // Copying a program leaves out its owner, so each copy must be attached here or its
            // edits would never reach this list's cache and observer.
            copy.back()->AttachToList(this);
        }
        m_items = std::move(copy);
        m_nLastIndex = -1;
        m_bCacheValid = false;
        if (m_pObserver != nullptr)
        {
            m_pObserver->OnProgramsReset();
        }
    }
    return *this;
}

bool CProgramList::operator==(const CProgramList& other) const
{
    // The four-iterator form also compares lengths, so a list that is a mere prefix of the other
    // is unequal. Programs are compared by value, not by address.
    return std::equal(m_items.begin(), m_items.end(), other.m_items.begin(), other.m_items.end(),
                      [](const auto& a, const auto& b) { return *a == *b; });
}

int CProgramList::IndexOf(const CProgram* program) const
{
    // Edits that walk the list (a new scale factor for all) ask for one program after the other.
    for (size_t hint : {m_nIndexHint, m_nIndexHint + 1})
    {
        // The pointer comparison proves the hint before it is used, so a hint left over from
        // before a removal costs a full search at worst and can't give a wrong index.
        if (hint < m_items.size() && m_items[hint].get() == program)
        {
            m_nIndexHint = hint;
            return static_cast<int>(hint);
        }
    }
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i].get() == program)
        {
            m_nIndexHint = i;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CProgramList::OnProgramChanged(const CProgram* program)
{
    // Must come before the early return: the cache goes stale whether or not an observer is set.
    m_bCacheValid = false;
    if (m_pObserver == nullptr)
    {
        return;
    }
    const int index = IndexOf(program);
    if (index >= 0)
    {
        m_pObserver->OnProgramsChanged(index, index);
    }
}

void CProgramList::OnSetPointsChanged(const CProgram* program, ERowChange change, int first,
                                      int last)
{
    m_bCacheValid = false;
    if (m_pObserver == nullptr)
    {
        return;
    }
    const int index = IndexOf(program);
    if (index < 0)
    {
        return;
    }
    switch (change)
    {
    case ERowChange::Reset:
        // A reset concerns the whole setpoint list, so first and last are ignored in this case.
        m_pObserver->OnSetPointsReset(index);
        break;
    case ERowChange::Inserted:
        m_pObserver->OnSetPointsInserted(index, first, last);
        break;
    case ERowChange::Changed:
        m_pObserver->OnSetPointsChanged(index, first, last);
        break;
    case ERowChange::Removed:
        m_pObserver->OnSetPointsRemoved(index, first, last);
        break;
    }
}

CProgram* CProgramList::GetAt(int index)
{
    const size_t at = WrapIndex(index);
    if (at >= m_items.size())
    {
        return nullptr;
    }
    // Only a successful lookup moves the last index; a bad index leaves the earlier one in place.
    m_nLastIndex = static_cast<int>(at);
    return m_items[at].get();
}

const CProgram* CProgramList::GetAt(int index) const
{
    const size_t at = WrapIndex(index);
    if (at >= m_items.size())
    {
        return nullptr;
    }
    m_nLastIndex = static_cast<int>(at);
    return m_items[at].get();
}

CProgram CProgramList::GetCopy(int index) const
{
    // Goes through GetAt, so the index wraps and a hit becomes the last index here too.
    const CProgram* program = GetAt(index);
    return program != nullptr ? *program : CProgram();
}

int CProgramList::FindIndex(uint32_t number) const
{
    // While valid, the cache holds the first index of every number.
    if (m_bCacheValid)
    {
        const auto found = m_firstWithNumber.find(number);
        return found == m_firstWithNumber.end() ? -1 : found->second;
    }
    // Without a valid cache the list is walked rather than the cache built; the lowest matching
    // index wins, the same answer the cache gives.
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        if (m_items[i]->GetNumber() == number)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool CProgramList::RemoveAt(int index)
{
    const size_t at = WrapIndex(index);
    if (at >= m_items.size())
    {
        return false;
    }
    // Destroys the program, so pointers to it from GetAt become invalid. Pointers to the others
    // stay good, since just their owning pointers move, but their indexes drop by one, which is
    // why the cached indexes can't be kept.
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(at));
    m_bCacheValid = false;
    if (m_pObserver != nullptr)
    {
        m_pObserver->OnProgramsRemoved(static_cast<int>(at), static_cast<int>(at));
    }
    return true;
}

void CProgramList::RemoveAll()
{
    m_items.clear();
    m_bCacheValid = false;
    if (m_pObserver != nullptr)
    {
        m_pObserver->OnProgramsReset();
    }
}

// Must be called once per program in ascending index order: try_emplace keeps an existing entry,
// so the first program with a number or name stays the recorded one when duplicates exist.
void CProgramList::CacheProgram(const CProgram& program, int index) const
{
    m_nBaseSizeTotal += CachedBaseSize(program);
    m_nSetPointTotal += static_cast<uint64_t>(program.GetSetPoints().GetCount());
    m_firstWithNumber.try_emplace(program.GetNumber(), index);
    m_firstWithName.try_emplace(program.GetName(), index);
}

void CProgramList::EnsureCache() const
{
    if (m_bCacheValid)
    {
        return;
    }
    m_nBaseSizeTotal = 0;
    m_nSetPointTotal = 0;
    m_firstWithNumber.clear();
    m_firstWithName.clear();
    for (size_t i = 0; i < m_items.size(); ++i)
    {
        CacheProgram(*m_items[i], static_cast<int>(i));
    }
    m_bCacheValid = true;
}

bool CProgramList::IsDefined(uint32_t number, const std::string& name) const
{
    // The same answer as walking the list: the first program that matches by number or by name
    // decides, and the number is looked at first.
    EnsureCache();
    const auto byNumber = m_firstWithNumber.find(number);
    const auto byName = m_firstWithName.find(name);
    const int numberAt = byNumber == m_firstWithNumber.end() ? -1 : byNumber->second;
    const int nameAt = byName == m_firstWithName.end() ? -1 : byName->second;
    // With the number found at index 5 and the name at index 2, the name is reported. Equal
    // indexes mean one program matches both, and then the number is reported.
    if (numberAt >= 0 && (nameAt < 0 || numberAt <= nameAt))
    {
        theApp.m_strLastError = AppText::NumberDefined;
        return true;
    }
    if (nameAt >= 0)
    {
        theApp.m_strLastError = AppText::NameDefined;
        return true;
    }
    return false;
}

bool CProgramList::AddProgram(const CProgram& program)
{
    return AddProgram(program, theApp.m_project);
}

bool CProgramList::AddProgram(const CProgram& program, const CProject& project)
{
    if (IsDefined(program.GetNumber(), program.GetName()))
    {
        return false;
    }
    if (m_items.size() >= MAX_PROGRAMS)
    {
        theApp.m_strLastError = AppText::UnableToAddProgram;
        return false;
    }
    if (!project.CanAdd(program.GetImageSize(project.m_sysAttr)))
    {
        theApp.m_strLastError = AppText::ProjectSizeLimit;
        return false;
    }
    // The cache has to be valid before the append. If it were rebuilt afterwards it would already
    // include the new program, and CacheProgram would count it a second time.
    EnsureCache();
    m_items.push_back(std::make_unique<CProgram>(program));
    m_items.back()->AttachToList(this);
    m_nLastIndex = GetCount() - 1;
    CacheProgram(*m_items.back(), m_nLastIndex);
    if (m_pObserver != nullptr)
    {
        m_pObserver->OnProgramsInserted(m_nLastIndex, m_nLastIndex);
    }
    return true;
}

// Duplicate numbers and names can enter the list this way; lookups then find the first of them.
void CProgramList::AppendCopy(const CProgram& program)
{
    m_items.push_back(std::make_unique<CProgram>(program));
    m_items.back()->AttachToList(this);
    m_nLastIndex = GetCount() - 1;
    m_bCacheValid = false;
    if (m_pObserver != nullptr)
    {
        m_pObserver->OnProgramsInserted(m_nLastIndex, m_nLastIndex);
    }
}

bool CProgramList::ModifyProgram(const CProgram& program)
{
    const int index = FindIndex(program.GetNumber());
    if (index < 0)
    {
        theApp.m_strLastError = AppText::NumberNotFound;
        return false;
    }
    CProgram* stored = m_items[static_cast<size_t>(index)].get();
    if (stored == nullptr)
    {
        theApp.m_strLastError = AppText::UnableToModifyProgram;
        return false;
    }
    // An import replaces thousands of programs one after the other; rebuilding the cache after
    // each would make it quadratic. With the number and the name kept only the totals move.
    const bool keepCache = m_bCacheValid && stored->GetName() == program.GetName();
    const uint64_t oldBase = CachedBaseSize(*stored);
    const uint64_t oldSetPoints = static_cast<uint64_t>(stored->GetSetPoints().GetCount());
    *stored = program;
    if (keepCache)
    {
        // Takes the old share out and puts the new one in: a total of 200 with a base going from
        // 40 to 44 becomes 204. The old values had to be saved above, since the assignment
        // overwrites them.
        m_nBaseSizeTotal = m_nBaseSizeTotal - oldBase + CachedBaseSize(*stored);
        m_nSetPointTotal = m_nSetPointTotal - oldSetPoints +
                           static_cast<uint64_t>(stored->GetSetPoints().GetCount());
        m_bCacheValid = true;
    }
    m_nLastIndex = index;
    return true;
}

bool CProgramList::AnyOutsideScale(uint32_t value) const
{
    for (const auto& program : m_items)
    {
        if (!program->IsScaleFactorValid(value))
        {
            return true;
        }
    }
    return false;
}

bool CProgramList::SetScaleFactorAll(uint32_t value)
{
    // Asking every program beforehand means a value that one of them refuses changes none of them.
    if (AnyOutsideScale(value))
    {
        return false;
    }
    // Lives until the function returns, so it spans the whole run of edits, including the early
    // return.
    CProjectBatch batch(theApp);
    for (const auto& program : m_items)
    {
        if (!program->SetScaleFactor(value))
        {
            return false;
        }
    }
    return true;
}

bool CProgramList::HasMultipleSetPointsOn(uint32_t channel) const
{
    for (const auto& program : m_items)
    {
        if (program->GetSetPoints().HasMultipleOn(channel))
        {
            return true;
        }
    }
    return false;
}

bool CProgramList::HasSpeedSwitchOn(uint32_t channel) const
{
    for (const auto& program : m_items)
    {
        if (program->GetChannelDwellType(channel) == DwellSpeedSwitch)
        {
            return true;
        }
    }
    return false;
}

uint32_t CProgramList::GetImageSizeTotal() const
{
    return GetImageSizeTotal(theApp.m_sysAttr);
}

uint32_t CProgramList::GetImageSizeTotal(const CSystemAttributes& attr) const
{
    EnsureCache();
    // Two programs with bases 40 and 50 and with 5 and 3 setpoints give 90 + 8 x 6 = 138, or 90 +
    // 8 x 10 = 170 with wide entries. Keeping setpoints as a count lets one cache serve both
    // widths.
    return static_cast<uint32_t>(m_nBaseSizeTotal +
                                 m_nSetPointTotal * attr.GetSetPointEntrySize());
}

// An empty list succeeds without touching the sink. A failure during the transfer stops at that
// program; those before it have already been sent.
bool CProgramList::SendAll(IBlockSink& sink,
                           const std::function<void(const std::string&)>& statusText)
{
    // A program that cannot become an image stops the transfer before anything is sent, so the
    // device is not left with half a project for a reason known in advance.
    for (const auto& program : m_items)
    {
        if (!program->CanBuildImage())
        {
            return false;
        }
    }
    const int count = GetCount();
    for (int i = 0; i < count; ++i)
    {
        CProgram& program = *m_items[static_cast<size_t>(i)];
        if (statusText)
        {
            statusText(StrFormat(AppText::SendingProgram, i + 1, count));
        }
        if (!program.SendImage(sink))
        {
            // Replaces whatever reason was stored during the send with a message naming the
            // program by its number, not its position.
            theApp.m_strLastError =
                StrFormat(AppText::ErrorSendingProgram, static_cast<int>(program.GetNumber()));
            return false;
        }
    }
    return true;
}
