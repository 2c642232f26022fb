#include "WakeWatch.h"

#include "DeviceSequence.h"

#include <QMetaObject>

CWakeWatch::CWakeWatch(std::function<void()> onWake, QObject* parent)
    : QObject(parent), m_onWake(std::move(onWake))
{
}

CWakeWatch::~CWakeWatch()
{
    // The link outlives this window; it must not post to it any more.
    if (m_pSeq != nullptr)
        m_pSeq->Link().SetWakeListener(nullptr);
}

void CWakeWatch::Watch(CDeviceSequence& seq)
{
    if (m_pSeq != nullptr && m_pSeq != &seq)
        m_pSeq->Link().SetWakeListener(nullptr);
    m_pSeq = &seq;
    SetEnabled(false);
    // Called on the thread that wakes the link; the notice is delivered on this object's thread,
    // and dropped with it should the window go first.
    seq.Link().SetWakeListener(
        [this]
        {
            QMetaObject::invokeMethod(
                this,
                [this]
                {
                    if (m_bEnabled)
                        m_onWake();
                },
                Qt::QueuedConnection);
        });
}

void CWakeWatch::SetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // A notice is posted per wake, not while the link stays woken: a wake that came while the
    // watch was off is looked for here, so it is not lost.
    if (bEnabled && m_pSeq != nullptr && m_pSeq->WaitWake(0))
        QMetaObject::invokeMethod(
            this,
            [this]
            {
                if (m_bEnabled)
                    m_onWake();
            },
            Qt::QueuedConnection);
}
