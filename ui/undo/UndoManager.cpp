/*
 * Keeps the history as whole copies of the project: m_undo holds the earlier states, m_current the
 * present one and m_redo those undone. Observer notices pass through Schedule to Checkpoint, which
 * moves m_current to m_undo when theApp's project differs from it. Undo and Redo shift states
 * between the three and let Restore write the new m_current to theApp.
 */
#include "UndoManager.h"

#include "ZORVEApp.h"

#include <QTimer>

CUndoManager::SState CUndoManager::Snapshot()
{
    SState state;
    state.project = theApp.m_project;
    return state;
}

CUndoManager::CUndoManager(QObject* parent) : QObject(parent)
{
    m_current = Snapshot();
    // Without this the saved state stays unknown, and Restore marks whatever it puts back as
    // modified.
    if (theApp.m_bModified == 0)
    {
        m_saved = m_current.project;
    }
    theApp.AddObserver(this);
}

CUndoManager::~CUndoManager()
{
    theApp.RemoveObserver(this);
}

void CUndoManager::SetSelectionHooks(ReadSelection read, RestoreSelection restore)
{
    m_readSelection = std::move(read);
    m_restoreSelection = std::move(restore);
}

bool CUndoManager::CanUndo() const
{
    return m_nGesture == 0 && !m_undo.empty();
}

bool CUndoManager::CanRedo() const
{
    return m_nGesture == 0 && !m_redo.empty();
}

// A state carries the name of the action that led to it, so the step to undo is named by the
// present state and the step to redo by the next one. With A, B "x" and C "y", at B Undo names "x"
// and Redo "y".
std::string CUndoManager::UndoName() const
{
    return CanUndo() ? m_current.name : std::string();
}

std::string CUndoManager::RedoName() const
{
    return CanRedo() ? m_redo.back().name : std::string();
}

void CUndoManager::Reset()
{
    m_undo.clear();
    m_redo.clear();
    m_current = Snapshot();
    m_saved.reset();
    if (theApp.m_bModified == 0)
    {
        m_saved = m_current.project;
    }
    m_strPendingName.clear();
    emit stateChanged();
}

CUndoManager::SSelection CUndoManager::CurrentSelection() const
{
    return m_readSelection ? m_readSelection() : SSelection();
}

void CUndoManager::Schedule()
{
    // Several notices in one turn of the event loop share one timer and so make one step. Notices
    // caused by Restore are ignored.
    if (m_bRestoring || m_bScheduled)
    {
        return;
    }
    m_bScheduled = true;
    QTimer::singleShot(0, this, &CUndoManager::Checkpoint);
}

void CUndoManager::Checkpoint()
{
    m_bScheduled = false;
    if (m_bRestoring || m_nGesture > 0)
    {
        return;
    }
    std::string name;
    // Empties the pending name even when nothing changed, so it cannot stick to a later, unrelated
    // step.
    name.swap(m_strPendingName);
    if (theApp.m_project == m_current.project)
    {
        if (theApp.m_bModified == 0)
        {
            m_saved = m_current.project; // saved just now
        }
        return;
    }
    m_undo.push_back(std::move(m_current));
    // At 201 states the oldest is dropped, leaving 200.
    if (m_undo.size() > kMaxSteps)
    {
        m_undo.pop_front();
    }
    m_current = Snapshot();
    m_current.name = std::move(name);
    if (theApp.m_bModified == 0)
    {
        // A change that leaves the project unmodified is one its file already holds.
        m_saved = m_current.project;
    }
    // The undone states followed from a project that has now taken another course.
    m_redo.clear();
    emit stateChanged();
}

void CUndoManager::BeginGesture()
{
    if (m_nGesture++ == 0)
    {
        // What happened before the gesture is a step of its own.
        Checkpoint();
        m_current.haveSelection = true;
        m_current.selection = CurrentSelection();
        emit stateChanged();
    }
}

void CUndoManager::EndGesture()
{
    // An end without a beginning is ignored, so the count cannot go below zero.
    if (m_nGesture == 0)
    {
        return;
    }
    if (--m_nGesture == 0)
    {
        Checkpoint();
        // Sent even if nothing changed, because undo and redo are available again.
        emit stateChanged();
    }
}

void CUndoManager::Undo()
{
    // Changes still waiting for a scheduled checkpoint become a step first, so they are what is
    // undone.
    Checkpoint();
    if (!CanUndo())
    {
        return;
    }
    const SSelection here = CurrentSelection();
    m_redo.push_back(std::move(m_current));
    m_current = std::move(m_undo.back());
    m_undo.pop_back();
    Restore(m_current, m_current.haveSelection ? m_current.selection : here);
    emit stateChanged();
}

void CUndoManager::Redo()
{
    Checkpoint();
    if (!CanRedo())
    {
        return;
    }
    const SSelection here = CurrentSelection();
    m_undo.push_back(std::move(m_current));
    m_current = std::move(m_redo.back());
    m_redo.pop_back();
    Restore(m_current, here);
    emit stateChanged();
}

void CUndoManager::Restore(const SState& state, const SSelection& selection)
{
    m_bRestoring = true;
    // Only the project goes back: the clipboards and where the document lives stay as they are.
    {
        CProjectBatch batch(theApp);
        theApp.ReplaceProject(state.project);
        theApp.m_strLastError.clear();
        // Undoing back to the saved project clears the modified mark, and stepping away from it
        // sets the mark again.
        theApp.SetModified(!IsSaved(state.project));
    }
    theApp.UpdateProjectSizeStatus();
    if (m_restoreSelection)
    {
        m_restoreSelection(selection);
    }
    m_bRestoring = false;
}
