/*
 * Shows the number and name of a copied program beside the fields for its destination, and lets OK
 * through only when ListEdits accepts what was entered. The caller sets the source before each
 * prompt, runs the dialog and reads the destination once it was accepted. The check in accept()
 * reads the widgets through the same two getters as the caller, so what was checked is what gets
 * pasted.
 */
#include "DlgPasteProgram.h"

#include "DialogButtons.h"
#include "Limits.h"
#include "ListEdits.h"
#include "ListTexts.h"
#include "MessageService.h"
#include "ModelText.h"
#include "ZORVEApp.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

CDlgPasteProgram::CDlgPasteProgram(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(ListText::PasteProgramTitle));
    m_pSourceNumber = new QLabel(this);
    m_pSourceName = new QLabel(this);
    m_pSourceName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pNumber = new QSpinBox(this);
    // Keeps 0 and anything above the limit out of the field, so the check in accept() is left with
    // questions such as whether the number is free.
    m_pNumber->setRange(1, static_cast<int>(MAX_PROGRAM_NUMBER));
    m_pNumber->setValue(1);
    m_pNumber->setAccelerated(true);
    m_pName = new QLineEdit(this);
    m_pName->setMaxLength(static_cast<int>(MAX_PROGRAM_NAME));
    m_pName->setMinimumWidth(m_pName->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 20);

    auto* form = new QFormLayout;
    form->addRow(QString::fromLatin1(ListText::SourceProgramNumber), m_pSourceNumber);
    form->addRow(QString::fromLatin1(ListText::SourceProgramName), m_pSourceName);
    form->addRow(QString::fromLatin1(ListText::DestProgramNumber), m_pNumber);
    form->addRow(QString::fromLatin1(ListText::DestProgramName), m_pName);

    QDialogButtonBox* buttons = DialogButtons::OkCancelHelpRow(this, QStringLiteral("lists"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void CDlgPasteProgram::SetSource(uint32_t number, const std::string& name)
{
    m_pSourceNumber->setText(QString::number(number));
    m_pSourceName->setText(ToQt(name));
    m_pNumber->setValue(1);
    m_pNumber->setFocus();
    m_pNumber->selectAll();
}

uint32_t CDlgPasteProgram::DestNumber() const
{
    return static_cast<uint32_t>(m_pNumber->value());
}

std::string CDlgPasteProgram::DestName() const
{
    return FromQt(m_pName->text());
}

void CDlgPasteProgram::accept()
{
    // Takes over text still being typed in the spin box; without it DestNumber() could return the
    // value from before the last keystrokes.
    m_pNumber->interpretText();
    // The result only says which field to return to; the reason is read from
    // theApp.m_strLastError, so nothing may overwrite that text before the message box.
    switch (ListEdits::CheckPasteDestination(DestNumber(), DestName()))
    {
    case ListEdits::EDestField::Number:
        AfxMessageBox(theApp.m_strLastError, MB_OK | MB_ICONSTOP);
        m_pNumber->setFocus();
        m_pNumber->selectAll();
        return;
    case ListEdits::EDestField::Name:
        AfxMessageBox(theApp.m_strLastError, MB_OK | MB_ICONSTOP);
        m_pName->setFocus();
        m_pName->selectAll();
        return;
    case ListEdits::EDestField::None:
        break;
    }
    QDialog::accept();
}
