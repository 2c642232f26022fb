/*
 * Ties closing the dialog to the end of its sequence: reject only asks for the cancel, and
 * OnFinished later closes the window.
 */
#include "DlgDeviceSequence.h"

#include "DeviceSequence.h"

CDlgDeviceSequence::CDlgDeviceSequence(QWidget* parent) : QDialog(parent) {}

void CDlgDeviceSequence::reject()
{
    if (!IsRunning())
    {
        QDialog::reject();
        return;
    }
    // The sequence ends within moments; the window goes when it has.
    m_bCloseWanted = true;
    m_driver.Cancel();
}

bool CDlgDeviceSequence::RunSequence(CDeviceSequence& seq)
{
    m_bCloseWanted = false;
    seq.SetObserver(this);
    const bool bStarted = m_driver.Start(seq);
    UpdateControls();
    return bStarted;
}

void CDlgDeviceSequence::OnFinished(ESequenceResult eResult)
{
    UpdateControls();
    // A close request wins even if the sequence succeeded before the cancel took effect, so
    // SequenceEnded is not called then.
    if (m_bCloseWanted || eResult == ESequenceResult::Cancelled)
    {
        m_bCloseWanted = false;
        SequenceCancelled();
        QDialog::reject();
        return;
    }
    SequenceEnded(eResult);
}
