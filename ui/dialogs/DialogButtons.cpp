/*
 * Builds two button rows as children of the given dialog. EditorRow hands Apply and Close back for
 * the caller to connect, while OkCancelHelpRow connects its own signals; the caller still has to
 * place either row in a layout.
 */
#include "DialogButtons.h"

#include "DlgProgramTexts.h"
#include "HelpWindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace DialogButtons
{
QDialogButtonBox* EditorRow(QDialog* dialog, QPushButton*& apply, QPushButton*& close)
{
    auto* buttons = new QDialogButtonBox(dialog);
    auto* help = buttons->addButton(QString::fromLatin1(EditorText::Help), QDialogButtonBox::HelpRole);
    // Buttons in a QDialog are auto-default, and a focused one would take Enter from Apply. Help
    // and Close give that up.
    help->setAutoDefault(false);
    apply = buttons->addButton(QString::fromLatin1(EditorText::ApplyChanges), QDialogButtonBox::ApplyRole);
    close = buttons->addButton(QString::fromLatin1(EditorText::Close), QDialogButtonBox::RejectRole);
    close->setAutoDefault(false);
    apply->setDefault(true);
    return buttons;
}

QDialogButtonBox* OkCancelHelpRow(QDialog* dialog, const QString& topic)
{
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    // The manual opens beside the prompt; as the prompt's child it stays usable while the prompt
    // is modal, and goes with it.
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog,
                     [dialog, topic]()
                     {
                         // Each request opens a new window, which deletes itself on closing;
                         // otherwise closed ones would pile up until the dialog goes.
                         auto* help = new CHelpWindow(dialog);
                         help->setAttribute(Qt::WA_DeleteOnClose);
                         help->ShowTopic(topic);
                     });
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}
} // namespace DialogButtons
