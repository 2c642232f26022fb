#pragma once
// The Edit menu's Undo and Redo (Ctrl+Z, Ctrl+Shift+Z) and their toolbar buttons over one
// CUndoManager, enabled only when there is something to undo or redo and no editor is open.
// It also ties the manager to the panes: their selection comes back with an undo, the chart's
// gestures make single steps, and every menu command is looked at for changes.

#include <QObject>

class CDlgProgramOwner;
class CEditListCommands;
class CUndoManager;
class CViewProgram;
class CViewSetPoint;
class CViewSetPointImage;
class QAction;
class QMainWindow;
class QToolBar;

class CUndoMenu : public QObject
{
    Q_OBJECT

public:
    // Any of the panes, the toolbar and the owner may be null.
    CUndoMenu(QMainWindow* window, QToolBar* toolbar, CViewProgram* programs,
              CViewSetPoint* setPoints, CViewSetPointImage* chart, CDlgProgramOwner* owner);
    ~CUndoMenu() override;

    CUndoManager* Manager() const { return m_pManager; }
    QAction* UndoAction() const { return m_pUndo; }
    QAction* RedoAction() const { return m_pRedo; }
    CEditListCommands* EditCommands() const { return m_pEdits; }

public slots:
    // While an editor is open its working copy would not follow an undo: both wait.
    void SetLocked(bool locked);
    void UpdateActions();

private:
    CUndoManager* m_pManager = nullptr;
    QAction* m_pUndo = nullptr;
    QAction* m_pRedo = nullptr;
    CEditListCommands* m_pEdits = nullptr;
    bool m_bLocked = false;
};
