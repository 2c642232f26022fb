/*
 * Checks that a DRAXO is attached directly, takes the revision from an S-record file, and uploads
 * that file in three steps. Each step starts from the success callback of the one before, so a
 * failure ends the chain with the later commands unsent. A file must pass SelectFile before the
 * upload starts, since OnStart goes by m_bFileOk. The data step runs on a second thread, which
 * hands progress and messages back through Post and leaves its status in m_dwUploadStatus.
 */
#include "FirmwareUpgrade.h"

#include "DeviceTexts.h"
#include "FirmwareFileCheck.h"
#include "MessageService.h"
#include "TextUtil.h"

#include "DRAXOComm/TextProgressCtrl.h"

#include <fstream>

namespace
{
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Gives 0 to 255, or -1 when the pair runs past the end of the line or holds a character that is
// no hex digit.
int HexByte(const std::string& line, std::size_t at)
{
    if (at + 1 >= line.size())
        return -1;
    const int hi = HexDigit(line[at]);
    const int lo = HexDigit(line[at + 1]);
    return hi < 0 || lo < 0 ? -1 : hi << 4 | lo;
}
} // namespace

// The first S2 line decides: when it is too short or not hex the result is false, without trying
// later ones, and letter and number stay untouched.
bool ReadFirmwareRevision(const std::string& strPath, char& letter, int& number)
{
    std::ifstream in(strPath, std::ios::binary);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line))
    {
        if (line.empty() || (line[0] != 'S' && line[0] != 's'))
            continue;
        if (line.size() < 2 || line[1] != '2')
            continue;
        // Data bytes 8 and 9 of the first S2 record: after "S2", the count and three address
        // bytes, the hex pairs at 26-27 and 28-29.
        const int byLetter = HexByte(line, 26);
        // Data byte n starts at 2 + 2 * (4 + n), which puts byte 8 at 26 and byte 9 at 28. The
        // pair "05" here gives number 5.
        const int byNumber = HexByte(line, 28);
        if (byLetter < 0 || byNumber < 0)
            return false;
        letter = static_cast<char>(byLetter);
        number = byNumber;
        return true;
    }
    return false;
}

CFirmwareCheckSequence::CFirmwareCheckSequence(CPanelLink& link)
    : CCommProgressSequence(link, DeviceText::OpInformation)
{
}

const char* CFirmwareCheckSequence::DetectionFailedText() const
{
    return DeviceText::FirmwareInfoFailed;
}

void CFirmwareCheckSequence::RunOperation()
{
    // The boot loader must be reached without a master in between; nothing more is asked.
    if (m_bThroughMaster)
    {
        AfxMessageBox(DeviceText::FirmwareNeedsDirect, MB_OK | MB_ICONSTOP);
        Finish(ESequenceResult::Failed);
        return;
    }
    Issue(MSG_GET_INFO,
          [this](bool bOk)
          {
              // TakeInfo reads the link's reply buffer, so it may run only after bOk. If it
              // refuses the reply, its own status box comes before this one.
              if (!bOk || !m_link.TakeInfo(m_info))
              {
                  AfxMessageBox(DeviceText::FirmwareInfoFailed, MB_OK | MB_ICONSTOP);
                  Finish(ESequenceResult::Failed);
                  return;
              }
              if (!m_info.IsDraxo())
              {
                  AfxMessageBox(DeviceText::NotAnEncoder, MB_OK | MB_ICONSTOP);
                  Finish(ESequenceResult::Failed);
                  return;
              }
              Progress(100);
              Finish(ESequenceResult::Succeeded);
          });
}

// The library moves a progress bar from the upload's thread; the observer hears of it on the
// caller's thread.
class CFirmwareUploadSequence::CProgressRelay : public CTextProgressCtrl
{
public:
    explicit CProgressRelay(CFirmwareUploadSequence& seq) : m_seq(seq) {}
    void SetRange(int, int) override {}
    void SetPos(int nPos) override
    {
        if (nPos == m_nLast)
            return;
        m_nLast = nPos;
        // The lambda captures the sequence and not the relay, because the relay lives on the
        // upload thread's stack and may be gone when the posted call runs.
        m_seq.Post([s = &m_seq, nPos] { s->Progress(nPos); });
    }
    void SetStep(int) override {}
    void StepIt() override {}
    void SetShowText(bool) override {}
    void SetWindowText(const std::string& strText) override
    {
        if (strText == m_strLast)
            return;
        m_strLast = strText;
        m_seq.Post([s = &m_seq, strText] { s->ProgressText(strText); });
    }

private:
    CFirmwareUploadSequence& m_seq;
    // Starts below zero so that a first SetPos(0) counts as a change and is passed on.
    int m_nLast = -1;
    std::string m_strLast;
};

