/*
 * Fills the shared step dialog with the three steps of a project read and decides what the end of
 * the run means. Success accepts the dialog; any other result passed to SequenceEnded locks Start
 * for as long as the dialog lives.
 */
#include "DlgReadProject.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "StepList.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DeviceDialogParts;

CDlgReadProject::CDlgReadProject(QWidget* parent, CPanelLink& link)
    : CDlgStepSequence(parent, link), m_seq(link)
{
    setObjectName(QStringLiteral("readProjectDialog"));
    setWindowTitle(Text(DeviceDialogText::ReadTitle));

    QGroupBox* stepsGroup = MakeStepsGroup();
    Steps()->AddStep(Text(DeviceDialogText::ReadStep1));
    Steps()->AddStep(Text(DeviceDialogText::ReadStep2));
    Steps()->AddStep(Text(DeviceDialogText::ReadStep3));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("readPurpose"));
    m_note->setWordWrap(true);
    m_note->hide();
    auto* above = new QVBoxLayout;
    above->addWidget(m_note);
    MakeControls();
    LayOutParts(above, stepsGroup, nullptr);
}

void CDlgReadProject::SetPurpose(const QString& title, const QString& note)
{
    setWindowTitle(title);
    m_note->setText(note);
    m_note->setVisible(!note.isEmpty());
}

void CDlgReadProject::SequenceEnded(ESequenceResult eResult)
{
    if (eResult == ESequenceResult::Succeeded)
    {
        m_bSuccess = true;
        accept();
        return;
    }
    // The flag keeps later UpdateControls calls from enabling Start again, and disabling the
    // button here takes effect without waiting for such a call. The focus goes to Cancel, the way
    // out that remains.
    m_bStartLocked = true;
    StartButton()->setEnabled(false);
    CancelButton()->setFocus();
}
