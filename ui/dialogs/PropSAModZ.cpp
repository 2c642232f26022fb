/*
 * Edits the ignore counts and the ModZ input of each channel, comparing every field with the
 * stored attributes so that untouched values are normally not sent to the setters. A changed scale
 * factor is the exception: all counts are then set again. Apply runs after the scale factor has
 * been written to the same copy, and it can skip the channel lists altogether.
 */
#include "PropSAModZ.h"

#include "DwellType.h"
#include "MessageService.h"
#include "PropSAGeneral.h"
#include "PropSATexts.h"
#include "SystemAttributes.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CPropSAModZ::CPropSAModZ(const CSystemAttributes& stored, QWidget* parent)
    : QWidget(parent), m_stored(stored)
{
    auto* counts = new QGridLayout;
    for (int i = 0; i < IGNORE_FIELDS; ++i)
    {
        auto* edit = new QLineEdit(QString::number(stored.GetIgnoreModZ(i)), this);
        MakeDigitsEdit(edit);
        auto* label =
            new QLabel(QString::fromStdString(StrFormat(PropSAText::IgnoreModZ, i + 1)), this);
        label->setBuddy(edit);
        counts->addWidget(label, i, 0);
        counts->addWidget(edit, i, 1);
        counts->addWidget(new QLabel(QString::fromLatin1(PropSAText::ScaleCounts), this), i, 2);
        m_ignore[static_cast<size_t>(i)] = edit;
    }
    // The empty fourth column takes the spare width, which keeps the counts and their labels
    // together on the left.
    counts->setColumnStretch(3, 1);

    auto* channelBox = new QGroupBox(QString::fromLatin1(PropSAText::ModZInputs), this);
    auto* grid = new QGridLayout(channelBox);
    constexpr int ROWS = 8;
    for (int channel = 1; channel <= CHANNELS; ++channel)
    {
        auto* combo = new QComboBox(channelBox);
        // Channel 32 has no ModZ input on the device.
        const int entries = channel == CHANNELS ? 1 : MODZ_INPUT_COUNT;
        for (int value = 0; value < entries; ++value)
        {
            // Entries are added in value order from 0, so a list index is the ModZ input value
            // itself; Apply relies on this.
            combo->addItem(QString::fromLatin1(g_modZInputNames[value]));
        }
        const uint32_t value = stored.GetModZInput(channel - 1);
        // A value this program does not know stays unselected, and so unchanged on OK.
        combo->setCurrentIndex(
            channel == CHANNELS
                ? 0
                : (value < static_cast<uint32_t>(entries) ? static_cast<int>(value) : -1));
        auto* label =
            new QLabel(QString::fromStdString(StrFormat(PropSAText::Channel, channel)), channelBox);
        label->setBuddy(combo);
        // Channels run down columns of eight, each using two grid columns for label and list:
        // channel 9 lands at row 0, column 2, and channel 32 at row 7, column 6.
        const int row = (channel - 1) % ROWS;
        const int column = (channel - 1) / ROWS * 2;
        grid->addWidget(label, row, column, Qt::AlignRight);
        grid->addWidget(combo, row, column + 1);
        m_channels[static_cast<size_t>(channel - 1)] = combo;
    }
    grid->setHorizontalSpacing(8);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(counts);
    layout->addWidget(channelBox);
    layout->addStretch(1);
}

// False means the copy may be partly written, since fields before the refused one are already
// stored in it.
bool CPropSAModZ::Apply(CSystemAttributes& copy, bool scaleChanged, bool channels)
{
    for (int i = 0; i < IGNORE_FIELDS; ++i)
    {
        QLineEdit* edit = m_ignore[static_cast<size_t>(i)];
        const bool changed =
            AtoiLike(edit->text().toStdString()) != static_cast<int64_t>(m_stored.GetIgnoreModZ(i));
        if ((changed || scaleChanged) && !copy.SetIgnoreModZ(edit->text().toStdString(), i))
        {
            AfxMessageBox(theApp.m_strLastError, MB_OK);
            FocusRefusedEdit(edit);
            return false;
        }
    }
    // Channels are set one by one in ascending order, so each setter call sees the new values of
    // lower channels but still the old ones of higher channels.
    for (int channel = 1; channels && channel <= CHANNELS; ++channel)
    {
        QComboBox* combo = m_channels[static_cast<size_t>(channel - 1)];
        // The index is -1 when the stored value had no entry and the user picked none; it must be
        // ruled out before the cast to unsigned.
        const int value = combo->currentIndex();
        // Only what the user changed is checked: a channel that a loaded file left against the
        // rules does not block OK.
        if (value < 0 || static_cast<uint32_t>(value) == m_stored.GetModZInput(channel - 1))
        {
            continue;
        }
        if (!copy.SetModZInput(static_cast<uint32_t>(value), channel - 1))
        {
            combo->setFocus();
            return false;
        }
    }
    return true;
}
