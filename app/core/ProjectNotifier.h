#pragma once
// Hands the project's change notifications to every registered observer. Inside a batch (a load,
// a paste, an import) it only collects them and tells the observers once at the end: one reset, or
// one range of appended programs plus one reset per program whose setpoints changed.

#include "ProjectObserver.h"

#include <vector>

class CProjectNotifier : public IProjectObserver
{
public:
    void Add(IProjectObserver* observer);
    void Remove(IProjectObserver* observer);
    bool HasObservers() const { return !m_observers.empty(); }

    // Batches nest; the outermost EndBatch delivers what was collected.
    void BeginBatch() { ++m_nBatchDepth; }
    void EndBatch();
    bool InBatch() const { return m_nBatchDepth > 0; }

    // Tells the observers when the flag differs from what they were last told.
    void SyncModified(bool modified);
    // Passed on at once, batch or not: the project is complete when this is called.
    void StartNewHistory();

    void OnProgramsReset() override;
    void OnProgramsInserted(int first, int last) override;
    void OnProgramsChanged(int first, int last) override;
    void OnProgramsRemoved(int first, int last) override;
    void OnSetPointsReset(int program) override;
    void OnSetPointsInserted(int program, int first, int last) override;
    void OnSetPointsChanged(int program, int first, int last) override;
    void OnSetPointsRemoved(int program, int first, int last) override;
    void OnModifiedChanged(bool modified) override { SyncModified(modified); }
    void OnSelectedProgramChanged(int index) override;

private:
    template <typename Call> void Tell(Call call);
    void CollectSetPoints(int program);
    void Deliver();

    std::vector<IProjectObserver*> m_observers;
    int m_nBatchDepth = 0;
    bool m_bModifiedTold = false;
    bool m_bModifiedPending = false;
    bool m_bModified = false;

    // What a batch collected.
    bool m_bProgramsReset = false;
    int m_nInsertedFirst = -1;
    int m_nInsertedLast = -1;
    int m_nChangedFirst = -1;
    int m_nChangedLast = -1;
    std::vector<int> m_setPointPrograms;
    bool m_bSelectionPending = false;
    int m_nSelection = -1;
};

class CZORVEApp;

// A batch for the length of a scope.
class CProjectBatch
{
public:
    explicit CProjectBatch(CZORVEApp& app);
    ~CProjectBatch();
    CProjectBatch(const CProjectBatch&) = delete;
    CProjectBatch& operator=(const CProjectBatch&) = delete;

private:
    CZORVEApp& m_app;
};
