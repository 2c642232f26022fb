/*
 * Supplies the widgets and the start logic that step dialogs share, while the derived class
 * provides the sequence. A derived constructor must call MakeStepsGroup and MakeControls before
 * LayOutParts, which places and focuses what they created. OnStart then resets the display, lets
 * the derived class prepare and runs its sequence, whose callbacks tick the steps and move the
 * bar.
 */
#include "DlgStepSequence.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "DlgCommSetup.h"
#include "StepList.h"
#include "TextProgressBar.h"
#include "WholeContents.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

CDlgStepSequence::CDlgStepSequence(QWidget* parent, CPanelLink& link)
    : CDlgDeviceSequence(parent), m_link(link)
{
}

QGroupBox* CDlgStepSequence::MakeStepsGroup()
{
    auto* stepsGroup = new QGroupBox(Text(DeviceDialogText::StepsGroup), this);
    auto* stepsLayout = new QVBoxLayout(stepsGroup);
    m_steps = new CStepList(stepsGroup);
    stepsLayout->addWidget(m_steps);
    return stepsGroup;
}

void CDlgStepSequence::MakeControls()
{
    m_actionGroup = ActionGroup(this, m_action);
    m_progress = DeviceDialogParts::ProgressBar(this, DeviceDialogText::Progress);
    m_progress->SetShowText(true);
    QSizePolicy keep = m_progress->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_progress->setSizePolicy(keep);
    m_progress->hide();

    // Qt's Tab order follows creation, so these three are made in the order they stand from left
    // to right.
    m_setup = Button(DeviceDialogText::CommSetupButton, this);
    m_start = Button(DeviceDialogText::Start, this);
    m_cancel = Button(DeviceDialogText::Cancel, this);

    connect(m_start, &QPushButton::clicked, this, &CDlgStepSequence::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgStepSequence::reject);
    connect(m_setup, &QPushButton::clicked, this, &CDlgStepSequence::OnCommunicationSetup);
}

void CDlgStepSequence::LayOutParts(QLayout* above, QGroupBox* stepsGroup, QWidget* belowSteps)
{
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_setup);
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    if (above)
        layout->addLayout(above);
    layout->addWidget(stepsGroup);
    if (belowSteps)
        layout->addWidget(belowSteps);
    layout->addWidget(m_actionGroup);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);

    m_start->setFocus();
    // The width goes on the layout: a minimum set on the window would replace the layout's
    // minimum height, and the window could be squeezed until its texts lose their lower halves.
    layout->addStrut(fontMetrics().averageCharWidth() * 64);
    KeepContentsWhole(this);
}

void CDlgStepSequence::OnStart()
{
    // Repeats the conditions that disable the button, because the method is public.
    if (IsRunning() || StartLocked())
        return;
    m_steps->ClearAll();
    m_action->clear();
    m_progress->SetPos(0);
    m_progress->show();
    // Must come before the run, so that options the derived class sets here apply to this attempt
    // and not to the next.
    PrepareStart();
    RunSequence(StartSequence());
}

void CDlgStepSequence::OnCommunicationSetup()
{
    if (IsRunning())
        return;
    // The setup window works on the link given to this dialog, and exec holds this method until it
    // is closed.
    CDlgCommSetup setup(this, m_link);
    setup.exec();
}

void CDlgStepSequence::UpdateControls()
{
    const bool bRunning = IsRunning();
    m_start->setEnabled(!bRunning && !StartLocked());
    m_setup->setEnabled(!bRunning);
    m_cancel->setEnabled(true);
    // A button loses the focus when it is disabled for a run. Start takes it back once it is
    // usable, so a retry needs only a key press.
    if (!bRunning && m_start->isEnabled())
        m_start->setFocus();
}

void CDlgStepSequence::OnAction(const std::string& strText)
{
    m_action->setText(QString::fromLatin1(strText.c_str()));
}

void CDlgStepSequence::OnStepDone(int nStep)
{
    m_steps->SetDone(nStep, true);
}

void CDlgStepSequence::OnProgress(int nPercent)
{
    m_progress->SetPos(nPercent);
}
