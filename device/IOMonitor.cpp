/*
 * Repeats the I/O status request by letting the callback of each read start or schedule the next,
 * so two reads are not in flight together. m_bStop, which Stop may set from another thread, is
 * looked at after a reading has been delivered.
 */
#include "IOMonitor.h"

#include "DeviceTexts.h"
#include "MessageService.h"

CIOMonitor::CIOMonitor(CPanelLink& link) : CDeviceSequence(link) {}

void CIOMonitor::SetObserver(IIOMonitorObserver* pObserver)
{
    m_pMonitorObserver = pObserver;
    // The base takes the observer just as an ISequenceObserver; OnReading needs the typed pointer
    // kept above.
    CDeviceSequence::SetObserver(pObserver);
}

void CIOMonitor::Stop()
{
    m_bStop = true;
    m_link.Wake();
}

void CIOMonitor::OnStart()
{
    m_bStop = false;
    m_nReadings = 0;
    ReadOnce();
}

void CIOMonitor::ReadOnce()
{
    m_lastStart = std::chrono::steady_clock::now();
    Issue(MSG_READ_IO_STATUS,
          [this](bool bOk)
          {
              std::uint8_t bytes[CPanelLink::REPLY_MAX + 1] = {};
              std::uint8_t byLength = 0;
              if (!bOk || !m_link.TakeIOStatus(bytes, &byLength))
              {
                  AfxMessageBox(DeviceText::MonitorReadFailed, MB_OK | MB_ICONSTOP);
                  Finish(ESequenceResult::Failed);
                  return;
              }
              m_status.Decode(bytes, byLength);
              ++m_nReadings;
              // The bar only shows that reads keep coming: two steps a read, round and round.
              Progress(static_cast<int>(m_nReadings * 2 % 102));
              if (m_pMonitorObserver != nullptr)
                  m_pMonitorObserver->OnReading(m_status);
              if (m_bSingle || m_bStop)
              {
                  Finish(ESequenceResult::Succeeded);
                  return;
              }
              // Counted from the start of the read: one that took 40 ms of a 100 ms interval waits
              // 60 ms more.
              const auto due = m_lastStart + m_interval;
              if (std::chrono::steady_clock::now() >= due)
                  ReadOnce();
              else
                  After(due, [this] { ReadOnce(); });
          });
}
