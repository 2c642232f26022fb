/*
 * Edits machine offset, scale factor and direction as plain fields and hands the changed ones to
 * the setters of a copy, which decide whether a value is acceptable. Apply works in a fixed order,
 * scale factor before offset, and stops at the first refusal with the message the setter left in
 * theApp.m_strLastError. The two edit helpers are shared with the ModZ page.
 */
#include "PropSAGeneral.h"

#include "AppStrings.h"
#include "MessageService.h"
#include "PropSATexts.h"
#include "SystemAttributes.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

// Ten characters cover the whole text of a field set up by MakeDigitsEdit.
void FocusRefusedEdit(QLineEdit* edit)
{
    edit->setFocus();
    edit->setSelection(0, 10);
}

// The pattern also accepts an empty field, and ten digits can exceed the 32-bit limit of
// 4294967295, so range checks are left to the setters.
void MakeDigitsEdit(QLineEdit* edit)
{
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    edit->setMaxLength(10);
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16);
}

namespace
{
// A field counts as changed when the number typed differs from the stored one.
bool Differs(const QLineEdit* edit, uint32_t stored)
{
    // Widening the stored value to 64 bits keeps numbers above 2147483647 from turning negative in
    // the comparison.
    return AtoiLike(edit->text().toStdString()) != static_cast<int64_t>(stored);
}
} // namespace

CPropSAGeneral::CPropSAGeneral(const CSystemAttributes& stored, QWidget* parent)
    : QWidget(parent), m_stored(stored)
{
    m_pMachineOffset = new QLineEdit(QString::number(stored.GetMachineOffset()), this);
    m_pScaleFactor = new QLineEdit(QString::number(stored.GetScaleFactor()), this);
    MakeDigitsEdit(m_pMachineOffset);
    MakeDigitsEdit(m_pScaleFactor);

    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QString::fromLatin1(PropSAText::MachineOffset), m_pMachineOffset);
    form->addRow(QString::fromLatin1(PropSAText::ScaleFactor), m_pScaleFactor);

    auto* direction = new QGroupBox(QString::fromLatin1(PropSAText::Direction), this);
    m_pClockwise = new QRadioButton(QString::fromLatin1(AppText::DirectionClockwise), direction);
    m_pCounterclockwise =
        new QRadioButton(QString::fromLatin1(AppText::DirectionCounterclockwise), direction);
    (stored.GetDirection() != 0 ? m_pCounterclockwise : m_pClockwise)->setChecked(true);
    auto* radios = new QVBoxLayout(direction);
    radios->addWidget(m_pClockwise);
    radios->addWidget(m_pCounterclockwise);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(direction, 0, Qt::AlignLeft);
    layout->addStretch(1);
}

bool CPropSAGeneral::Apply(CSystemAttributes& copy)
{
    // The scale goes into the copy first so that the offset setter meets the new one.
    const bool scaleChanged = Differs(m_pScaleFactor, m_stored.GetScaleFactor());
    if (scaleChanged && !copy.SetScaleFactor(m_pScaleFactor->text().toStdString()))
    {
        AfxMessageBox(theApp.m_strLastError, MB_OK | MB_ICONSTOP);
        FocusRefusedEdit(m_pScaleFactor);
        return false;
    }
    // A new scale factor is a new bound for the offset even when the offset stays.
    if ((scaleChanged || Differs(m_pMachineOffset, m_stored.GetMachineOffset())) &&
        !copy.SetMachineOffset(m_pMachineOffset->text().toStdString()))
    {
        AfxMessageBox(theApp.m_strLastError, MB_OK | MB_ICONSTOP);
        FocusRefusedEdit(m_pMachineOffset);
        // The copy may already hold the new scale factor here, so the caller must reset it before
        // another try.
        return false;
    }
    // A stored direction other than 0 or 1 stays as it is unless the user picks the other one.
    if (m_pClockwise->isChecked() != (m_stored.GetDirection() == 0))
    {
        // With 2 stored, counterclockwise is shown; leaving it keeps the 2, and picking clockwise
        // writes 0.
        copy.SetDirection(m_pClockwise->isChecked() ? 0u : 1u);
    }
    return true;
}
