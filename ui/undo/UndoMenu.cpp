/*
 * Puts undo and redo into the main window: it creates the manager, the two actions, the Edit menu
 * and the toolbar buttons, and wires them together. The actions call the manager, whose
 * stateChanged signal leads back to UpdateActions for their state and text. Chart gestures,
 * handled commands and the selection of the two lists are connected to the manager here, so the
 * manager itself knows no widget. An open editor locks undo, redo and the list commands together.
 */
#include "UndoMenu.h"

#include "DlgProgramOwner.h"
#include "EditListCommands.h"
#include "ListCtrlProgram.h"
#include "MainFrame.h"
#include "ListCtrlSetPoint.h"
#include "UndoManager.h"
#include "TextUtil.h"
#include "UndoTexts.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace
{
// The desktop theme's icon is preferred, and the style's own picture stands in when the theme has
// none. The action starts disabled until UpdateActions has asked the manager.
QAction* MakeAction(QMainWindow* window, const char* text, const char* tip, const char* prompt,
                    const char* theme, QStyle::StandardPixmap fallback, const QKeySequence& keys)
{
    auto* action = new QAction(QString::fromLatin1(text), window);
    action->setToolTip(QString::fromLatin1(tip));
    action->setStatusTip(QString::fromLatin1(prompt));
    action->setIcon(QIcon::fromTheme(QString::fromLatin1(theme), window->style()->standardIcon(fallback)));
    action->setShortcut(keys);
    action->setEnabled(false);
    return action;
}
} // namespace

