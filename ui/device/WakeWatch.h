#pragma once
// Tells the GUI thread that a device sequence's link was woken (a request finished, or the work
// thread has something to show). While enabled it calls back as long as the link stays woken,
// so a wake that comes while the callback is busy is never lost. One implementation file per
// system: a QSocketNotifier on the link's descriptor (WakeWatchPosix.cpp), a notice the link's
// wake listener posts to the GUI thread (WakeWatchWin32.cpp).

#include <QObject>

#include <functional>

class CDeviceSequence;

class CWakeWatch : public QObject
{
    Q_OBJECT
public:
    CWakeWatch(std::function<void()> onWake, QObject* parent = nullptr);
    ~CWakeWatch() override;

    // Follows `seq` from now on; call before it starts.
    void Watch(CDeviceSequence& seq);
    void SetEnabled(bool bEnabled);

private:
    std::function<void()> m_onWake;
    CDeviceSequence* m_pSeq = nullptr;
    QObject* m_pNative = nullptr;
    bool m_bEnabled = false;
};
