/*
 * Shows one check box per input, filled from the stored attributes, and on Apply writes just the
 * boxes that differ from them. The copy passed to Apply must therefore start out equal to the
 * stored attributes, which must outlive the page because it keeps a reference.
 */
#include "PropSADebounceInputs.h"

#include "PropSATexts.h"
#include "SystemAttributes.h"
#include "TextUtil.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

CPropSADebounceInputs::CPropSADebounceInputs(const CSystemAttributes& stored, QWidget* parent)
    : QWidget(parent), m_stored(stored)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromLatin1(PropSAText::SelectFast), this));
    layout->addWidget(new QLabel(QString::fromLatin1(PropSAText::DeselectNormal), this));
    layout->addSpacing(6);
    for (int input = 1; input <= INPUTS; ++input)
    {
        // Labels count from 1 but the attributes from 0: "Input 3" reads index 2.
        auto* box =
            new QCheckBox(QString::fromStdString(StrFormat(PropSAText::Input, input)), this);
        box->setChecked(stored.GetFastDebounce(input - 1));
        layout->addWidget(box);
        m_inputs[static_cast<size_t>(input - 1)] = box;
    }
    layout->addStretch(1);
}

void CPropSADebounceInputs::Apply(CSystemAttributes& copy)
{
    for (int input = 1; input <= INPUTS; ++input)
    {
        const bool ticked = m_inputs[static_cast<size_t>(input - 1)]->isChecked();
        if (ticked != m_stored.GetFastDebounce(input - 1))
        {
            copy.SetFastDebounce(ticked, input - 1);
        }
    }
}