CUndoMenu::CUndoMenu(QMainWindow* window, QToolBar* toolbar, CViewProgram* programs,
                     CViewSetPoint* setPoints, CViewSetPointImage* chart, CDlgProgramOwner* owner)
    : QObject(window)
{
    // A child of this object, so Qt deletes it along with the menu object.
    m_pManager = new CUndoManager(this);
    m_pUndo = MakeAction(window, UndoText::Undo, UndoText::UndoTip, UndoText::UndoPrompt,
                         "edit-undo", QStyle::SP_ArrowBack, QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_pRedo = MakeAction(window, UndoText::Redo, UndoText::RedoTip, UndoText::RedoPrompt,
                         "edit-redo", QStyle::SP_ArrowForward,
                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    m_pUndo->setObjectName(QStringLiteral("ID_EDIT_UNDO"));
    m_pRedo->setObjectName(QStringLiteral("ID_EDIT_REDO"));
    connect(m_pUndo, &QAction::triggered, m_pManager, &CUndoManager::Undo);
    connect(m_pRedo, &QAction::triggered, m_pManager, &CUndoManager::Redo);
    connect(m_pManager, &CUndoManager::stateChanged, this, &CUndoMenu::UpdateActions);

    // The Edit menu stands after the File menu, as users expect it.
    QMenuBar* bar = window->menuBar();
    // Read before the Edit menu is inserted, so index 1 is the menu that now follows the first
    // one. With fewer than two menus the null position appends Edit at the end.
    const QList<QAction*> top = bar->actions();
    auto* menu = new QMenu(QString::fromLatin1(UndoText::EditMenu), bar);
    menu->setObjectName(QStringLiteral("menuEdit"));
    menu->addAction(m_pUndo);
    menu->addAction(m_pRedo);
    menu->addSeparator();
    // Its constructor appends Cut, Copy, Paste and Delete to the menu, so it has to come after the
    // separator.
    m_pEdits = new CEditListCommands(window, menu, programs, setPoints, chart);
    bar->insertMenu(top.size() > 1 ? top.at(1) : nullptr, menu);
    if (toolbar != nullptr)
    {
        // The three buttons and their separator take indexes 0 to 3, so the new ones go before
        // index 4, or at the end when there is no such entry.
        const QList<QAction*> buttons = toolbar->actions();
        // After New, Open and Save and their separator.
        QAction* before = buttons.size() > 4 ? buttons.at(4) : nullptr;
        // Each insertion lands directly before the same entry, so the calls give Undo, Redo and
        // the separator from left to right.
        toolbar->insertAction(before, m_pUndo);
        toolbar->insertAction(before, m_pRedo);
        toolbar->insertSeparator(before);
    }

    // The hooks need both lists; without them the manager works with an empty selection and
    // restores none.
    if (programs != nullptr && setPoints != nullptr)
    {
        m_pManager->SetSelectionHooks(
            [programs, setPoints]
            {
                return CUndoManager::SSelection{programs->SelectedRow(), setPoints->SelectedRow()};
            },
            [programs, setPoints](const CUndoManager::SSelection& selection)
            {
                const int programCount = programs->List()->model()->rowCount();
                if (programCount > 0)
                {
                    // The restored project may have fewer programs than the kept row assumes: row
                    // 5 of 3 programs becomes row 2. A row of -1 becomes 0, so some program is
                    // selected whenever there is one.
                    programs->List()->SelectOnly(std::clamp(selection.program, 0, programCount - 1));
                }
                // Read only after the program row is set, so it is the count as that selection
                // left it.
                const int setPointCount = setPoints->List()->model()->rowCount();
                // Unlike for programs, -1 is respected here: no setpoint was selected, so none is
                // chosen now.
                if (selection.setPoint >= 0 && setPointCount > 0)
                {
                    setPoints->List()->SelectOnly(std::min(selection.setPoint, setPointCount - 1));
                }
            });
    }
    if (chart != nullptr)
    {
        // The two signals must come in pairs, since the manager counts them and offers no undo or
        // redo while a gesture is open.
        connect(chart, &CViewSetPointImage::gestureStarted, m_pManager, &CUndoManager::BeginGesture);
        connect(chart, &CViewSetPointImage::gestureFinished, m_pManager, &CUndoManager::EndGesture);
    }
    if (owner != nullptr)
    {
        connect(owner, &CDlgProgramOwner::editorOpenChanged, this, &CUndoMenu::SetLocked);
    }
    // The sheets and dialogs of the menus change parts of the project no list shows: every
    // command is looked at once it has run.
    if (auto* frame = qobject_cast<CMainFrame*>(window))
    {
        // Schedule rather than Checkpoint, so a command and the notices it caused end in one step.
        // A command that changed nothing leaves no step.
        connect(frame, &CMainFrame::commandHandled, m_pManager, &CUndoManager::Schedule);
    }
    UpdateActions();
}

CUndoMenu::~CUndoMenu() = default;

// Arrives with the editor's open state. The flag is set before UpdateActions, which reads it.
void CUndoMenu::SetLocked(bool locked)
{
    m_bLocked = locked;
    m_pEdits->SetLocked(locked);
    UpdateActions();
}

void CUndoMenu::UpdateActions()
{
    // The lock is kept apart from the manager's answer, so closing the editor brings back the
    // state the history calls for.
    m_pUndo->setEnabled(!m_bLocked && m_pManager->CanUndo());
    m_pRedo->setEnabled(!m_bLocked && m_pManager->CanRedo());
    // The menu says what it would take back: "Undo Delete Program 3".
    const std::string undo = m_pManager->UndoName();
    // A name is also empty while the step is not available, so the plain text returns then and no
    // old name is left standing.
    const std::string redo = m_pManager->RedoName();
    m_pUndo->setText(QString::fromStdString(undo.empty() ? std::string(UndoText::Undo)
                                                          : StrFormat(UndoText::UndoNamed, undo.c_str())));
    m_pRedo->setText(QString::fromStdString(redo.empty() ? std::string(UndoText::Redo)
                                                          : StrFormat(UndoText::RedoNamed, redo.c_str())));
    m_pUndo->setToolTip(QString::fromStdString(
        undo.empty() ? std::string(UndoText::UndoTip) : StrFormat(UndoText::UndoNamedTip, undo.c_str())));
    m_pRedo->setToolTip(QString::fromStdString(
        redo.empty() ? std::string(UndoText::RedoTip) : StrFormat(UndoText::RedoNamedTip, redo.c_str())));
}
