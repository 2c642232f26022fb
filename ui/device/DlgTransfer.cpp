#include "DlgTransfer.h"

#include "BackupTexts.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "backup/BackupWindowTexts.h"
#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "DlgCommSetup.h"
#include "StepList.h"
#include "TextProgressBar.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

CDlgTransfer::CDlgTransfer(QWidget* parent, CPanelLink& link)
    : CDlgDeviceSequence(parent), m_link(link), m_seq(link)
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

    auto* stepsGroup = new QGroupBox(Text(DeviceDialogText::StepsGroup), this);
    auto* stepsLayout = new QVBoxLayout(stepsGroup);
    m_steps = new CStepList(stepsGroup);
    m_steps->AddStep(Text(DeviceDialogText::TransferStep1));
    m_steps->AddStep(Text(DeviceDialogText::TransferStep2));
    m_steps->AddStep(Text(DeviceDialogText::TransferStep3));
    m_steps->AddStep(Text(DeviceDialogText::TransferStep4));
    // The device restarts by itself after the load-memory end; the step is never shown.
    m_steps->AddStep(Text(DeviceDialogText::TransferStep5), false);
    stepsLayout->addWidget(m_steps);

    m_backup = new QCheckBox(Text(BackupWindowText::KeepBackup), this);
    m_backup->setObjectName(QStringLiteral("keepBackup"));
    m_backup->setChecked(true);

    QGroupBox* actionGroup = ActionGroup(this, m_action);
    m_progress = DeviceDialogParts::ProgressBar(this, DeviceDialogText::Progress);
    m_progress->SetShowText(true);
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();

    m_setup = Button(DeviceDialogText::CommSetupButton, this);
    m_start = Button(DeviceDialogText::Start, this);
    m_cancel = Button(DeviceDialogText::Cancel, this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_setup);
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cautionRow);
    layout->addWidget(stepsGroup);
    layout->addWidget(m_backup);
    layout->addWidget(actionGroup);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &CDlgTransfer::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgTransfer::reject);
    connect(m_setup, &QPushButton::clicked, this, &CDlgTransfer::OnCommunicationSetup);
    m_start->setFocus();
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);
}

void CDlgTransfer::OnStart()
{
    if (IsRunning())
        return;
    m_steps->ClearAll();
    m_action->clear();
    m_progress->SetPos(0);
    m_progress->show();
    m_seq.SetBackup(m_backup->isChecked());
    RunSequence(m_seq);
}

void CDlgTransfer::OnCommunicationSetup()
{
    if (IsRunning())
        return;
    CDlgCommSetup setup(this, m_link);
    setup.exec();
}

void CDlgTransfer::UpdateControls()
{
    const bool bRunning = IsRunning();
    m_start->setEnabled(!bRunning);
    m_setup->setEnabled(!bRunning);
    m_backup->setEnabled(!bRunning);
    m_cancel->setEnabled(true);
    if (!bRunning)
        m_start->setFocus();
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

void CDlgTransfer::OnAction(const std::string& strText)
{
    m_action->setText(QString::fromLatin1(strText.c_str()));
}

void CDlgTransfer::OnStepDone(int nStep)
{
    m_steps->SetDone(nStep, true);
}

void CDlgTransfer::OnProgress(int nPercent)
{
    m_progress->SetPos(nPercent);
}
