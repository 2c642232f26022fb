/*
 * Runs the commands that need a single operation once the device is known. The base class detects
 * the device, checks its type where the command wants that, and calls RunOperation, in which each
 * derived class sends its request. Replies arrive in callbacks that capture the object, so it must
 * live until Finish has been called. Each path ends in one Finish, and the results stay in members
 * for the caller to read afterwards.
 */
#include "CommProgress.h"

#include "DeviceTexts.h"
#include "MessageService.h"
#include "TextUtil.h"

CCommProgressSequence::CCommProgressSequence(CPanelLink& link, const char* pszAction)
    : CDeviceSequence(link), m_pszAction(pszAction)
{
}

void CCommProgressSequence::OnStart()
{
    // Cleared so that a failed detection does not leave the answer of an earlier run.
    m_bThroughMaster = false;
    Action(DeviceText::DetectingProgress);
    Progress(0);
    DetectDeviceType(
        [this](bool bOk)
        {
            if (!bOk)
            {
                // A null text means the command adds no box of its own to a failed detection.
                if (const char* box = DetectionFailedText())
                    AfxMessageBox(box, MB_OK | MB_ICONSTOP);
                Finish(ESequenceResult::Failed);
                return;
            }
            m_info = m_detected;
            m_bThroughMaster = m_link.IsThroughMaster();
            // Such a command goes on without a type check here, so its RunOperation has to make
            // the check itself, as CInformationSequence does.
            if (!ChecksTypeFirst())
            {
                Action(m_pszAction);
                RunOperation();
                return;
            }
            if (!m_bThroughMaster)
            {
                CheckType();
                return;
            }
            // Behind a master the detection saw the master; the unit itself answers now.
            Issue(MSG_GET_INFO,
                  [this](bool bInfo)
                  {
                      // This overwrites the record copied from the detection, so CheckType and
                      // GetInfo see the unit and not the master.
                      if (!bInfo || !m_link.TakeInfo(m_info))
                      {
                          Finish(ESequenceResult::Failed);
                          return;
                      }
                      CheckType();
                  });
        });
}

void CCommProgressSequence::CheckType()
{
    // The operation is reached only past this test, which keeps a clear or an auto-zero from being
    // sent to another kind of device.
    if (!m_info.IsDraxo())
    {
        AfxMessageBox(DeviceText::NotAnEncoder, MB_OK | MB_ICONSTOP);
        Finish(ESequenceResult::Failed);
        return;
    }
    Action(m_pszAction);
    RunOperation();
}

CInformationSequence::CInformationSequence(CPanelLink& link)
    : CCommProgressSequence(link, DeviceText::OpInformation)
{
}

void CInformationSequence::RunOperation()
{
    // Asking again matters behind a master, where m_info holds the master's record until this
    // reply replaces it.
    Issue(MSG_GET_INFO,
          [this](bool bOk)
          {
              if (!bOk || !m_link.TakeInfo(m_info))
              {
                  Finish(ESequenceResult::Failed);
                  return;
              }
              Progress(100);
              if (!m_info.IsDraxo())
              {
                  AfxMessageBox(DeviceText::NotAnEncoder, MB_OK | MB_ICONSTOP);
                  Finish(ESequenceResult::Failed);
                  return;
              }
              Finish(ESequenceResult::Succeeded);
          });
}

CClearMemorySequence::CClearMemorySequence(CPanelLink& link)
    : CCommProgressSequence(link, DeviceText::OpClearing)
{
}

void CClearMemorySequence::RunOperation()
{
    // Nothing is confirmed here: once RunOperation is reached, the request goes out.
    Issue(MSG_CLEAR_MEMORY,
          [this](bool bOk)
          {
              if (!bOk)
              {
                  Finish(ESequenceResult::Failed);
                  return;
              }
              Progress(100);
              AfxMessageBox(DeviceText::MemoryCleared, MB_OK);
              Finish(ESequenceResult::Succeeded);
          });
}

CAutoZeroSequence::CAutoZeroSequence(CPanelLink& link)
    : CCommProgressSequence(link, DeviceText::OpAutoZero)
{
}

void CAutoZeroSequence::RunOperation()
{
    // Reset first, so that a failed run does not return the position of the previous one.
    m_dwZeroPosition = 0;
    Issue(MSG_AUTO_ZERO,
          [this](bool bOk)
          {
              // A failed request and a reply that cannot be taken end in the same message.
              if (!bOk || !m_link.TakeAutoZero(m_dwZeroPosition))
              {
                  AfxMessageBox(DeviceText::AutoZeroFailed, MB_OK | MB_ICONSTOP);
                  Finish(ESequenceResult::Failed);
                  return;
              }
              Progress(100);
              // The position is stored whether or not the box is shown, so a caller that turns the
              // box off can use GetZeroPosition.
              if (m_bShowResult)
                  AfxMessageBox(StrFormat(DeviceText::NewZeroPosition, m_dwZeroPosition),
                                MB_OK | MB_ICONINFORMATION);
              Finish(ESequenceResult::Succeeded);
          });
}

CIOStatusSequence::CIOStatusSequence(CPanelLink& link)
    : CCommProgressSequence(link, DeviceText::OpReadIO)
{
}

void CIOStatusSequence::RunOperation()
{
    Issue(MSG_READ_IO_STATUS,
          [this](bool bOk)
          {
              std::uint8_t bytes[CPanelLink::REPLY_MAX + 1] = {};
              std::uint8_t byLength = 0;
              // The order matters: Decode relies on the bytes and the length that TakeIOStatus
              // fills in, and is skipped when either earlier step fails.
              if (!bOk || !m_link.TakeIOStatus(bytes, &byLength) ||
                  !m_status.Decode(bytes, byLength))
              {
                  AfxMessageBox(DeviceText::ReadIOFailed, MB_OK | MB_ICONSTOP);
                  Finish(ESequenceResult::Failed);
                  return;
              }
              Progress(100);
              Finish(ESequenceResult::Succeeded);
          });
}
