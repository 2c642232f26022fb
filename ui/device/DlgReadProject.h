#pragma once
// "Read Project From DRAXO" over CReadSequence. After a failure Start stays disabled: what was
// read so far is in the project, and a new read starts from a new dialog.

#include "DlgDeviceSequence.h"
#include "ReadSequence.h"

class CStepList;
class CTextProgressBar;
class QLabel;
class QPushButton;

class CDlgReadProject : public CDlgDeviceSequence
{
    Q_OBJECT
public:
    explicit CDlgReadProject(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    // True once the whole project has arrived.
    bool Succeeded() const { return m_bSuccess; }

    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* SetupButton() const { return m_setup; }
    QLabel* ActionLine() const { return m_action; }
    CStepList* Steps() const { return m_steps; }
    const CReadSequence& Sequence() const { return m_seq; }

    void OnStart();
    void OnCommunicationSetup();

protected:
    void UpdateControls() override;
    void SequenceEnded(ESequenceResult eResult) override;
    void OnAction(const std::string& strText) override;
    void OnStepDone(int nStep) override;
    void OnProgress(int nPercent) override;

private:
    CPanelLink& m_link;
    CReadSequence m_seq;
    bool m_bSuccess = false;
    bool m_bStartLocked = false;
    CStepList* m_steps = nullptr;
    QLabel* m_action = nullptr;
    CTextProgressBar* m_progress = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
};
