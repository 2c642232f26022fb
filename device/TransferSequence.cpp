/*
 * Sends a whole project to the device as a chain of requests, each issued from the callback of the
 * one before it. OnStart fixes the plan before any traffic, then detection, the clear, the load
 * start, the system attributes, the program blocks and the load end follow in that order. A failed
 * request ends the chain where it stands. The device state and the counters kept on the way tell
 * afterwards how much of the device was changed.
 */
#include "TransferSequence.h"

#include "DeviceTexts.h"
#include "MessageService.h"
#include "TextUtil.h"
#include "ZORVEApp.h"

CTransferSequence::CTransferSequence(CPanelLink& link) : CDeviceSequence(link) {}

// Scales a range of the transfer's own part into what the base leaves of the bar. With a base of
// 40 there is room for 60, so Span(10, 12) becomes 46 to 47 in whole numbers.
void CTransferSequence::Span(int nFrom, int nTo)
{
    const int room = 100 - m_nProgressBase;
    ProgressSpan(m_nProgressBase + nFrom * room / 100, m_nProgressBase + nTo * room / 100);
}

void CTransferSequence::OnStart()
{
    m_nProgramsSent = 0;
    m_nRequestsDone = 0;
    m_eDeviceState = EDeviceState::Untouched;
    m_nGroup = m_link.m_byGroup;
    m_nUnit = m_link.m_wUnit;
    // Everything is checked and encoded before the device is touched: a project that cannot be
    // sent must not cost the device the project it holds.
    std::string error;
    // A given plan is taken as it is; BuildTransferPlan and its checks of the open project are not
    // run for it.
    if (m_bPlanGiven)
        m_plan = m_given;
    else if (!BuildTransferPlan(m_plan, error))
    {
        Fail(error, StrFormat(DeviceText::TransferRefused, error.c_str()).c_str());
        return;
    }
    Span(0, 2);
    Action(DeviceText::DetectingDeviceType);
    DetectDeviceType(
        [this](bool bOk)
        {
            if (bOk)
                GetInfo();
            else
                Finish(ESequenceResult::Failed);
        });
}

void CTransferSequence::GetInfo()
{
    // Taken again now that detection has succeeded, so the reported address is the one the link
    // holds from here on. The values from OnStart stand if detection fails.
    m_nGroup = m_link.m_byGroup;
    m_nUnit = m_link.m_wUnit;
    Span(2, 5);
    RequireDraxo(STEP_INFO, DeviceText::TransferNotDraxoBox, [this] { Clear(); });
}

void CTransferSequence::Clear()
{
    Span(5, 9);
    Action(DeviceText::ClearingMemory);
    Progress(0);
    // Set before the request goes out: if the sequence ends while the answer is still pending, the
    // state must already say that the device may have been cleared.
    m_eDeviceState = EDeviceState::ClearSent;
    Issue(MSG_CLEAR_MEMORY,
          [this](bool bOk)
          {
              // A refusal is the device's own answer: it kept its memory. Without any answer it
              // may have cleared it all the same.
              const std::uint32_t status = m_link.m_dwLastError;
              if (!bOk && status != COMM_TIMEOUT && status != COMM_CHECKSUM_ERROR &&
                  status != COMM_IO_ERROR && status != COMM_ABORTED && status != COMM_WRONG_CODE)
                  m_eDeviceState = EDeviceState::Untouched;
              if (!bOk)
              {
                  Fail(DeviceText::ClearErrorAction);
                  return;
              }
              // From here on a failure no longer sets the state back, because the earlier project
              // is gone.
              m_eDeviceState = EDeviceState::Cleared;
              StepDone(STEP_CLEAR);
              Progress(100);
              LoadStart();
          });
}

void CTransferSequence::LoadStart()
{
    Span(9, 10);
    Action(DeviceText::LoadStart);
    Progress(0);
    Issue(MSG_LOAD_MEMORY, {0x00},
          [this](bool bOk)
          {
              if (!bOk)
              {
                  Fail(DeviceText::LoadErrorAction);
                  return;
              }
              Progress(100);
              SendSysAttr();
          });
}

void CTransferSequence::SendSysAttr()
{
    Span(10, 12);
    Action(DeviceText::SendingSysAttr);
    Progress(0);
    Issue(MSG_WRITE_SYSATTR, m_plan.sysAttrRequest,
          [this](bool bOk)
          {
              if (!bOk)
              {
                  Fail(DeviceText::SysAttrSendErrorAction);
                  return;
              }
              // This request is part of RequestCount too, so it has to be counted for the
              // programs' percentage to reach 100.
              ++m_nRequestsDone;
              StepDone(STEP_SYSATTR);
              Progress(100);
              Span(12, 98);
              Action(DeviceText::SendingPrograms);
              SendBlock(0, 0);
          });
}

// Walks the plan one block per call, the next call coming only once the device has accepted the
// block. With programs of 2 and 1 blocks the calls are (0, 0), (0, 1), (1, 0) and (2, 0); the last
// lies past the end and leads to LoadEnd. A plan without programs gets there on the first call.
void CTransferSequence::SendBlock(std::size_t program, std::size_t block)
{
    // A program without blocks cannot come out of the plan; the check keeps the walk safe.
    while (program < m_plan.programs.size() && block >= m_plan.programs[program].blocks.size())
    {
        ++program;
        block = 0;
    }
    if (program >= m_plan.programs.size())
    {
        StepDone(STEP_PROGRAMS);
        LoadEnd();
        return;
    }
    if (block == 0)
        Action(StrFormat(DeviceText::SendingProgram, static_cast<int>(program + 1),
                         static_cast<int>(m_plan.programs.size())));
    // The callback captures the indexes by value, since the parameters are gone when the answer
    // arrives; m_plan must stay unchanged until then.
    Issue(MSG_WRITE_PROGRAM, m_plan.programs[program].blocks[block],
          [this, program, block](bool bOk)
          {
              const STransferPlan::SProgram& entry = m_plan.programs[program];
              if (!bOk)
              {
                  theApp.m_strLastError = StrFormat(DeviceText::SendProgramError,
                                                    static_cast<int>(entry.nNumber));
                  Fail(theApp.m_strLastError);
                  return;
              }
              ++m_nRequestsDone;
              const std::size_t total = m_plan.RequestCount();
              // With three blocks in all the total is 4, so the first accepted block gives 2 * 100
              // / 4 = 50.
              Progress(static_cast<int>(m_nRequestsDone * 100 / (total ? total : 1)));
              if (block + 1 >= entry.blocks.size())
              {
                  // Counted after the last block only, so a program cut off half-way is not
                  // reported as held by the device.
                  ++m_nProgramsSent;
                  SendBlock(program + 1, 0);
              }
              else
                  SendBlock(program, block + 1);
          });
}

void CTransferSequence::LoadEnd()
{
    Span(98, 100);
    Action(DeviceText::LoadEnd);
    Progress(0);
    Issue(MSG_LOAD_MEMORY, {0x02},
          [this](bool bOk)
          {
              if (!bOk)
              {
                  Fail(DeviceText::LoadErrorAction);
                  return;
              }
              Progress(100);
              // Success is reported only after the load end is answered; a failure there fails the
              // transfer although every program was accepted.
              Finish(ESequenceResult::Succeeded);
          });
}
