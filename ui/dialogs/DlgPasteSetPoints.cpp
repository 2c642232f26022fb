/*
 * Shows the source channel as fixed text and takes the destination channel from a spin box. The
 * constructor prepares everything for one prompt, and the caller reads DestChannel() after the
 * dialog was accepted. The spin box range is the only check made here, so the source channel
 * itself can be chosen too.
 */
#include "DlgPasteSetPoints.h"

#include "DialogButtons.h"
#include "Limits.h"
#include "ListTexts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

CDlgPasteSetPoints::CDlgPasteSetPoints(uint32_t sourceChannel, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QString::fromLatin1(ListText::PasteSetPointsTitle));
    m_pSource = new QLabel(QString::number(sourceChannel), this);
    m_pChannel = new QSpinBox(this);
    m_pChannel->setRange(1, static_cast<int>(MAX_CHANNELS));
    // The destination starts at channel 1 whatever the source is, selected below so that typing
    // replaces it.
    m_pChannel->setValue(1);

    auto* form = new QFormLayout;
    form->addRow(QString::fromLatin1(ListText::SourceChannel), m_pSource);
    form->addRow(QString::fromLatin1(ListText::DestChannel), m_pChannel);

    QDialogButtonBox* buttons = DialogButtons::OkCancelHelpRow(this, QStringLiteral("lists"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_pChannel->setFocus();
    m_pChannel->selectAll();
}

uint32_t CDlgPasteSetPoints::DestChannel() const
{
    return static_cast<uint32_t>(m_pChannel->value());
}
