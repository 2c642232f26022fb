#pragma once
// The body the transfer and read dialogs share: a steps group with its check marks, the current
// action, a progress bar that keeps its room while hidden, and Setup on the left with Start and
// Cancel on the right. A dialog builds the parts in the order it wants them focused, adds its own
// widgets between them and lays them out in one go.

#include "DlgDeviceSequence.h"

class CDeviceSequence;
class CPanelLink;
class CStepList;
class CTextProgressBar;
class QGroupBox;
class QLabel;
class QLayout;
class QPushButton;

class CDlgStepSequence : public CDlgDeviceSequence
{
    Q_OBJECT
public:
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* SetupButton() const { return m_setup; }
    QLabel* ActionLine() const { return m_action; }
    CStepList* Steps() const { return m_steps; }
    CTextProgressBar* ProgressBar() const { return m_progress; }

    void OnStart();
    void OnCommunicationSetup();

protected:
    CDlgStepSequence(QWidget* parent, CPanelLink& link);

    // The empty steps group; the dialog adds its steps to Steps().
    QGroupBox* MakeStepsGroup();
    // The action group, the progress bar and the buttons, wired to their slots.
    void MakeControls();
    // Top to bottom: `above` (may be null), the steps, `belowSteps` (may be null), the action,
    // the progress bar and the buttons.
    void LayOutParts(QLayout* above, QGroupBox* stepsGroup, QWidget* belowSteps);

    // The sequence Start runs.
    virtual CDeviceSequence& StartSequence() = 0;
    // True when Start must stay disabled after the sequence ended.
    virtual bool StartLocked() const { return false; }
    // Called just before the sequence starts.
    virtual void PrepareStart() {}

    void UpdateControls() override;
    void OnAction(const std::string& strText) override;
    void OnStepDone(int nStep) override;
    void OnProgress(int nPercent) override;

private:
    CPanelLink& m_link;
    CStepList* m_steps = nullptr;
    QGroupBox* m_actionGroup = nullptr;
    QLabel* m_action = nullptr;
    CTextProgressBar* m_progress = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
};
