#pragma once
// The single-request commands: detect the device, make sure it is a DRAXO, run one operation.
// Information, clear memory, auto-zero and one I/O status read; each shows the command's own
// message at the end as the desktop program does (memory cleared, new zero position, ...).
//
//   CInformationSequence info;
//   if (info.Run() == ESequenceResult::Succeeded) Show(info.GetInfo());
//
// Clear asks nothing: the caller asks DeviceText::ClearQuestion first (Yes/No).

#include "DeviceInfo.h"
#include "DeviceSequence.h"
#include "IOStatus.h"

class CCommProgressSequence : public CDeviceSequence
{
public:
    // The record the detection (or, behind a master, the unit's own answer) gave.
    const DeviceInfo& GetInfo() const { return m_info; }
    bool IsThroughMaster() const { return m_bThroughMaster; }

protected:
    CCommProgressSequence(CPanelLink& link, const char* pszAction);
    void OnStart() override;
    // Runs after the device has been found to be a DRAXO.
    virtual void RunOperation() = 0;
    // False: the operation itself asks for the information and checks the type (information,
    // firmware check).
    virtual bool ChecksTypeFirst() const { return true; }
    // Shown after a failed detection (beyond its status message); none by default.
    virtual const char* DetectionFailedText() const { return nullptr; }

    DeviceInfo m_info;
    bool m_bThroughMaster = false;

private:
    void CheckType();
    const char* m_pszAction;
};

class CInformationSequence : public CCommProgressSequence
{
public:
    explicit CInformationSequence(CPanelLink& link = ThePanelLink());

protected:
    bool ChecksTypeFirst() const override { return false; }
    void RunOperation() override;
};

class CClearMemorySequence : public CCommProgressSequence
{
public:
    explicit CClearMemorySequence(CPanelLink& link = ThePanelLink());

protected:
    void RunOperation() override;
};

class CAutoZeroSequence : public CCommProgressSequence
{
public:
    explicit CAutoZeroSequence(CPanelLink& link = ThePanelLink());
    std::uint32_t GetZeroPosition() const { return m_dwZeroPosition; }
    // False: the "New Zero Position is %u" box is left to the caller.
    void SetShowResult(bool bShow) { m_bShowResult = bShow; }

protected:
    void RunOperation() override;

private:
    std::uint32_t m_dwZeroPosition = 0;
    bool m_bShowResult = true;
};

class CIOStatusSequence : public CCommProgressSequence
{
public:
    explicit CIOStatusSequence(CPanelLink& link = ThePanelLink());
    const IOStatus& GetStatus() const { return m_status; }

protected:
    void RunOperation() override;

private:
    IOStatus m_status;
};
