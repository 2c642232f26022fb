#pragma once
// "Debounce Inputs" tab: fast or normal debounce per input.

#include <QWidget>

#include <array>

class QCheckBox;
class CSystemAttributes;

class CPropSADebounceInputs : public QWidget
{
    Q_OBJECT

public:
    // Inputs the device offers for fast debounce.
    static constexpr int INPUTS = 4;

    CPropSADebounceInputs(const CSystemAttributes& stored, QWidget* parent = nullptr);

    void Apply(CSystemAttributes& copy);

    // Input 1 .. INPUTS.
    QCheckBox* InputField(int input) const { return m_inputs[static_cast<size_t>(input - 1)]; }

private:
    const CSystemAttributes& m_stored;
    std::array<QCheckBox*, INPUTS> m_inputs{};
};
