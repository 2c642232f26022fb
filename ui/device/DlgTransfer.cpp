#include "DlgTransfer.h"

#include "BackupTexts.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "backup/BackupWindowTexts.h"
#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "StepList.h"

#include <QCheckBox>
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
    LayOutParts(cautionRow, stepsGroup, m_backup);
}

void CDlgTransfer::PrepareStart()
{
    m_seq.SetBackup(m_backup->isChecked());
}

void CDlgTransfer::UpdateControls()
{
    CDlgStepSequence::UpdateControls();
    m_backup->setEnabled(!IsRunning());
}

void CDlgTransfer::SequenceEnded(ESequenceResult eResult)
{
    if (eResult != ESequenceResult::Succeeded)
        return;
    // The dialog closes on success, so the backup's file is named before it goes.
    if (!m_seq.GetBackupFile().empty())
        AfxMessageBox(StrFormat(BackupText::BackupSaved, m_seq.GetBackupFile().c_str()),
                      MB_OK | MB_ICONINFORMATION);
    accept();
}
