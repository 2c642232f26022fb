#pragma once
// "Transfer to DRAXO": the steps of a transfer with their check marks, the current action and a
// progress bar over CTransferSequence. A failure leaves the dialog open for another try.
// Unless the user unticks it, the device's project is kept as a backup file before the clear
// (with its own caption and the first part of the one progress bar). Success ends with a summary; a failure or cancel
// after the clear ends with one message that says what the DRAXO holds now and offers to restore
// the backup ("Restore Backup to DRAXO"), which the caller then runs (RestoreWanted).
// SetRestore makes the dialog send a backup's plan instead of the open project.

#include "DlgStepSequence.h"
#include "BackupTransfer.h"

class QCheckBox;
class QLabel;

class CDlgTransfer : public CDlgStepSequence
{
    Q_OBJECT
public:
    explicit CDlgTransfer(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    QCheckBox* BackupBox() const { return m_backup; }
    const CBackupTransferSequence& Sequence() const { return m_seq; }

    // Sends `plan`, made from the backup file `path`, instead of the open project.
    void SetRestore(const std::string& path, STransferPlan plan);
    // The backup the user asked to restore in the closing message; empty for none.
    const std::string& RestoreWanted() const { return m_strRestoreWanted; }


protected:
    CDeviceSequence& StartSequence() override { return m_seq; }
    void PrepareStart() override;
    void UpdateControls() override;
    void SequenceEnded(ESequenceResult eResult) override;
    void SequenceCancelled() override;

private:
    // After a failure or cancel past the clear: the one message, with the restore button when
    // there is a backup.
    void ShowRecovery();

    CBackupTransferSequence m_seq;
    QCheckBox* m_backup = nullptr;
    QLabel* m_restoring = nullptr;
    std::string m_strRestoreWanted;
};
