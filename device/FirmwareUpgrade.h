#pragma once
// Firmware upgrade: first CFirmwareCheckSequence (information; refused behind a master and for a
// device that is not a DRAXO), then the file choice (ReadFirmwareRevision), then
// CFirmwareUploadSequence: boot (step 1), data (step 2), exec (step 3). A cancelled or failed
// data step sends no exec command.

#include "CommProgress.h"

#include <string>

// The exec revision a firmware file carries: data bytes 8 and 9 of its first S2 record. False
// when the file cannot be opened or holds no such record.
bool ReadFirmwareRevision(const std::string& strPath, char& letter, int& number);

class CFirmwareCheckSequence : public CCommProgressSequence
{
public:
    explicit CFirmwareCheckSequence(CPanelLink& link = ThePanelLink());

protected:
    bool ChecksTypeFirst() const override { return false; }
    const char* DetectionFailedText() const override;
    void RunOperation() override;
};

class CFirmwareUploadSequence : public CDeviceSequence
{
public:
    explicit CFirmwareUploadSequence(CPanelLink& link = ThePanelLink());

    enum EStep
    {
        STEP_BOOT = 1,
        STEP_DATA = 2,
        STEP_EXEC = 3,
    };

    // Takes the file: true with its revision read; false after the extraction error box (Start
    // then refuses).
    bool SelectFile(const std::string& strPath);
    const std::string& GetPath() const { return m_strPath; }
    // "%c.%d" of the file's revision, empty before a usable file.
    std::string GetFileRevisionText() const;

protected:
    void OnStart() override;

private:
    class CProgressRelay;

    void SendData();
    void SendExec();

    std::string m_strPath;
    std::uint32_t m_dwUploadStatus = 0;
    bool m_bFileOk = false;
    char m_cLetter = 0;
    int m_nNumber = 0;
};
