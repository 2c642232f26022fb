#pragma once
// The modeless setpoint editor of the current program: channel, on and off values with captions
// that follow the channel's dwell type, step buttons, Apply and Close.

#include "DlgSetPointEditor.h"

#include <QDialog>

class CButtonColor;
class QLabel;
class QLineEdit;
class QPushButton;

class CDlgSetPoint : public QDialog
{
    Q_OBJECT

public:
    enum EStepButton
    {
        OnDown,
        OnUp,
        BothDown,
        BothUp,
        OffDown,
        OffUp,
        StepButtonCount
    };

    explicit CDlgSetPoint(QWidget* parent = nullptr);
    ~CDlgSetPoint() override;

    // Targets the setpoint at `index` of the current program (-1: add mode) and shows it. False
    // when the editor closed instead (the program is full).
    bool Retarget(int index);
    int EditIndex() const { return m_editor.EditIndex(); }
    CDlgSetPointEditor& Editor() { return m_editor; }

    SSetPointForm Form() const;
    QLineEdit* ChannelEdit() const { return m_pChannel; }
    QLineEdit* OnEdit() const { return m_pOn; }
    QLineEdit* OffEdit() const { return m_pOff; }
    QLabel* OnCaption() const { return m_pOnCaption; }
    QLabel* OffCaption() const { return m_pOffCaption; }
    QLabel* ProgramNumberLabel() const { return m_pProgramNumber; }
    QLabel* ProgramNameLabel() const { return m_pProgramName; }
    QPushButton* ApplyButton() const { return m_pApply; }
    QPushButton* CloseButton() const { return m_pClose; }
    CButtonColor* StepButton(EStepButton which) const { return m_pSteps[which]; }
    // "Take Position" beside the on (or off) field: the field takes the shaft's position.
    QPushButton* TakeButton(bool onValue) const { return onValue ? m_pTakeOn : m_pTakeOff; }

public slots:
    void OnApply();
    // Close and Esc: asks first when the channel field was changed.
    void reject() override;

signals:
    // After a setpoint was stored: the row it stands at now in edit mode, -1 after an add.
    void applied(int row);
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Show();
    void SetForm(const SSetPointForm& form);
    void UpdateCaptions();
    void Step(bool onValue, bool up);
    void DoubleStep(bool up);
    void StepDone(bool stored);
    void UpdateTakeButtons();
    // Puts the shaft's position into the on or off field; nothing is stored until Apply.
    void TakePosition(bool onValue);

    CDlgSetPointEditor m_editor;
    QLabel* m_pProgramNumber = nullptr;
    QLabel* m_pProgramName = nullptr;
    QLineEdit* m_pChannel = nullptr;
    QLineEdit* m_pOn = nullptr;
    QLineEdit* m_pOff = nullptr;
    QLabel* m_pOnCaption = nullptr;
    QLabel* m_pOffCaption = nullptr;
    CButtonColor* m_pSteps[StepButtonCount] = {};
    QPushButton* m_pTakeOn = nullptr;
    QPushButton* m_pTakeOff = nullptr;
    bool m_bTaking = false;
    QPushButton* m_pApply = nullptr;
    QPushButton* m_pClose = nullptr;
};
