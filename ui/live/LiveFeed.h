#pragma once
// Carries the I/O monitor's readings to whoever shows them live (the chart) or takes a value from
// them (the setpoint editor), so that the monitor window needs to know nothing of the main window.

#include "IOStatus.h"

#include <QElapsedTimer>
#include <QObject>

class CLiveFeed : public QObject
{
    Q_OBJECT
public:
    static CLiveFeed& Instance();

    // A reading taken while monitoring, which repeats reads at least `intervalMs` apart.
    void Publish(const IOStatus& status, int intervalMs = 100);
    // Monitoring has ended (stopped, failed, or its window closed).
    void End();

    bool IsRunning() const { return m_bRunning; }
    // The latest reading while monitoring, and whether it is at most one interval old (a
    // monitor that has fallen behind gives none: the shaft may have moved on since).
    const IOStatus& Latest() const { return m_latest; }
    bool HasFreshReading() const;
    int IntervalMs() const { return m_nIntervalMs; }

signals:
    void reading(const IOStatus& status);
    void ended();

private:
    bool m_bRunning = false;
    IOStatus m_latest;
    QElapsedTimer m_age;
    int m_nIntervalMs = 100;
};
