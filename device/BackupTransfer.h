#pragma once
// A transfer that first keeps what the device holds: when the device holds a project it is read
// (system attributes and every program, nothing cleared yet) and saved as a project file in the
// backups folder, then the transfer runs as usual. A backup that cannot be read or saved stops
// the sequence before the device is cleared, with the reason on the action line. A device that
// holds fewer programs than its system attributes announce (what a transfer that failed after
// the clear leaves) gets no backup: the one taken before that transfer is what is worth keeping,
// and the transfer goes on to mend the device.
//
// The backup is on by default; SetBackup(false) makes this a plain transfer. The dialog and
// zorve-cli drive it like any sequence (DeviceSequence.h); GetBackupFile() names the file once
// the backup is saved (empty when the device held nothing or no backup was asked for).

#include "BackupProject.h"
#include "TransferSequence.h"

#include <string>

class CBackupTransferSequence : public CTransferSequence
{
public:
    explicit CBackupTransferSequence(CPanelLink& link = ThePanelLink());

    // The step mark the backup reports when its file is saved, apart from the transfer's 1 to 4.
    static constexpr int STEP_BACKUP = 10;
    // The part of the one progress bar the backup read takes, in percent.
    static constexpr int BACKUP_SHARE = 30;

    void SetBackup(bool bBackup) { m_bBackup = bBackup; }
    bool GetBackup() const { return m_bBackup; }
    // The folder the backups go to; empty (the default) is the user's backups folder
    // (BackupFolder::DefaultFolder).
    void SetBackupFolder(const std::string& strFolder) { m_strFolder = strFolder; }
    const std::string& GetBackupFolder() const { return m_strFolder; }
    // Keep at most this many backups of the unit (default BackupFolder::MAX_PER_UNIT).
    void SetKeep(std::size_t nKeep) { m_nKeep = nKeep; }

    // After the sequence: the backup's path (empty when none was made), and whether the device
    // was found empty (nothing to keep).
    const std::string& GetBackupFile() const { return m_strBackupFile; }
    bool WasDeviceEmpty() const { return m_bDeviceEmpty; }
    // Why no backup was made of a device that held something (its project was incomplete);
    // empty otherwise.
    const std::string& GetBackupSkipped() const { return m_strSkipped; }

    // The device's answer to the first block of a program it does not hold.
    static constexpr std::uint32_t DEVICE_NO_SUCH_PROGRAM = 24;

protected:
    void OnStart() override;

private:
    void BackupInfo();
    void BackupSysAttr();
    void BackupProgramStart();
    void BackupBlock();
    void SaveBackup();
    void SkipIncomplete();
    void FailBackup(const std::string& strReason);
    void StartTransfer();

    bool m_bBackup = true;
    std::string m_strFolder;
    std::string m_strResolvedFolder;
    std::size_t m_nKeep;
    std::string m_strBackupFile;
    bool m_bDeviceEmpty = false;
    std::string m_strSkipped;

    SDeviceImages m_images;
    int m_nAnnounced = 0;
    std::uint8_t m_bySequence = 0;
    std::size_t m_nBlock = 0;
    std::uint16_t m_wSelector = 0;
    std::vector<std::uint8_t> m_image;
    std::size_t m_nReceived = 0;
};
