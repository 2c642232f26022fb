#include "DlgReadProject.h"

#include "DeviceDialogParts.h"
#include "DeviceDialogTexts.h"
#include "StepList.h"

#include <QGroupBox>
#include <QPushButton>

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
    MakeControls();
    LayOutParts(nullptr, stepsGroup, nullptr);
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
    StartButton()->setEnabled(false);
    CancelButton()->setFocus();
}
