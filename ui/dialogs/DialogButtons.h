#pragma once
// The button rows the editors and prompts share, so they look and behave alike.

#include <QString>

class QDialog;
class QDialogButtonBox;
class QPushButton;

namespace DialogButtons
{
// Help, Apply (the default on Enter) and Close for a modeless editor; the editor connects
// Apply and Close.
QDialogButtonBox* EditorRow(QDialog* dialog, QPushButton*& apply, QPushButton*& close);
// OK, Cancel and Help, wired to the dialog's accept and reject; Help opens the manual at `topic`.
QDialogButtonBox* OkCancelHelpRow(QDialog* dialog, const QString& topic);
} // namespace DialogButtons
