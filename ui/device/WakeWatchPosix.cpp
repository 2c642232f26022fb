/*
 * Turns readability of the sequence's wake descriptor into calls of m_onWake, through a notifier
 * that Watch creates and SetEnabled switches.
 */
#include "WakeWatch.h"

#include "DeviceSequence.h"

#include <QSocketNotifier>

CWakeWatch::CWakeWatch(std::function<void()> onWake, QObject* parent)
    : QObject(parent), m_onWake(std::move(onWake))
{
}

CWakeWatch::~CWakeWatch() = default;

void CWakeWatch::Watch(CDeviceSequence& seq)
{
    m_pSeq = &seq;
    auto* notifier = static_cast<QSocketNotifier*>(m_pNative);
    // A notifier already on the same descriptor is kept; on the first call there is none, and the
    // delete does nothing.
    if (notifier == nullptr || notifier->socket() != seq.GetWakeFd())
    {
        delete notifier;
        notifier = new QSocketNotifier(seq.GetWakeFd(), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { m_onWake(); });
        m_pNative = notifier;
    }
    // A new QSocketNotifier starts out enabled, so it is switched off until asked for.
    SetEnabled(false);
}

void CWakeWatch::SetEnabled(bool bEnabled)
{
    m_bEnabled = bEnabled;
    // The descriptor stays readable until the sequence drains it: the notifier fires again.
    if (m_pNative != nullptr)
        static_cast<QSocketNotifier*>(m_pNative)->setEnabled(bEnabled);
}
