#pragma once
// "Read Project From DRAXO" over CReadSequence. After a failure Start stays disabled: what was
// read so far is in the project, and a new read starts from a new dialog.

#include "DlgStepSequence.h"
#include "ReadSequence.h"

class QLabel;

class CDlgReadProject : public CDlgStepSequence
{
    Q_OBJECT
public:
    explicit CDlgReadProject(QWidget* parent = nullptr, CPanelLink& link = ThePanelLink());

    // A read for another purpose than replacing the open project (a compare) says so in its
    // title and in a line above the steps.
    void SetPurpose(const QString& title, const QString& note);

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
    QLabel* m_note = nullptr;
    bool m_bSuccess = false;
    bool m_bStartLocked = false;
};
