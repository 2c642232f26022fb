/*
 * Builds the print dialog in code and ties its widgets to a CPrintSelection, which holds the
 * choices and decides whether they are acceptable. A click on a radio button changes the selection
 * first, then Show brings the widgets into line with it. Pressing Print runs accept, which hands
 * over the remaining widget values and closes the dialog only if the selection agrees; the caller
 * then reads Selection.
 */
#include "DlgPrint.h"

#include "HelpWindow.h"
#include "MessageService.h"
#include "ZORVEApp.h"
#include "report/ReportTexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CDlgPrint::CDlgPrint(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(ReportText::DialogTitle));
    auto* group = new QGroupBox(QString::fromLatin1(ReportText::SelectProgram), this);
    m_all = new QRadioButton(QString::fromLatin1(ReportText::AllPrograms), group);
    m_one = new QRadioButton(QString::fromLatin1(ReportText::ProgramNumber), group);
    m_number = new QLineEdit(group);
    m_number->setAccessibleName(tr("Program number to print"));
    // Keeps typed numbers within 0 to 65535, but the field can still be empty, so the real
    // decision is left to Accept.
    m_number->setValidator(new QIntValidator(0, 65535, m_number));
    // Room for six digits, one more than the longest valid number, plus 16 pixels for the frame
    // and margins.
    m_number->setMaximumWidth(m_number->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(m_all, 0, 0, 1, 2);
    groupLayout->addWidget(m_one, 1, 0);
    groupLayout->addWidget(m_number, 1, 1);
    groupLayout->setColumnStretch(2, 1);

    m_system = new QCheckBox(QString::fromLatin1(ReportText::PrintSystemAttributes), this);
    m_graphics = new QCheckBox(QString::fromLatin1(ReportText::Graphics), this);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Help | QDialogButtonBox::Cancel, this);
    m_print = buttons->addButton(QString::fromLatin1(ReportText::PrintButton), QDialogButtonBox::AcceptRole);
    m_print->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgPrint::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgPrint::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        // A child of this dialog, so it cannot outlive it; closing it earlier deletes it at once
        // instead of keeping it until the dialog goes.
        auto* help = new CHelpWindow(this);
        help->setAttribute(Qt::WA_DeleteOnClose);
        help->ShowTopic(QStringLiteral("exchange"));
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_system);
    layout->addWidget(m_graphics);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // clicked comes only from the user, not from setChecked, so Show can set the buttons without
    // calling these handlers again.
    connect(m_all, &QRadioButton::clicked, this, [this] {
        m_selection.SetAllPrograms(true);
        Show();
    });
    connect(m_one, &QRadioButton::clicked, this, [this] {
        m_selection.SetAllPrograms(false);
        Show();
        m_number->setFocus();
    });
    Show();
}

void CDlgPrint::Show()
{
    m_all->setChecked(m_selection.AllPrograms());
    m_one->setChecked(!m_selection.AllPrograms());
    m_number->setEnabled(m_selection.NumberEnabled());
    m_system->setChecked(m_selection.SystemAttributes());
    m_graphics->setChecked(m_selection.Graphics());
}

void CDlgPrint::accept()
{
    m_selection.SetSystemAttributes(m_system->isChecked());
    m_selection.SetGraphics(m_graphics->isChecked());
    // Handed over even when all programs are chosen; it must come before Accept, which judges the
    // stored values.
    m_selection.SetNumberText(m_number->text().toStdString());
    std::string message;
    if (!m_selection.Accept(message))
    {
        theApp.GetMessageService().MessageBox(message, MB_OK);
        m_number->setFocus();
        // The refused number is selected, so the next typed digit replaces it.
        m_number->selectAll();
        return;
    }
    QDialog::accept();
}
