#pragma once
// "General" tab of the system attributes sheet: machine offset, scale factor, direction.

#include <QWidget>

class QLineEdit;
class QRadioButton;
class CSystemAttributes;

class CPropSAGeneral : public QWidget
{
    Q_OBJECT

public:
    // Shows the values of `stored`.
    CPropSAGeneral(const CSystemAttributes& stored, QWidget* parent = nullptr);

    // Writes what the user changed into `copy`; false (after the message, with the focus on the
    // refused field) when a setter refuses.
    bool Apply(CSystemAttributes& copy);

    QLineEdit* MachineOffsetField() const { return m_pMachineOffset; }
    QLineEdit* ScaleFactorField() const { return m_pScaleFactor; }
    QRadioButton* ClockwiseButton() const { return m_pClockwise; }
    QRadioButton* CounterclockwiseButton() const { return m_pCounterclockwise; }

private:
    const CSystemAttributes& m_stored;
    QLineEdit* m_pMachineOffset = nullptr;
    QLineEdit* m_pScaleFactor = nullptr;
    QRadioButton* m_pClockwise = nullptr;
    QRadioButton* m_pCounterclockwise = nullptr;
};

// Focus to a refused edit with its first characters selected, as a user expects to retype it.
void FocusRefusedEdit(QLineEdit* edit);
// Digits only.
void MakeDigitsEdit(QLineEdit* edit);
