#pragma once
// Undo and redo of every change to the project, whoever made it. After each user action that
// changed the project (told by the project's change observer, or asked for by a command) the
// whole project is kept as its file bytes; undo reads an earlier copy back. A gesture (a chart
// drag, a held arrow key) makes one step however many changes it brings.

#include "ByteBuffer.h"
#include "ProjectObserver.h"

#include <QObject>

#include <deque>
#include <functional>

class CUndoManager : public QObject, public IProjectObserver
{
    Q_OBJECT

public:
    // Steps kept back; each is at most one project file.
    static constexpr size_t kMaxSteps = 200;

    // Which program and setpoint rows are selected, and how to select them again.
    struct SSelection
    {
        int program = -1;
        int setPoint = -1;
    };
    using ReadSelection = std::function<SSelection()>;
    using RestoreSelection = std::function<void(const SSelection&)>;

    // Registers with theApp as an observer; the project as it is now is the first state.
    explicit CUndoManager(QObject* parent = nullptr);
    ~CUndoManager() override;

    void SetSelectionHooks(ReadSelection read, RestoreSelection restore);

    bool CanUndo() const;
    bool CanRedo() const;
    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }

    // Forgets every step; the project as it is now is the first state.
    void Reset();

public slots:
    void Undo();
    void Redo();
    // Takes a step now when the project differs from the last state kept. A project that differs
    // while it is not modified was opened or made new: the history starts again from it.
    void Checkpoint();
    // A checkpoint at the next turn of the event loop, after the action now running.
    void Schedule();
    void BeginGesture();
    void EndGesture();

signals:
    void stateChanged();

public:
    // IProjectObserver.
    void OnProgramsReset() override { Schedule(); }
    void OnProgramsInserted(int, int) override { Schedule(); }
    void OnProgramsChanged(int, int) override { Schedule(); }
    void OnProgramsRemoved(int, int) override { Schedule(); }
    void OnSetPointsReset(int) override { Schedule(); }
    void OnSetPointsInserted(int, int, int) override { Schedule(); }
    void OnSetPointsChanged(int, int, int) override { Schedule(); }
    void OnSetPointsRemoved(int, int, int) override { Schedule(); }
    void OnModifiedChanged(bool) override { Schedule(); }

private:
    struct SState
    {
        ByteString bytes;
        // Where the user was when a gesture left this state; other changes keep the selection
        // of the moment of the undo.
        bool haveSelection = false;
        SSelection selection;
    };

    static SState Snapshot(ByteString bytes);
    void Restore(const SState& state, const SSelection& selection);
    SSelection CurrentSelection() const;

    std::deque<SState> m_undo;
    std::deque<SState> m_redo;
    SState m_current;
    ByteString m_saved; // the bytes of the project as its file holds it
    ReadSelection m_readSelection;
    RestoreSelection m_restoreSelection;
    int m_nGesture = 0;
    bool m_bScheduled = false;
    bool m_bRestoring = false;
};
