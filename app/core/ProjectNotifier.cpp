/*
 * Fans project changes out to the registered observers, at once outside a batch and condensed when
 * the outermost batch ends. The row handlers test InBatch first and either record the change or
 * pass it to Tell. Deliver takes the record, clears it and replays it as one program reset, or as
 * changed rows, inserted rows and setpoint resets, followed by the modified flag and the
 * selection. An index of -1 marks an empty range in the record. CProjectBatch opens and closes a
 * batch through the application for the length of a scope.
 */
#include "ProjectNotifier.h"

#include "ZORVEApp.h"

#include <algorithm>

void CProjectNotifier::Add(IProjectObserver* observer)
{
    // A null or already registered observer is ignored, so nobody is told twice of one change.
    if (observer != nullptr &&
        std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
    {
        m_observers.push_back(observer);
    }
}

void CProjectNotifier::Remove(IProjectObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer),
                      m_observers.end());
}

template <typename Call> void CProjectNotifier::Tell(Call call)
{
    // An observer may unregister itself (or another) while it is being told.
    const std::vector<IProjectObserver*> observers = m_observers;
    // An observer added during the round is not in the copy and hears from the next call on.
    for (IProjectObserver* observer : observers)
    {
        // Looked up again in the live list, since an observer removed during the round may already
        // be destroyed.
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        {
            call(*observer);
        }
    }
}

void CProjectNotifier::EndBatch()
{
    // An EndBatch without an open batch does nothing, so the depth cannot fall below zero.
    if (m_nBatchDepth == 0)
    {
        return;
    }
    if (--m_nBatchDepth == 0)
    {
        Deliver();
    }
}

void CProjectNotifier::Deliver()
{
    // The row record is moved to locals and cleared before anyone is told, so an observer that
    // opens a batch of its own meanwhile starts from an empty one.
    const bool reset = m_bProgramsReset;
    const int insertedFirst = m_nInsertedFirst;
    const int insertedLast = m_nInsertedLast;
    int changedFirst = m_nChangedFirst;
    int changedLast = m_nChangedLast;
    std::vector<int> setPointPrograms;
    setPointPrograms.swap(m_setPointPrograms);
    m_bProgramsReset = false;
    m_nInsertedFirst = m_nInsertedLast = m_nChangedFirst = m_nChangedLast = -1;

    if (reset)
    {
        Tell([](IProjectObserver& o) { o.OnProgramsReset(); });
    }
    else
    {
        // Appended rows are read whole when they are inserted; only older rows need a change.
        if (insertedFirst >= 0 && changedLast >= insertedFirst)
        {
            // With rows 5 to 7 appended and rows 3 to 6 changed, this leaves 3 to 4 to report;
            // with only 5 to 6 changed the range becomes empty and the test below drops it.
            changedLast = insertedFirst - 1;
        }
        if (changedFirst >= 0 && changedFirst <= changedLast)
        {
            Tell([&](IProjectObserver& o) { o.OnProgramsChanged(changedFirst, changedLast); });
        }
        if (insertedFirst >= 0)
        {
            Tell([&](IProjectObserver& o) { o.OnProgramsInserted(insertedFirst, insertedLast); });
        }
        std::sort(setPointPrograms.begin(), setPointPrograms.end());
        for (int program : setPointPrograms)
        {
            if (insertedFirst < 0 || program < insertedFirst)
            {
                Tell([&](IProjectObserver& o) { o.OnSetPointsReset(program); });
            }
        }
    }
    if (m_bModifiedPending)
    {
        // SyncModified compares with the value last told, so a flag that went on and off again
        // within the batch causes no call.
        m_bModifiedPending = false;
        SyncModified(m_bModified);
    }
    if (m_bSelectionPending)
    {
        m_bSelectionPending = false;
        const int index = m_nSelection;
        Tell([&](IProjectObserver& o) { o.OnSelectedProgramChanged(index); });
    }
}

void CProjectNotifier::SyncModified(bool modified)
{
    if (InBatch())
    {
        m_bModifiedPending = true;
        m_bModified = modified;
        return;
    }
    if (modified == m_bModifiedTold)
    {
        return;
    }
    m_bModifiedTold = modified;
    Tell([&](IProjectObserver& o) { o.OnModifiedChanged(modified); });
}

void CProjectNotifier::OnProgramsReset()
{
    if (InBatch())
    {
        m_bProgramsReset = true;
        return;
    }
    Tell([](IProjectObserver& o) { o.OnProgramsReset(); });
}

void CProjectNotifier::OnProgramsInserted(int first, int last)
{
    if (InBatch())
    {
        if (m_nInsertedFirst < 0)
        {
            m_nInsertedFirst = first;
            m_nInsertedLast = last;
        }
        else if (first == m_nInsertedLast + 1)
        {
            m_nInsertedLast = last;
        }
        else
        {
            // Rows that are not one run at the end cannot be told as one insertion.
            m_bProgramsReset = true;
        }
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnProgramsInserted(first, last); });
}

void CProjectNotifier::OnProgramsChanged(int first, int last)
{
    if (InBatch())
    {
        // The range grows to span all changes, the rows between them included: rows 2 and 7 become
        // 2 to 7.
        m_nChangedFirst = m_nChangedFirst < 0 ? first : std::min(m_nChangedFirst, first);
        m_nChangedLast = std::max(m_nChangedLast, last);
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnProgramsChanged(first, last); });
}

void CProjectNotifier::OnProgramsRemoved(int first, int last)
{
    if (InBatch())
    {
        // Collected indexes no longer name the same programs.
        m_bProgramsReset = true;
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnProgramsRemoved(first, last); });
}

void CProjectNotifier::CollectSetPoints(int program)
{
    if (std::find(m_setPointPrograms.begin(), m_setPointPrograms.end(), program) ==
        m_setPointPrograms.end())
    {
        m_setPointPrograms.push_back(program);
    }
}

void CProjectNotifier::OnSetPointsReset(int program)
{
    if (InBatch())
    {
        CollectSetPoints(program);
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnSetPointsReset(program); });
}

void CProjectNotifier::OnSetPointsInserted(int program, int first, int last)
{
    if (InBatch())
    {
        CollectSetPoints(program);
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnSetPointsInserted(program, first, last); });
}

void CProjectNotifier::OnSetPointsChanged(int program, int first, int last)
{
    if (InBatch())
    {
        CollectSetPoints(program);
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnSetPointsChanged(program, first, last); });
}

void CProjectNotifier::OnSetPointsRemoved(int program, int first, int last)
{
    if (InBatch())
    {
        CollectSetPoints(program);
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnSetPointsRemoved(program, first, last); });
}

void CProjectNotifier::OnSelectedProgramChanged(int index)
{
    if (InBatch())
    {
        // The last index of the batch wins, and it is told even if it equals the one before.
        m_bSelectionPending = true;
        m_nSelection = index;
        return;
    }
    Tell([&](IProjectObserver& o) { o.OnSelectedProgramChanged(index); });
}

void CProjectNotifier::StartNewHistory()
{
    // Inside a batch this reaches the observers before the collected changes do.
    Tell([](IProjectObserver& o) { o.OnNewHistory(); });
}

CProjectBatch::CProjectBatch(CZORVEApp& app) : m_app(app)
{
    m_app.BeginBatch();
}

CProjectBatch::~CProjectBatch()
{
    // Runs on early returns from the scope too, so a begun batch does not stay open.
    m_app.EndBatch();
}
