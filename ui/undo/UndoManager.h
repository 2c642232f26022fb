#pragma once
// Undo and redo of every change to the project, whoever made it. After each user action that
// changed the project (told by the project's change observer, or asked for by a command) the
// whole project is kept as a value; undo puts an earlier copy back exactly, including what the
// project file does not hold. A gesture (a chart drag, a held arrow key) makes one step however
// many changes it brings. New, Open, a read from the device and an import start a new history
// (theApp.StartNewHistory).

#include "Project.h"
#include "ProjectObserver.h"

#include <QObject>

#include <deque>
#include <functional>
#include <optional>
#include <string>

class CUndoManager : public QObject, public IProjectObserver
{
    Q_OBJECT

public:
    // Steps kept back; each is at most one project.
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

    // Names the step that the action now running makes ("Delete Program 3"); the next
    // checkpoint takes it, whether it records a step or finds nothing changed.
    void SetStepName(const std::string& name) { m_strPendingName = name; }
    // Names of the step Undo and Redo would take back or make again; empty when there is none or
    // it was not named.
    std::string UndoName() const;
    std::string RedoName() const;

public slots:
    void Undo();
    void Redo();
    // Takes a step now when the project differs from the last state kept.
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
    void OnNewHistory() override { Reset(); }

private:
    struct SState
    {
        CProject project;
        // The action that led here from the state before.
        std::string name;
        // Where the user was when a gesture left this state; other changes keep the selection
        // of the moment of the undo.
        bool haveSelection = false;
        SSelection selection;
    };

    static SState Snapshot();
    void Restore(const SState& state, const SSelection& selection);
    // The project as the last save (or opening) left it, when this history holds it.
    bool IsSaved(const CProject& project) const { return m_saved && *m_saved == project; }
    SSelection CurrentSelection() const;

    std::deque<SState> m_undo;
    std::deque<SState> m_redo;
    SState m_current;
    std::optional<CProject> m_saved;
    std::string m_strPendingName;
    ReadSelection m_readSelection;
    RestoreSelection m_restoreSelection;
    int m_nGesture = 0;
    bool m_bScheduled = false;
    bool m_bRestoring = false;
};
