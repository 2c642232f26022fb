#pragma once
// What a transfer leaves behind, told in words: after a success one summary line; after a failure
// or a cancel past the clear, the state the DRAXO is in now and the way back to its earlier
// project. The dialog and zorve-cli add how to restore in their own terms.

#include "SequenceObserver.h"

#include <string>

class CBackupTransferSequence;

struct STransferOutcome
{
    ESequenceResult eResult = ESequenceResult::Running;
    bool bTouched = false;        // the clear was sent: the device may have lost its project
    bool bClearConfirmed = false; // the device answered the clear
    int nHeld = 0;                // programs the device accepted whole
    int nTotal = 0;               // programs of the transfer
    int nGroup = 1;
    int nUnit = 1;
    std::string strBackup;        // the backup of the device's earlier project, empty for none
    bool bDeviceWasEmpty = false; // it held no project before
    std::string strBackupSkipped; // why no backup was made of what it held

    // A failure or cancel that has left the device without a complete project.
    bool NeedsRecovery() const { return eResult != ESequenceResult::Succeeded && bTouched; }
    // A backup exists to put back.
    bool CanRestore() const { return NeedsRecovery() && !strBackup.empty(); }
};

STransferOutcome DescribeTransfer(const CBackupTransferSequence& sequence);

namespace TransferOutcome
{
// "3 programs transferred to DRAXO group 1, unit 1; backup: FILE" and its forms without a backup.
std::string SuccessSummary(const STransferOutcome& outcome);
// The device's state after a failure past the clear and the backup that restores it;
// `restoreHint` (how this program restores a backup) follows when there is one to restore.
std::string RecoveryText(const STransferOutcome& outcome, const std::string& restoreHint);
} // namespace TransferOutcome
