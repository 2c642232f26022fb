/*
 * Sets up the transfer window with its caution, steps and backup box, and tells the user how a
 * transfer ended. The box is passed to the sequence just before each start. Afterwards
 * DescribeTransfer turns the sequence's state into an outcome, from which the success summary or
 * the recovery message is made. If the user asks for a restore, this window only records the
 * backup and closes.
 */
#include "DlgTransfer.h"

#include "BackupTexts.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "backup/BackupWindowTexts.h"
#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "StepList.h"

#include "TransferOutcome.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

using namespace DeviceDialogParts;

CDlgTransfer::CDlgTransfer(QWidget* parent, CPanelLink& link)
    : CDlgStepSequence(parent, link), m_seq(link)
{
    setObjectName(QStringLiteral("transferDialog"));
    setWindowTitle(Text(DeviceDialogText::TransferTitle));

    auto* caution = new QLabel(Text(DeviceDialogText::TransferCaution), this);
    caution->setWordWrap(true);
    caution->setAccessibleName(Text(DeviceDialogText::TransferCaution));
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(
        style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    auto* cautionRow = new QHBoxLayout;
    cautionRow->addWidget(icon);
    cautionRow->addWidget(caution, 1);

    // Shown only when a backup is to be restored instead of the open project.
    m_restoring = new QLabel(this);
    m_restoring->setObjectName(QStringLiteral("restoringBackup"));
    m_restoring->setWordWrap(true);
    m_restoring->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_restoring->hide();

    QGroupBox* stepsGroup = MakeStepsGroup();
    Steps()->AddStep(Text(DeviceDialogText::TransferStep1));
    Steps()->AddStep(Text(DeviceDialogText::TransferStep2));
    Steps()->AddStep(Text(DeviceDialogText::TransferStep3));
    Steps()->AddStep(Text(DeviceDialogText::TransferStep4));
    // The device restarts by itself after the load-memory end; the step is never shown.
    Steps()->AddStep(Text(DeviceDialogText::TransferStep5), false);

    // Made between the steps and the buttons, so Tab reaches it where it stands.
    m_backup = new QCheckBox(Text(BackupWindowText::KeepBackup), this);
    m_backup->setObjectName(QStringLiteral("keepBackup"));
    m_backup->setChecked(true);

    MakeControls();
    auto* above = new QVBoxLayout;
    above->addLayout(cautionRow);
    above->addWidget(m_restoring);
    LayOutParts(above, stepsGroup, m_backup);
}

void CDlgTransfer::SetRestore(const std::string& path, STransferPlan plan)
{
    // The plan is moved into the sequence, so this has to be called before Start for the run to
    // send it.
    m_seq.SetPlan(std::move(plan));
    // The caption is read as Latin-1 but the path as UTF-8, so accented letters in a file name
    // come out right.
    m_restoring->setText(QString::fromLatin1(BackupWindowText::Restoring)
                             .replace(QStringLiteral("%s"), QString::fromStdString(path)));
    m_restoring->setAccessibleName(m_restoring->text());
    m_restoring->show();
}

void CDlgTransfer::SequenceCancelled()
{
    ShowRecovery();
}

void CDlgTransfer::ShowRecovery()
{
    const STransferOutcome outcome = DescribeTransfer(m_seq);
    // Nothing is shown when the outcome needs no recovery, so a failure or cancel of that kind
    // adds no message here.
    if (!outcome.NeedsRecovery())
        return;
    const std::string text = TransferOutcome::RecoveryText(outcome, BackupText::RestoreHintDesktop);
    // Without a backup to restore, the same text appears with OK alone.
    if (!outcome.CanRestore())
    {
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        return;
    }
    if (AfxMessageBoxWithAction(text, MB_OK | MB_ICONWARNING, BackupWindowText::RestoreButton) ==
        IDACTION)
    {
        // Stored before the dialog closes, because the caller can only act on it afterwards.
        // Answering with OK leaves it unchanged and the window open.
        m_strRestoreWanted = outcome.strBackup;
        // The restore runs in a transfer window of its own.
        QDialog::reject();
    }
}

void CDlgTransfer::PrepareStart()
{
    // Read at every start, so a tick changed between two attempts counts for the next one.
    m_seq.SetBackup(m_backup->isChecked());
}

void CDlgTransfer::UpdateControls()
{
    CDlgStepSequence::UpdateControls();
    // PrepareStart has already copied the choice into the sequence, so a click during the run
    // would change only the box.
    m_backup->setEnabled(!IsRunning());
}

void CDlgTransfer::SequenceEnded(ESequenceResult eResult)
{
    // The dialog stays open after this unless the user chose the restore.
    if (eResult != ESequenceResult::Succeeded)
    {
        ShowRecovery();
        return;
    }
    // The dialog closes on success, so what was done (and the backup's file) is told before it
    // goes.
    AfxMessageBox(TransferOutcome::SuccessSummary(DescribeTransfer(m_seq)),
                  MB_OK | MB_ICONINFORMATION);
    accept();
}
