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

    // How far the device was changed: untouched, the clear sent without its answer (it may have
    // been cleared), or cleared.
    enum class EDeviceState
    {
        Untouched,
        ClearSent,
        Cleared,
    };
    EDeviceState GetDeviceState() const { return m_eDeviceState; }
    // The unit the transfer addressed (group 1, unit 1 for a DRAXO attached directly).
    int GetGroup() const { return m_nGroup; }
    int GetUnit() const { return m_nUnit; }

    // A plan made beforehand (a backup's own images) is sent instead of the open project's.
    void SetPlan(STransferPlan plan)
    {
        m_given = std::move(plan);
        m_bPlanGiven = true;
    }

protected:
    void OnStart() override;
    bool HasGivenPlan() const { return m_bPlanGiven; }
    // Where the transfer's own part of the one progress bar begins (after a backup read).
    void SetProgressBase(int nBase) { m_nProgressBase = nBase; }

private:
    void GetInfo();
    void Clear();
    void LoadStart();
    void SendSysAttr();
    void SendBlock(std::size_t program, std::size_t block);
    void LoadEnd();

    STransferPlan m_plan;
    STransferPlan m_given;
    bool m_bPlanGiven = false;
    EDeviceState m_eDeviceState = EDeviceState::Untouched;
    int m_nGroup = 1;
    int m_nUnit = 1;
    int m_nProgramsSent = 0;
    std::size_t m_nRequestsDone = 0;
    int m_nProgressBase = 0;

    // The part of the bar from `from` to `to` percent of the transfer's own part.
    void Span(int nFrom, int nTo);
};
