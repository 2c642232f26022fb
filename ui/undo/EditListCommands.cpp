/*
 * Builds the four edit actions and sends each to the list the user last worked in. Focus changes
 * set m_target, and Update derives from it, the selection, the clipboards and the lock which
 * actions are enabled. A triggered action goes through Run, which calls the matching method of the
 * target view and then Update again. The views may be null, so each use is checked first.
 */
#include "EditListCommands.h"

#include "UndoTexts.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "ZORVEApp.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>

namespace
{
// The window owns the action. setShortcuts with a standard key takes all the platform's bindings
// for it, not just the first.
QAction* MakeAction(QMainWindow* window, const char* text, const char* prompt, const char* name,
                    const char* theme, QKeySequence::StandardKey keys)
{
    auto* action = new QAction(QString::fromLatin1(text), window);
    action->setObjectName(QString::fromLatin1(name));
    action->setStatusTip(QString::fromLatin1(prompt));
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(theme)));
    action->setShortcuts(keys);
    // A window shortcut, so that it also works from the chart; the lists keep their own keys
    // while they have the keyboard.
    window->addAction(action);
    return action;
}
} // namespace

CEditListCommands::CEditListCommands(QMainWindow* window, QMenu* menu, CViewProgram* programs,
                                     CViewSetPoint* setPoints, CViewSetPointImage* chart)
    : QObject(window), m_pPrograms(programs), m_pSetPoints(setPoints), m_pChart(chart)
{
    m_pCut = MakeAction(window, UndoText::Cut, UndoText::CutPrompt, "ID_EDIT_CUT", "edit-cut",
                        QKeySequence::Cut);
    m_pCopy = MakeAction(window, UndoText::Copy, UndoText::CopyPrompt, "ID_EDIT_COPY", "edit-copy",
                         QKeySequence::Copy);
    m_pPaste = MakeAction(window, UndoText::Paste, UndoText::PastePrompt, "ID_EDIT_PASTE",
                          "edit-paste", QKeySequence::Paste);
    m_pDelete = MakeAction(window, UndoText::Delete, UndoText::DeletePrompt, "ID_EDIT_DELETE",
                           "edit-delete", QKeySequence::Delete);
    // The order of this list is the order in the menu. The action is captured by value, because
    // the loop variable is gone when the slot runs.
    for (QAction* action : {m_pCut, m_pCopy, m_pPaste, m_pDelete})
    {
        menu->addAction(action);
        connect(action, &QAction::triggered, this, [this, action] { Run(action); });
    }
    // The menu shows what the commands would do when it opens.
    connect(menu, &QMenu::aboutToShow, this, &CEditListCommands::Update);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { FocusChanged(now); });
    if (m_pPrograms != nullptr)
        connect(m_pPrograms, &CViewProgram::selectionChanged, this, &CEditListCommands::Update);
    if (m_pSetPoints != nullptr)
        connect(m_pSetPoints, &CViewSetPoint::selectionChanged, this, &CEditListCommands::Update);
    // Sets the first enabled state, as no signal has arrived yet.
    Update();
}

void CEditListCommands::SetLocked(bool locked)
{
    m_bLocked = locked;
    Update();
}

void CEditListCommands::FocusChanged(QWidget* now)
{
    // Qt reports null when no widget has the focus, for instance when the user switches to another
    // program; the target then stays.
    if (now == nullptr)
        return;
    // isAncestorOf is false for the widget itself, so the view and its children are tested
    // separately.
    if (m_pPrograms != nullptr && (now == m_pPrograms || m_pPrograms->isAncestorOf(now)))
        m_target = ETarget::Programs;
    else if ((m_pSetPoints != nullptr && (now == m_pSetPoints || m_pSetPoints->isAncestorOf(now))) ||
             (m_pChart != nullptr && (now == m_pChart || m_pChart->isAncestorOf(now))))
        m_target = ETarget::SetPoints;
    else
        return;
    // Reached only when one of the views took the focus. For other widgets the early return keeps
    // the target, so a command still knows its list after the focus has moved elsewhere.
    Update();
}

void CEditListCommands::Update()
{
    // These defaults stand when the target's view is null, which turns all four actions off.
    int selected = 0;
    bool canPaste = false;
    if (m_target == ETarget::Programs && m_pPrograms != nullptr)
    {
        selected = m_pPrograms->SelectedCount();
        canPaste = !theApp.m_clipPrograms.IsEmpty();
    }
    else if (m_target == ETarget::SetPoints && m_pSetPoints != nullptr)
    {
        selected = m_pSetPoints->SelectedCount();
        // Setpoints are pasted into a program, so a filled clipboard is not enough: a program must
        // be selected too. An index of 0 is the first program and counts.
        canPaste = !theApp.m_clipSetPoints.IsEmpty() && theApp.GetSelectedProgramIndex() >= 0;
    }
    m_pCut->setEnabled(!m_bLocked && selected > 0);
    m_pCopy->setEnabled(!m_bLocked && selected > 0);
    m_pDelete->setEnabled(!m_bLocked && selected > 0);
    m_pPaste->setEnabled(!m_bLocked && canPaste);
}

void CEditListCommands::Run(QAction* action)
{
    // Checked here as well as in Update, so the lock holds however the action was triggered.
    if (m_bLocked)
        return;
    // The last branch takes whatever is not Cut, Copy or Paste; a fifth action would need a test
    // of its own, or it would delete.
    if (m_target == ETarget::Programs && m_pPrograms != nullptr)
    {
        if (action == m_pCut)
            m_pPrograms->Cut();
        else if (action == m_pCopy)
            m_pPrograms->Copy();
        else if (action == m_pPaste)
            m_pPrograms->Paste();
        else
            m_pPrograms->Delete();
    }
    else if (m_target == ETarget::SetPoints && m_pSetPoints != nullptr)
    {
        if (action == m_pCut)
            m_pSetPoints->Cut();
        else if (action == m_pCopy)
            m_pSetPoints->Copy();
        else if (action == m_pPaste)
            m_pSetPoints->Paste();
        else
            m_pSetPoints->Delete();
    }
    // Copy fills a clipboard without having to change the selection, so Paste is looked at again
    // here.
    Update();
}
