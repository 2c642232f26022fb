/*
 * Runs the program and setpoint editors for the list panes and the chart. A request creates the
 * dialog on first use, marks its pane as being edited, locks the window's commands, and then
 * targets and shows the dialog; the dialog's closed signal leads back here to undo the marking and
 * the lock. Each open function turns the request down while the other editor is visible. The
 * dialogs are kept between uses, so whether an editor is open is judged by its visibility and not
 * by its pointer alone.
 */
#include "DlgProgramOwner.h"

#include "DlgProgram.h"
#include "DlgSetPoint.h"
#include "ListCtrlProgram.h"
#include "ListCtrlSetPoint.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "ZORVEApp.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

CDlgProgramOwner::CDlgProgramOwner(QMainWindow* window, CViewProgram* programs,
                                   CViewSetPoint* setPoints, CViewSetPointImage* chart)
    : QObject(window), m_pWindow(window), m_pPrograms(programs), m_pSetPoints(setPoints)
{
    connect(programs, &CViewProgram::addRequested, this, [this] { OpenProgramEditor(-1, true); });
    connect(programs, &CViewProgram::editRequested, this, [this](int row) { OpenProgramEditor(row, true); });
    connect(setPoints, &CViewSetPoint::addRequested, this, [this] { OpenSetPointEditor(-1, true); });
    connect(setPoints, &CViewSetPoint::editRequested, this,
            [this](int row) { OpenSetPointEditor(row, true); });
    if (chart != nullptr)
    {
        connect(chart, &CViewSetPointImage::editRequested, this,
                [this](int row) { OpenSetPointEditor(row, true); });
        // A drag or a nudge may have changed the edited setpoint without moving the selection.
        connect(chart, &CViewSetPointImage::gestureFinished, this,
                [this]
                {
                    if (IsSetPointEditorOpen() && m_pSetPoints->SelectedRow() >= 0)
                    {
                        m_pSetPoint->Retarget(m_pSetPoints->SelectedRow());
                    }
                });
    }
}

CDlgProgramOwner::~CDlgProgramOwner()
{
    // The dialogs are created with the window as parent, so the window may have deleted them
    // already. The QPointers are null in that case and delete does nothing.
    delete m_pProgram;
    delete m_pSetPoint;
}

bool CDlgProgramOwner::IsProgramEditorOpen() const
{
    return m_pProgram != nullptr && m_pProgram->isVisible();
}

bool CDlgProgramOwner::IsSetPointEditorOpen() const
{
    return m_pSetPoint != nullptr && m_pSetPoint->isVisible();
}

void CDlgProgramOwner::OpenProgramEditor(int row, bool openIfClosed)
{
    if (IsSetPointEditorOpen())
    {
        return;
    }
    if (IsProgramEditorOpen())
    {
        // Set before Retarget, because Retarget can close the editor at once and
        // ProgramEditorClosed reads this flag to decide whether to select the added program.
        m_bProgramAddMode = row < 0;
        m_pProgram->Retarget(row);
        return;
    }
    // A mere change of selection comes with openIfClosed false: it moves an open editor but never
    // brings up a closed one.
    if (!openIfClosed)
    {
        return;
    }
    if (m_pProgram == nullptr)
    {
        m_pProgram = new CDlgProgram(m_pWindow);
        connect(m_pProgram, &CDlgProgram::closed, this, &CDlgProgramOwner::ProgramEditorClosed);
    }
    m_bProgramAddMode = row < 0;
    // Pane mark and lock come before Retarget, so that a closed signal sent from within Retarget
    // finds them in place and can undo them.
    m_pPrograms->SetEditorOpen(true);
    Lock(true);
    if (!m_pProgram->Retarget(row))
    {
        return; // closed at once; ProgramEditorClosed has undone the above
    }
    // Placed only when it opens. A re-target of an open editor returns earlier and leaves the
    // dialog where the user has put it.
    Place(m_pProgram);
    m_pProgram->show();
    m_pProgram->raise();
    m_pProgram->activateWindow();
    emit editorOpenChanged(true);
}

