#include "DlgReadProject.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "DlgCommSetup.h"
#include "StepList.h"
#include "TextProgressBar.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

CDlgReadProject::CDlgReadProject(QWidget* parent, CPanelLink& link)
    : CDlgDeviceSequence(parent), m_link(link), m_seq(link)
{
    setObjectName(QStringLiteral("readProjectDialog"));
    setWindowTitle(Text(DeviceDialogText::ReadTitle));

    auto* stepsGroup = new QGroupBox(Text(DeviceDialogText::StepsGroup), this);
    auto* stepsLayout = new QVBoxLayout(stepsGroup);
    m_steps = new CStepList(stepsGroup);
    m_steps->AddStep(Text(DeviceDialogText::ReadStep1));
    m_steps->AddStep(Text(DeviceDialogText::ReadStep2));
    m_steps->AddStep(Text(DeviceDialogText::ReadStep3));
    stepsLayout->addWidget(m_steps);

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
    layout->addWidget(stepsGroup);
    layout->addWidget(actionGroup);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    connect(m_start, &QPushButton::clicked, this, &CDlgReadProject::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgReadProject::reject);
    connect(m_setup, &QPushButton::clicked, this, &CDlgReadProject::OnCommunicationSetup);
    m_start->setFocus();
    setMinimumWidth(fontMetrics().averageCharWidth() * 64);
}

void CDlgReadProject::OnStart()
{
    if (IsRunning() || m_bStartLocked)
        return;
    m_bSuccess = false;
    m_steps->ClearAll();
    m_action->clear();
    m_progress->SetPos(0);
    m_progress->show();
    RunSequence(m_seq);
}

void CDlgReadProject::OnCommunicationSetup()
{
    if (IsRunning())
        return;
    CDlgCommSetup setup(this, m_link);
    setup.exec();
}

void CDlgReadProject::UpdateControls()
{
    const bool bRunning = IsRunning();
    m_start->setEnabled(!bRunning && !m_bStartLocked);
    m_setup->setEnabled(!bRunning);
    m_cancel->setEnabled(true);
    if (!bRunning && m_start->isEnabled())
        m_start->setFocus();
}

void CDlgReadProject::SequenceEnded(ESequenceResult eResult)
{
    if (eResult == ESequenceResult::Succeeded)
    {
        m_bSuccess = true;
        accept();
        return;
    }
    m_bStartLocked = true;
    m_start->setEnabled(false);
    m_cancel->setFocus();
}

void CDlgReadProject::OnAction(const std::string& strText)
{
    m_action->setText(QString::fromLatin1(strText.c_str()));
}

void CDlgReadProject::OnStepDone(int nStep)
{
    m_steps->SetDone(nStep, true);
}

void CDlgReadProject::OnProgress(int nPercent)
{
    m_progress->SetPos(nPercent);
}
