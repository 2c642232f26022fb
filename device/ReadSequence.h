#pragma once
// Read the project stored in the device into theApp: detect, information (step 1), system
// attributes (step 2), every program (step 3).
//
// The project is emptied at Start (the caller has asked about saving it). Every reply is checked
// against what arrived before it is used. Programs the model refuses are left out and listed in
// one message at the end; a read that fails part-way keeps what it read and says how many of the
// announced programs arrived.

#include "DeviceSequence.h"

#include <string>
#include <vector>

class CReadSequence : public CDeviceSequence
{
public:
    explicit CReadSequence(CPanelLink& link = ThePanelLink());

    enum EStep
    {
        STEP_INFO = 1,
        STEP_SYSATTR = 2,
        STEP_PROGRAMS = 3,
    };

    // Programs the system attributes announced, and how many were read (left-out ones included).
    int GetAnnounced() const { return m_nAnnounced; }
    int GetRead() const { return m_nRead; }
    // One line per program left out, and why.
    const std::vector<std::string>& GetSkipped() const { return m_skipped; }
    // True when the whole project arrived (the result is Succeeded).
    bool IsComplete() const { return GetResult() == ESequenceResult::Succeeded; }

    // The one message about the programs left out: a line each when they are few, else one line
    // with their count and the first few.
    static constexpr std::size_t MAX_SKIPPED_LINES = 10;
    static constexpr std::size_t SKIPPED_NAMED = 3;
    static std::string SkippedText(const std::vector<std::string>& skipped);

protected:
    void OnStart() override;

private:
    void GetInfo();
    void ReadSysAttr();
    void ReadProgramStart();
    void ReadBlock();
    void ProgramArrived();
    void FailPrograms();
    void ShowSkipped();

    int m_nAnnounced = 0;
    int m_nRead = 0;
    std::uint8_t m_bySequence = 0;
    std::size_t m_nBlock = 0;
    std::uint16_t m_wSelector = 0;
    std::vector<std::uint8_t> m_image;
    std::size_t m_nReceived = 0;
    std::vector<std::string> m_skipped;
};