void CDlgProgramOwner::OpenSetPointEditor(int row, bool openIfClosed)
{
    // A setpoint belongs to a program, so without a current program there is nothing this editor
    // could work on.
    if (IsProgramEditorOpen() || m_pSetPoints->ProgramIndex() < 0)
    {
        return;
    }
    if (IsSetPointEditorOpen())
    {
        m_pSetPoint->Retarget(row);
        return;
    }
    if (!openIfClosed)
    {
        return;
    }
    if (m_pSetPoint == nullptr)
    {
        m_pSetPoint = new CDlgSetPoint(m_pWindow);
        connect(m_pSetPoint, &CDlgSetPoint::closed, this, &CDlgProgramOwner::SetPointEditorClosed);
        connect(m_pSetPoint, &CDlgSetPoint::applied, this, &CDlgProgramOwner::SetPointApplied);
    }
    m_pSetPoints->SetEditorOpen(true);
    Lock(true);
    // On false the dialog has already sent closed, and SetPointEditorClosed has released the pane
    // and the commands.
    if (!m_pSetPoint->Retarget(row))
    {
        return;
    }
    Place(m_pSetPoint);
    m_pSetPoint->show();
    m_pSetPoint->raise();
    m_pSetPoint->activateWindow();
    emit editorOpenChanged(true);
}

void CDlgProgramOwner::SetPointApplied(int row)
{
    // The edited setpoint may have moved to another row: that row is selected, and the editor
    // (following the selection) stays on it.
    if (row >= 0 && m_pSetPoints->SelectedRow() != row)
    {
        m_pSetPoints->List()->SelectOnly(row);
    }
}

void CDlgProgramOwner::ProgramEditorClosed()
{
    m_pPrograms->SetEditorOpen(false);
    if (m_bProgramAddMode && m_pProgram != nullptr)
    {
        const int added = m_pProgram->Editor().LastAdded();
        // After adding, the selection goes to the program added last, for example row 4 when
        // LastAdded gives 4. A negative value means there is none to go to, and the first row is
        // selected.
        m_pPrograms->List()->SelectOnly(added >= 0 ? added : 0);
    }
    Lock(false);
    emit editorOpenChanged(false);
}

void CDlgProgramOwner::SetPointEditorClosed()
{
    m_pSetPoints->SetEditorOpen(false);
    Lock(false);
    emit editorOpenChanged(false);
}

// Disables the window's commands, or enables again exactly those it disabled. Actions that were
// disabled before the lock are not recorded, so unlocking leaves them disabled.
void CDlgProgramOwner::Lock(bool lock)
{
    if (!lock)
    {
        for (const QPointer<QAction>& action : m_locked)
        {
            // An action can be deleted while the editor is open; its QPointer is then null and is
            // skipped.
            if (action != nullptr)
            {
                action->setEnabled(true);
            }
        }
        m_locked.clear();
        return;
    }
    // A non-empty list means the lock is already held, so a second lock changes nothing and one
    // unlock is enough.
    if (!m_locked.empty() || m_pWindow == nullptr)
    {
        return;
    }
    // Every command of the menus and the toolbar, shortcuts included, waits for the editor.
    std::vector<QAction*> actions;
    std::vector<QMenu*> menus;
    for (QAction* action : m_pWindow->menuBar()->actions())
    {
        actions.push_back(action);
        if (action->menu() != nullptr)
        {
            menus.push_back(action->menu());
        }
    }
    // Walks submenus of any depth with an explicit stack: each menu taken off it adds its own
    // submenus.
    while (!menus.empty())
    {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* action : menu->actions())
        {
            actions.push_back(action);
            if (action->menu() != nullptr)
            {
                menus.push_back(action->menu());
            }
        }
    }
    for (QToolBar* toolbar : m_pWindow->findChildren<QToolBar*>())
    {
        for (QAction* action : toolbar->actions())
        {
            actions.push_back(action);
        }
    }
    for (QAction* action : actions)
    {
        // An action found both in a menu and on a toolbar is collected twice. The second time it
        // is already disabled, so it is recorded once.
        if (action->isEnabled() && !action->isSeparator())
        {
            action->setEnabled(false);
            m_locked.emplace_back(action);
        }
    }
}

void CDlgProgramOwner::Place(QDialog* dialog)
{
    if (m_pWindow == nullptr)
    {
        return;
    }
    // A quarter into the main window's client area, clear of the lists' headers.
    const QWidget* client = m_pWindow->centralWidget() != nullptr ? m_pWindow->centralWidget() : m_pWindow;
    // For a client area of 800 by 600 the dialog's corner lands 200 to the right and 150 down,
    // converted to screen coordinates because the dialog is a window of its own.
    const QPoint corner = client->mapToGlobal(QPoint(client->width() / 4, client->height() / 4));
    dialog->adjustSize();
    dialog->move(corner);
}