CFirmwareUploadSequence::CFirmwareUploadSequence(CPanelLink& link) : CDeviceSequence(link) {}

bool CFirmwareUploadSequence::SelectFile(const std::string& strPath)
{
    m_bFileOk = ReadFirmwareRevision(strPath, m_cLetter, m_nNumber);
    if (!m_bFileOk)
    {
        AfxMessageBox(DeviceText::FirmwareRevisionError, MB_OK | MB_ICONSTOP);
        m_strPath.clear();
        return false;
    }
    std::string error;
    if (!FirmwareFileCheck::Check(strPath, error))
    {
        // The revision was readable, so the flag is already true here and must be taken back, or
        // OnStart would go on with an empty path.
        m_bFileOk = false;
        AfxMessageBox(StrFormat(DeviceText::FirmwareFileRefused, error.c_str()),
                      MB_OK | MB_ICONSTOP);
        m_strPath.clear();
        return false;
    }
    m_strPath = strPath;
    return true;
}

std::string CFirmwareUploadSequence::GetFileRevisionText() const
{
    return m_bFileOk ? RevisionText(m_cLetter, m_nNumber) : std::string();
}

void CFirmwareUploadSequence::OnStart()
{
    // Both refusals come before the boot command, while the device still has its firmware.
    if (!m_bFileOk)
    {
        Fail(DeviceText::FirmwareNoFile, DeviceText::FirmwareNoFile);
        return;
    }
    if (m_link.IsThroughMaster())
    {
        Fail(DeviceText::FirmwareNeedsDirect, DeviceText::FirmwareNeedsDirect);
        return;
    }
    Action(DeviceText::FirmwareBoot);
    Progress(0);
    Issue(MSG_EXECUTE_BOOT,
          [this](bool bOk)
          {
              if (!bOk)
              {
                  Fail(DeviceText::FirmwareBootError, DeviceText::FirmwareBootBox);
                  return;
              }
              Progress(100);
              StepDone(STEP_BOOT);
              SendData();
          });
}

void CFirmwareUploadSequence::SendData()
{
    Action(DeviceText::FirmwareData);
    Progress(0);
    ProgressText("0%");
    CSerialComm& comm = m_link.m_comm;
    comm.SetMessageCallback(
        [this](const std::string& text)
        { Post([text] { AfxMessageBox(text, MB_OK | MB_ICONSTOP); }); });
    // The thread works on its own copy, so a SelectFile call during the upload cannot change the
    // string under it.
    const std::string path = m_strPath;
    RunOnThread(
        [this, &comm, path]
        {
            CProgressRelay relay(*this);
            // The thread function returns just a bool; the full status goes through the member,
            // for the completion below to report.
            m_dwUploadStatus = comm.UploadDriverExecToPanel(path, &relay, false);
            // The callback holds `this`, so it is taken out of the library as soon as the upload
            // returns.
            comm.SetMessageCallback(nullptr);
            return m_dwUploadStatus == COMM_OK;
        },
        [this, &comm](bool bOk)
        {
            comm.m_dwCommErrorCode = COMM_IDLE;
            if (!bOk)
            {
                m_link.m_dwLastError = m_dwUploadStatus;
                m_link.ShowCommError(m_dwUploadStatus);
                AfxMessageBox(DeviceText::FirmwareDataBox, MB_OK | MB_ICONSTOP);
                // The boot command went through: the firmware is gone until an upload succeeds.
                Fail(DeviceText::FirmwareDataError, DeviceText::FirmwareInBootLoader);
                return;
            }
            Progress(100);
            StepDone(STEP_DATA);
            SendExec();
        });
}

void CFirmwareUploadSequence::SendExec()
{
    Action(DeviceText::FirmwareExec);
    Progress(0);
    Issue(MSG_EXECUTE_EXEC,
          [this](bool bOk)
          {
              if (!bOk)
              {
                  AfxMessageBox(DeviceText::FirmwareExecBox, MB_OK | MB_ICONSTOP);
                  // Same final text as after a failed upload: without a confirmed exec the device
                  // counts as still in its boot loader.
                  Fail(DeviceText::FirmwareExecError, DeviceText::FirmwareInBootLoader);
                  return;
              }
              Progress(100);
              StepDone(STEP_EXEC);
              Action(DeviceText::FirmwareDone);
              Finish(ESequenceResult::Succeeded);
          });
}
