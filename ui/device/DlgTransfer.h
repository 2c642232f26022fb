#pragma once
// "Transfer to DRAXO": the steps of a transfer with their check marks, the current action and a
// progress bar over CTransferSequence. A failure leaves the dialog open for another try.
// Unless the user unticks it, the device's project is kept as a backup file before the clear;
// the file is named once the transfer is done.

#include "DlgStepSequence.h"
#include "BackupTransfer.h"

class QCheckBox;

class CDlgTransfer : public CDlgStepSequence
{
    Q_OBJECT
public:
    explicit CDlgTransfer(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    QCheckBox* BackupBox() const { return m_backup; }
    const CBackupTransferSequence& Sequence() const { return m_seq; }

protected:
    CDeviceSequence& StartSequence() override { return m_seq; }
    void PrepareStart() override;
    void UpdateControls() override;
    void SequenceEnded(ESequenceResult eResult) override;

private:
    CBackupTransferSequence m_seq;
    QCheckBox* m_backup = nullptr;
};
