#pragma once
// What every device dialog that runs a sequence shares: the sequence runs from the event loop,
// only Cancel stays usable while it runs, and Esc, Cancel and the window's close button all
// cancel it. A cancelled sequence closes the dialog without any message.

#include "SequenceDriver.h"
#include "SequenceObserver.h"

#include <QDialog>

class CDeviceSequence;

class CDlgDeviceSequence : public QDialog, public ISequenceObserver
{
    Q_OBJECT
public:
    bool IsRunning() const { return m_driver.IsRunning(); }
    // Cancels a running sequence (the dialog closes once it has ended), else closes.
    void reject() override;

protected:
    explicit CDlgDeviceSequence(QWidget* parent);

    // Starts `seq` with this dialog as its observer. False when it refused to start.
    bool RunSequence(CDeviceSequence& seq);
    // Enables the controls for the running state (IsRunning()).
    virtual void UpdateControls() = 0;
    // The end of a sequence that was not cancelled; the controls are updated by then.
    virtual void SequenceEnded(ESequenceResult eResult) { (void)eResult; }
    // A cancelled sequence, just before the dialog closes.
    virtual void SequenceCancelled() {}

    void OnFinished(ESequenceResult eResult) final;

    CSequenceDriver m_driver;

private:
    bool m_bCloseWanted = false;
};
