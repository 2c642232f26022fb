/*
 * Stores each reading and restarts its age clock before the signal goes out, so a slot that asks
 * for the latest reading gets this one.
 */
#include "LiveFeed.h"

CLiveFeed& CLiveFeed::Instance()
{
    static CLiveFeed feed;
    return feed;
}

void CLiveFeed::Publish(const IOStatus& status, int intervalMs)
{
    m_bRunning = true;
    m_latest = status;
    m_nIntervalMs = intervalMs;
    m_age.start();
    emit reading(status);
}

void CLiveFeed::End()
{
    m_bRunning = false;
    m_age.invalidate();
    emit ended();
}

bool CLiveFeed::HasFreshReading() const
{
    return m_bRunning && m_age.isValid() && m_age.elapsed() <= m_nIntervalMs;
}
