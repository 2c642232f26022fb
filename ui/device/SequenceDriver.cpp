#include "SequenceDriver.h"

#include "DeviceSequence.h"
#include "WakeWatch.h"

CSequenceDriver::CSequenceDriver(QObject* parent)
    : QObject(parent), m_pWake(new CWakeWatch([this] { Poll(); }, this))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CSequenceDriver::Poll);
}

CSequenceDriver::~CSequenceDriver() = default;

bool CSequenceDriver::Start(CDeviceSequence& seq)
{
    m_pSeq = &seq;
    m_pWake->Watch(seq);
    // Start may already show boxes (a refused project); nothing may poll meanwhile.
    m_bInPoll = true;
    const bool bStarted = seq.Start();
    m_bInPoll = false;
    Arm();
    return bStarted;
}

void CSequenceDriver::Cancel()
{
    if (IsRunning())
        m_pSeq->Cancel();
}

bool CSequenceDriver::IsRunning() const
{
    return m_pSeq != nullptr && m_pSeq->IsRunning();
}

void CSequenceDriver::Poll()
{
    // A message box shown from inside Poll runs a nested event loop; the sequence must not be
    // entered again from there.
    if (m_bInPoll || m_pSeq == nullptr)
        return;
    m_pWake->SetEnabled(false);
    m_timer.stop();
    m_bInPoll = true;
    m_pSeq->Poll();
    m_bInPoll = false;
    Arm();
}

void CSequenceDriver::Arm()
{
    // Once the sequence has ended nobody drains the wake-up; a watch left on would fire for ever.
    if (!IsRunning())
    {
        m_pWake->SetEnabled(false);
        m_timer.stop();
        return;
    }
    m_pWake->SetEnabled(true);
    const int wait = m_pSeq->PollTimeoutMs();
    if (wait >= 0)
        m_timer.start(wait);
}
