#pragma once
// The I/O status window's reads: one read on Refresh, or monitoring, which repeats reads one at a
// time with at least the minimum interval between their starts until Stop (or a failed read).
// The port stays open while monitoring. Stop lets the read in flight finish; its reading is still
// delivered, then OnFinished(Succeeded) arrives. A failed read shows the status message and
// "Unable to get IO Status from DRAXO", and ends with Failed (the last reading stays the caller's).
//
// Run the detection first (CIOStatusSequence does, and gives the first reading).

#include "DeviceSequence.h"
#include "IOStatus.h"

#include <chrono>

class IIOMonitorObserver : public ISequenceObserver
{
public:
    // A new reading, on the caller's thread.
    virtual void OnReading(const IOStatus& status) { (void)status; }
};

class CIOMonitor : public CDeviceSequence
{
public:
    static constexpr std::chrono::milliseconds DEFAULT_INTERVAL{100};

    explicit CIOMonitor(CPanelLink& link = ThePanelLink());

    void SetObserver(IIOMonitorObserver* pObserver);
    // 0 reads back to back. Takes effect with the next read.
    void SetMinimumInterval(std::chrono::milliseconds interval) { m_interval = interval; }
    std::chrono::milliseconds GetMinimumInterval() const { return m_interval; }
    // One read instead of monitoring (the Refresh button); set before Start.
    void SetSingleRead(bool bSingle) { m_bSingle = bSingle; }

    // Ends monitoring after the read in flight; safe from any thread.
    void Stop();
    bool IsStopping() const { return m_bStop; }

    const IOStatus& GetStatus() const { return m_status; }
    unsigned long GetReadings() const { return m_nReadings; }

protected:
    void OnStart() override;
    bool StopRequested() const override { return m_bStop; }

private:
    void ReadOnce();

    IIOMonitorObserver* m_pMonitorObserver = nullptr;
    std::chrono::milliseconds m_interval = DEFAULT_INTERVAL;
    bool m_bSingle = false;
    std::atomic<bool> m_bStop{false};
    IOStatus m_status;
    unsigned long m_nReadings = 0;
    std::chrono::steady_clock::time_point m_lastStart{};
};
