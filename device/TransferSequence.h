#pragma once
// Transfer the open project to the device: detect, information (step 1), clear (step 2), load
// start, system attributes (step 3), every program (step 4), load end.
//
// The whole project is checked and encoded at Start, before anything is sent; a project that
// cannot be sent refuses there and the device keeps what it holds. Later edits of the project do
// not change what this transfer sends.

#include "DeviceSequence.h"
#include "TransferPlan.h"

class CTransferSequence : public CDeviceSequence
{
public:
    explicit CTransferSequence(CPanelLink& link = ThePanelLink());

    enum EStep
    {
        STEP_INFO = 1,
        STEP_CLEAR = 2,
        STEP_SYSATTR = 3,
        STEP_PROGRAMS = 4,
    };

    const STransferPlan& GetPlan() const { return m_plan; }
    // Programs whose every block the device accepted.
    int GetProgramsSent() const { return m_nProgramsSent; }

protected:
    void OnStart() override;

private:
    void GetInfo();
    void Clear();
    void LoadStart();
    void SendSysAttr();
    void SendBlock(std::size_t program, std::size_t block);
    void LoadEnd();

    STransferPlan m_plan;
    int m_nProgramsSent = 0;
    std::size_t m_nRequestsDone = 0;
};
