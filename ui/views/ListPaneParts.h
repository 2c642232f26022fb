#pragma once
// Pieces the program and setpoint panes are built from, so that they look and behave alike:
// a group box holding the list with a centred Add/Delete row under it, and the same context
// menu of commands.

#include "ListTexts.h"

#include <QAbstractItemView>
#include <QMenu>
#include <QPoint>
#include <QString>

class QGroupBox;
class QPushButton;
class QWidget;

namespace ListPaneParts
{
// Makes the Add and Delete buttons in `group` and lays out the list above them, the group
// filling `pane`.
void LayOutPane(QWidget* pane, QGroupBox* group, QWidget* list, QPushButton*& add,
                QPushButton*& del);

struct SMenuCommands
{
    QAction* add;
    QAction* edit;
    QAction* del;
    QAction* copy;
    QAction* paste;
};

// Adds Add, Edit, Delete, a separator, Copy and Paste, each calling the pane's slot; the pane
// sets their states.
template <class Pane>
SMenuCommands AddMenuCommands(QMenu& menu, Pane* pane)
{
    SMenuCommands commands{};
    commands.add = menu.addAction(QString::fromLatin1(ListText::Add), pane, &Pane::Add);
    commands.edit = menu.addAction(QString::fromLatin1(ListText::Edit), pane, &Pane::Edit);
    commands.del = menu.addAction(QString::fromLatin1(ListText::Delete), pane, &Pane::Delete);
    menu.addSeparator();
    commands.copy = menu.addAction(QString::fromLatin1(ListText::Copy), pane, &Pane::Copy);
    commands.paste = menu.addAction(QString::fromLatin1(ListText::Paste), pane, &Pane::Paste);
    return commands;
}

// The pane's context menu at `at` on the list; none while the pane's editor is open.
template <class Pane>
void ShowContextMenu(Pane* pane, QAbstractItemView* list, const QPoint& at)
{
    if (pane->IsEditorOpen())
    {
        return;
    }
    QMenu menu(pane);
    pane->FillContextMenu(menu);
    menu.exec(list->viewport()->mapToGlobal(at));
}
} // namespace ListPaneParts
