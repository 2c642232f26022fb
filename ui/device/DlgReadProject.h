#pragma once
// "Read Project From DRAXO" over CReadSequence. After a failure Start stays disabled: what was
// read so far is in the project, and a new read starts from a new dialog.

#include "DlgStepSequence.h"
#include "ReadSequence.h"

class CDlgReadProject : public CDlgStepSequence
{
    Q_OBJECT
public:
    explicit CDlgReadProject(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    // True once the whole project has arrived.
    bool Succeeded() const { return m_bSuccess; }

    const CReadSequence& Sequence() const { return m_seq; }

protected:
    CDeviceSequence& StartSequence() override { return m_seq; }
    bool StartLocked() const override { return m_bStartLocked; }
    void PrepareStart() override { m_bSuccess = false; }
    void SequenceEnded(ESequenceResult eResult) override;

private:
    CReadSequence m_seq;
    bool m_bSuccess = false;
    bool m_bStartLocked = false;
};
