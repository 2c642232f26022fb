#include "UndoManager.h"

#include "ZORVEApp.h"
#include "file/ProjectFile.h"

#include <QTimer>

CUndoManager::SState CUndoManager::Snapshot(ByteString bytes)
{
    SState state;
    state.bytes = std::move(bytes);
    return state;
}

CUndoManager::CUndoManager(QObject* parent) : QObject(parent)
{
    m_current.bytes = CProjectFile::Encode();
    m_saved = theApp.m_bModified != 0 ? ByteString() : m_current.bytes;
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

void CUndoManager::Reset()
{
    m_undo.clear();
    m_redo.clear();
    m_current = Snapshot(CProjectFile::Encode());
    m_saved = theApp.m_bModified != 0 ? ByteString() : m_current.bytes;
    emit stateChanged();
}

CUndoManager::SSelection CUndoManager::CurrentSelection() const
{
    return m_readSelection ? m_readSelection() : SSelection();
}

void CUndoManager::Schedule()
{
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
    ByteString now = CProjectFile::Encode();
    const bool modified = theApp.m_bModified != 0;
    if (now == m_current.bytes)
    {
        if (!modified)
        {
            m_saved = now; // saved just now
        }
        return;
    }
    if (!modified)
    {
        // Opened or new: undo does not lead back into another document.
        m_undo.clear();
        m_redo.clear();
        m_current = Snapshot(std::move(now));
        m_saved = m_current.bytes;
        emit stateChanged();
        return;
    }
    m_undo.push_back(std::move(m_current));
    if (m_undo.size() > kMaxSteps)
    {
        m_undo.pop_front();
    }
    m_current = Snapshot(std::move(now));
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
    if (m_nGesture == 0)
    {
        return;
    }
    if (--m_nGesture == 0)
    {
        Checkpoint();
        emit stateChanged();
    }
}

void CUndoManager::Undo()
{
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
    // What the project file does not hold stays as it is: the clipboards and where the
    // document lives.
    const CProgramList clipPrograms = theApp.m_clipPrograms;
    const CSetPointList clipSetPoints = theApp.m_clipSetPoints;
    const std::string path = theApp.m_strProjectPath;
    const std::string folder = theApp.m_strProjectFolder;
    IProgressObserver* progress = &theApp.GetProgress();
    theApp.SetProgressObserver(nullptr); // no busy window for a read from memory
    {
        CProjectBatch batch(theApp);
        theApp.ResetProject();
        CProjectFile file;
        file.Read(state.bytes, path);
        theApp.m_clipPrograms = clipPrograms;
        theApp.m_clipSetPoints = clipSetPoints;
        theApp.m_strProjectPath = path;
        theApp.m_strProjectFolder = folder;
        theApp.SetModified(state.bytes != m_saved);
    }
    theApp.SetProgressObserver(progress);
    theApp.UpdateProjectSizeStatus();
    if (m_restoreSelection)
    {
        m_restoreSelection(selection);
    }
    m_bRestoring = false;
}
