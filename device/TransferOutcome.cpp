/*
 * Copies the end state of a transfer sequence into a plain record and puts that record into words.
 * SuccessSummary and RecoveryText read nothing but the record, so they need no live sequence. Both
 * choose their backup sentence in the same order: a backup file, a device that was empty, a backup
 * that was skipped, and last no backup at all.
 */
#include "TransferOutcome.h"

#include "BackupTexts.h"
#include "BackupTransfer.h"
#include "TextUtil.h"

STransferOutcome DescribeTransfer(const CBackupTransferSequence& sequence)
{
    STransferOutcome outcome;
    outcome.eResult = sequence.GetResult();
    // A clear sent without an answer counts as touched too; only an answered one counts as
    // confirmed below.
    outcome.bTouched =
        sequence.GetDeviceState() != CTransferSequence::EDeviceState::Untouched;
    outcome.bClearConfirmed =
        sequence.GetDeviceState() == CTransferSequence::EDeviceState::Cleared;
    outcome.nHeld = sequence.GetProgramsSent();
    outcome.nTotal = static_cast<int>(sequence.GetPlan().programs.size());
    outcome.nGroup = sequence.GetGroup();
    outcome.nUnit = sequence.GetUnit();
    outcome.strBackup = sequence.GetBackupFile();
    outcome.bDeviceWasEmpty = sequence.WasDeviceEmpty();
    outcome.strBackupSkipped = sequence.GetBackupSkipped();
    return outcome;
}

namespace TransferOutcome
{
std::string SuccessSummary(const STransferOutcome& outcome)
{
    std::string text =
        StrFormat(outcome.nTotal == 1 ? BackupText::SummaryOne : BackupText::SummaryMany,
                  outcome.nTotal, outcome.nGroup, outcome.nUnit);
    if (!outcome.strBackup.empty())
        text += StrFormat(BackupText::SummaryBackup, outcome.strBackup.c_str());
    else if (outcome.bDeviceWasEmpty)
        text += BackupText::SummaryWasEmpty;
    else if (!outcome.strBackupSkipped.empty())
        text += BackupText::SummaryIncomplete;
    else
        text += BackupText::SummaryNoBackup;
    return text;
}

std::string RecoveryText(const STransferOutcome& outcome, const std::string& restoreHint)
{
    // Programs held are counted only after a confirmed clear, say 2 of 5. While the clear is
    // unanswered the device may still hold its earlier project, so a count could mislead.
    std::string text =
        outcome.bClearConfirmed
            ? StrFormat(BackupText::RecoveryCleared, outcome.nGroup, outcome.nUnit, outcome.nHeld,
                        outcome.nTotal)
            : StrFormat(BackupText::RecoveryMaybeCleared, outcome.nGroup, outcome.nUnit);
    if (!outcome.strBackup.empty())
    {
        text += " " + StrFormat(BackupText::RecoveryBackup, outcome.strBackup.c_str());
        // The hint explains how to put a backup back, so it is added in this branch alone.
        if (!restoreHint.empty())
            text += " " + restoreHint;
    }
    else if (outcome.bDeviceWasEmpty)
        text += std::string(" ") + BackupText::RecoveryWasEmpty;
    else if (!outcome.strBackupSkipped.empty())
        text += std::string(" ") + BackupText::RecoveryWasIncomplete;
    else
        text += std::string(" ") + BackupText::RecoveryNoBackup;
    return text;
}
} // namespace TransferOutcome
