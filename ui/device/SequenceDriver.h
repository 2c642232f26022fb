#pragma once
// Runs a device sequence from the Qt event loop: a watch on the link's wake-up (the worker wakes
// it when a request is done) and a single-shot timer for paced waits call Poll on the GUI thread,
// so the observer's calls and every message box come there too.

#include <QObject>
#include <QTimer>

class CDeviceSequence;
class CWakeWatch;

class CSequenceDriver : public QObject
{
    Q_OBJECT
public:
    explicit CSequenceDriver(QObject* parent = nullptr);
    ~CSequenceDriver() override;

    // Starts `seq` (its observer set beforehand). False when it refused to start; its
    // OnFinished has come then.
    bool Start(CDeviceSequence& seq);
    // Asks the running sequence to end quietly; the end arrives through its observer.
    void Cancel();
    bool IsRunning() const;
    CDeviceSequence* Sequence() const { return m_pSeq; }

private:
    void Poll();
    void Arm();

    CDeviceSequence* m_pSeq = nullptr;
    CWakeWatch* m_pWake;
    QTimer m_timer;
    bool m_bInPoll = false;
};
