/*
 * Shows one device request while it runs and closes with its result. The first show event queues
 * StartSequence, which starts the activity timer and hands the sequence to the base class. From
 * then on the observer calls update the line and the bar, and SequenceEnded closes the window.
 */
#include "DlgCommProgress.h"

#include "CommProgress.h"
#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "TextProgressBar.h"
#include "WholeContents.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

namespace
{
// The bar only shows that the request is under way; one step every tick.
constexpr int ACTIVITY_TICK_MS = 100;
} // namespace

// Only a reference to `seq` is kept, so it must outlive the dialog.
CDlgCommProgress::CDlgCommProgress(CCommProgressSequence& seq, QWidget* parent)
    : CDlgDeviceSequence(parent), m_seq(seq)
{
    setObjectName(QStringLiteral("commProgressDialog"));
    setWindowTitle(Text(DeviceDialogText::ProgressTitle));

    m_action = new QLabel(Text(DeviceDialogText::InitialAction), this);
    m_action->setAccessibleName(Text(DeviceDialogText::CurrentAction));
    m_action->setWordWrap(true);
    m_progress = DeviceDialogParts::ProgressBar(this, DeviceDialogText::Progress);
    // At one step each 100 ms, steps of 5 cross the range 0 to 100 in 20 ticks, about two seconds.
    m_progress->SetStep(5);
    m_cancel = Button(DeviceDialogText::Cancel, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_action);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    layout->addStrut(fontMetrics().averageCharWidth() * 52);

    connect(m_cancel, &QPushButton::clicked, this, &CDlgCommProgress::reject);
    m_activity.setInterval(ACTIVITY_TICK_MS);
    connect(&m_activity, &QTimer::timeout, m_progress, &CTextProgressBar::StepIt);
    KeepContentsWhole(this);
}

void CDlgCommProgress::showEvent(QShowEvent* event)
{
    CDlgDeviceSequence::showEvent(event);
    // A window can be shown more than once; the flag keeps the sequence from starting again.
    if (!m_bStarted)
    {
        m_bStarted = true;
        // Once the window is on screen, so that the user sees what is going on and can cancel
        // from the first request on.
        QMetaObject::invokeMethod(this, &CDlgCommProgress::StartSequence, Qt::QueuedConnection);
    }
}

void CDlgCommProgress::StartSequence()
{
    // The queued call may arrive after the window was closed; nothing is sent then.
    if (!isVisible())
        return;
    // Before RunSequence, whose UpdateControls call stops the timer again if the sequence refused
    // to start.
    m_activity.start();
    RunSequence(m_seq);
}

void CDlgCommProgress::UpdateControls()
{
    if (!IsRunning())
        m_activity.stop();
}

void CDlgCommProgress::SequenceEnded(ESequenceResult eResult)
{
    m_progress->SetPos(100);
    done(eResult == ESequenceResult::Succeeded ? Accepted : Rejected);
}

void CDlgCommProgress::OnAction(const std::string& strText)
{
    m_action->setText(QString::fromLatin1(strText.c_str()));
}

void CDlgCommProgress::OnProgress(int nPercent)
{
    m_progress->SetPos(nPercent);
}
