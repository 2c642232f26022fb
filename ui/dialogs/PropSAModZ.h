#pragma once
// "ModZ" tab: the scale counts for which each ModZ input is ignored, and the ModZ input of
// every channel.

#include <QWidget>

#include <array>

class QComboBox;
class QLineEdit;
class CSystemAttributes;

class CPropSAModZ : public QWidget
{
    Q_OBJECT

public:
    static constexpr int IGNORE_FIELDS = 3;
    static constexpr int CHANNELS = 32;

    CPropSAModZ(const CSystemAttributes& stored, QWidget* parent = nullptr);

    // Writes what the user changed into `copy`. `scaleChanged`: the counts are checked against
    // the new scale factor even where they stay. `channels`: the channel lists too (only when
    // the user saw them).
    bool Apply(CSystemAttributes& copy, bool scaleChanged, bool channels);

    QLineEdit* IgnoreField(int index) const { return m_ignore[static_cast<size_t>(index)]; }
    // Channel 1 .. 32.
    QComboBox* ChannelField(int channel) const
    {
        return m_channels[static_cast<size_t>(channel - 1)];
    }

private:
    const CSystemAttributes& m_stored;
    std::array<QLineEdit*, IGNORE_FIELDS> m_ignore{};
    std::array<QComboBox*, CHANNELS> m_channels{};
};
