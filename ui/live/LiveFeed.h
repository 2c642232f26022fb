#pragma once
// Carries the I/O monitor's readings to whoever shows them live (the chart), so that the monitor
// window needs to know nothing of the main window.

#include "IOStatus.h"

#include <QObject>

class CLiveFeed : public QObject
{
    Q_OBJECT
public:
    static CLiveFeed& Instance();

    // A reading taken while monitoring.
    void Publish(const IOStatus& status) { emit reading(status); }
    // Monitoring has ended (stopped, failed, or its window closed).
    void End() { emit ended(); }

signals:
    void reading(const IOStatus& status);
    void ended();
};
