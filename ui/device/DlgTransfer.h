#pragma once
// "Transfer to DRAXO": the steps of a transfer with their check marks, the current action and a
// progress bar over CTransferSequence. A failure leaves the dialog open for another try.
// Unless the user unticks it, the device's project is kept as a backup file before the clear;
// the file is named once the transfer is done.

#include "DlgDeviceSequence.h"
#include "BackupTransfer.h"

class CStepList;
class CTextProgressBar;
class QCheckBox;
class QLabel;
class QPushButton;

class CDlgTransfer : public CDlgDeviceSequence
{
    Q_OBJECT
public:
    explicit CDlgTransfer(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }
    QPushButton* SetupButton() const { return m_setup; }
    QLabel* ActionLine() const { return m_action; }
    CStepList* Steps() const { return m_steps; }
    CTextProgressBar* ProgressBar() const { return m_progress; }
    QCheckBox* BackupBox() const { return m_backup; }
    const CBackupTransferSequence& Sequence() const { return m_seq; }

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
    CBackupTransferSequence m_seq;
    CStepList* m_steps = nullptr;
    QLabel* m_action = nullptr;
    CTextProgressBar* m_progress = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QCheckBox* m_backup = nullptr;
};
