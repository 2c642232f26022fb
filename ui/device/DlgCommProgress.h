#pragma once
// "Communication Progress": the small window of the single-request commands (information, clear
// memory, auto-zero, I/O status, the firmware check). It is on screen before the detection
// starts, runs its sequence, and closes by itself when the sequence ends: Accepted on success.
// Cancel (or Esc) ends the sequence quietly.

#include "DlgDeviceSequence.h"

#include <QTimer>

class CCommProgressSequence;
class CTextProgressBar;
class QLabel;
class QPushButton;

class CDlgCommProgress : public CDlgDeviceSequence
{
    Q_OBJECT
public:
    CDlgCommProgress(CCommProgressSequence& seq, QWidget* parent = nullptr);

    QLabel* ActionLine() const { return m_action; }
    QPushButton* CancelButton() const { return m_cancel; }
    CTextProgressBar* ProgressBar() const { return m_progress; }
    bool HasStarted() const { return m_bStarted; }

protected:
    void showEvent(QShowEvent* event) override;
    void UpdateControls() override;
    void SequenceEnded(ESequenceResult eResult) override;
    void OnAction(const std::string& strText) override;
    void OnProgress(int nPercent) override;

private:
    void StartSequence();

    CCommProgressSequence& m_seq;
    bool m_bStarted = false;
    QLabel* m_action = nullptr;
    CTextProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer m_activity;
};
