/*
 * Reads the device's project through a chain of callbacks, each issuing the next request, and
 * hands over to the base class's transfer at the end. The path is detection, device information,
 * system attributes, then the programs block by block into m_images, and last the two files on
 * disk. Each branch ends in one of two ways: StartTransfer, which lets the transfer run, or a
 * failure that stops the sequence. The members carry the state between callbacks, so the object
 * has to outlive the request it is waiting for.
 */
#include "BackupTransfer.h"

#include "BackupFolder.h"
#include "BackupTexts.h"
#include "DeviceImagesFile.h"
#include "DeviceTexts.h"
#include "MessageService.h"
#include "ProgramReadLimits.h"
#include "TextUtil.h"
#include "TransferPlan.h"
#include "file/AtomicFile.h"

#include <ctime>

// MAX_PER_UNIT is the starting limit for Prune; SetKeep can replace it before the run.
CBackupTransferSequence::CBackupTransferSequence(CPanelLink& link)
    : CTransferSequence(link), m_nKeep(BackupFolder::MAX_PER_UNIT)
{
}

void CBackupTransferSequence::OnStart()
{
    // The results and counters of an earlier run are cleared first, before any early return, so
    // that the getters do not report an old backup after a run that made none.
    m_strBackupFile.clear();
    m_strSkipped.clear();
    m_bDeviceEmpty = false;
    m_images = SDeviceImages();
    m_nAnnounced = 0;
    m_nReceived = 0;
    if (!m_bBackup)
    {
        StartTransfer();
        return;
    }
    // A project that cannot be sent is refused by the transfer itself, before the device is read.
    STransferPlan plan;
    std::string error;
    // This plan is a trial and is dropped afterwards. A plan the caller has given needs no trial.
    if (!HasGivenPlan() && !BuildTransferPlan(plan, error))
    {
        StartTransfer();
        return;
    }
    m_strResolvedFolder = m_strFolder;
    // The resolved folder is kept apart from m_strFolder, so an empty setting still means the
    // default on the next run.
    if (m_strResolvedFolder.empty())
        m_strResolvedFolder = BackupFolder::DefaultFolder(error);
    // An empty folder means DefaultFolder failed and left its reason in error; the short circuit
    // then keeps EnsureFolder from replacing it.
    if (m_strResolvedFolder.empty() || !BackupFolder::EnsureFolder(m_strResolvedFolder, error))
    {
        FailBackup(StrFormat(BackupText::KeepFailed, error.c_str()));
        return;
    }
    // The Progress calls of the backup count from 0 to 100 over the backup alone; this span gives
    // them their share of the bar.
    ProgressSpan(0, BACKUP_SHARE);
    Action(BackupText::ReadingForBackup);
    DetectDeviceType(
        [this](bool bOk)
        {
            if (bOk)
                BackupInfo();
            else
                FailBackup(BackupText::ReadFailed);
        });
}

void CBackupTransferSequence::StartTransfer()
{
    // A backup read has had the first part of the bar; the transfer takes the rest.
    SetProgressBase(m_bBackup ? BACKUP_SHARE : 0);
    CTransferSequence::OnStart();
}

void CBackupTransferSequence::FailBackup(const std::string& strReason)
{
    // The request's own status box has been shown; the action line says that nothing happened.
    const std::uint32_t status = m_link.m_dwLastError;
    // Just the general read failure gets the status text. Other reasons already say what went
    // wrong, and a status of 0 has nothing to add.
    if (strReason == BackupText::ReadFailed && status != 0)
        Fail(StrFormat(BackupText::ReadFailedReason, DeviceText::StatusText(status)));
    else
        Fail(strReason);
}

void CBackupTransferSequence::BackupInfo()
{
    Progress(0);
    Issue(MSG_GET_INFO,
          [this](bool bOk)
          {
              // TakeInfo is reached only after a successful request, because a failed one has no
              // reply to take.
              DeviceInfo info;
              if (!bOk || !m_link.TakeInfo(info))
              {
                  FailBackup(BackupText::ReadFailed);
                  return;
              }
              if (!info.IsDraxo())
              {
                  Fail(DeviceText::NotDraxoAction, DeviceText::TransferNotDraxoBox);
                  return;
              }
              BackupSysAttr();
          });
}

void CBackupTransferSequence::BackupSysAttr()
{
    Issue(MSG_READ_SYSATTR, {0x00, 0x01},
          [this](bool bOk)
          {
              if (!bOk || !m_link.TakeSystemAttributes(m_images.sysAttr))
              {
                  FailBackup(BackupText::ReadFailed);
                  return;
              }
              // This test comes before decoding, so a device without a project goes straight to
              // the transfer and its attributes are not judged as damaged.
              if (!HoldsProject(m_images.sysAttr))
              {
                  m_bDeviceEmpty = true;
                  Action(BackupText::NothingToKeep);
                  StartTransfer();
                  return;
              }
              CSystemAttributes attr;
              if (!attr.DecodeImage(m_images.sysAttr.data(), m_images.sysAttr.size()))
              {
                  FailBackup(StrFormat(BackupText::KeepFailed, BackupText::SysAttrDamaged));
                  return;
              }
              // The announced count comes from the device and controls the read loop, so it is
              // bounded before it is used.
              if (attr.GetProgramCount() > ProgramReadLimits::MAX_PROGRAM_COUNT)
              {
                  // The inner text is a temporary that lives until the whole call ends, so its
                  // c_str stays valid while the outer one is formatted.
                  FailBackup(StrFormat(
                      BackupText::KeepFailed,
                      StrFormat(DeviceText::ReadTooManyPrograms,
                                static_cast<int>(attr.GetProgramCount()),
                                static_cast<int>(ProgramReadLimits::MAX_PROGRAM_COUNT))
                          .c_str()));
                  return;
              }
              m_nAnnounced = static_cast<int>(attr.GetProgramCount());
              // The attributes are a tenth of the read; the programs the rest.
              Progress(10);
              // With no programs announced the attributes alone are saved. This also keeps zero
              // away from the division in the progress of BackupBlock.
              if (m_nAnnounced == 0)
                  SaveBackup();
              else
                  BackupProgramStart();
          });
}

void CBackupTransferSequence::BackupProgramStart()
{
    m_image.clear();
    m_bySequence = 0;
    m_nBlock = 0;
    // The selector 0x0000 goes with the first program and 0xFFFF with each later one, so the
    // programs arrive in sequence and their place in m_images.programs is their order on the
    // device.
    m_wSelector = m_images.programs.empty() ? 0x0000 : 0xFFFF;
    Action(StrFormat(BackupText::ReadingProgramForBackup,
                     static_cast<int>(m_images.programs.size() + 1), m_nAnnounced));
    BackupBlock();
}

void CBackupTransferSequence::BackupBlock()
{
    const std::uint8_t byFlags = m_bySequence == 0 ? 1 : 0;
    // The request is quiet because a refused first block may just mean an incomplete project,
    // which deserves no error box. Other failures show their box below.
    IssueQuietly(MSG_READ_PROGRAM,
          {m_bySequence, byFlags, static_cast<std::uint8_t>(m_wSelector >> 8),
           static_cast<std::uint8_t>(m_wSelector & 0xFF)},
          [this](bool bOk)
          {
              // A DRAXO left by a transfer that failed after the clear announces programs it
              // never received, and refuses to start the first of them. That is no project worth
              // keeping (its own earlier backup is), and no reason to refuse the transfer that
              // mends it.
              if (!bOk && m_nBlock == 0 && m_link.m_dwLastError == DEVICE_NO_SUCH_PROGRAM)
              {
                  SkipIncomplete();
                  return;
              }
              if (!bOk)
                  m_link.ShowCommError(m_link.m_dwLastError);
              // However much the device announces or keeps sending, a backup never holds more
              // than a device can.
              bool bLast = false;
              if (!bOk || !m_link.TakeProgramBlock(m_bySequence, m_wSelector, m_image,
                                                   ProgramReadLimits::ProgramRoom(m_nReceived),
                                                   bLast, m_nBlock))
              {
                  FailBackup(BackupText::ReadFailed);
                  return;
              }
              ++m_bySequence;
              ++m_nBlock;
              if (!bLast)
              {
                  BackupBlock();
                  return;
              }
              // A small image is counted as MIN_PROGRAM_IMAGE, so many tiny programs use up the
              // room too. The size must be taken before the image is moved away.
              m_nReceived += std::max(m_image.size(), ProgramReadLimits::MIN_PROGRAM_IMAGE);
              m_images.programs.push_back(std::move(m_image));
              m_image.clear();
              const int read = static_cast<int>(m_images.programs.size());
              // With three programs announced the bar goes from 10 to 40, 70 and 100. Multiplying
              // before dividing keeps the integer result from dropping to zero.
              Progress(10 + read * 90 / m_nAnnounced);
              if (read < m_nAnnounced)
                  BackupProgramStart();
              else
                  SaveBackup();
          });
}

void CBackupTransferSequence::SkipIncomplete()
{
    // The programs already read are used for the count alone. No file is written and
    // m_strBackupFile stays empty.
    m_strSkipped = StrFormat(BackupText::IncompleteSkipped,
                             static_cast<int>(m_images.programs.size()), m_nAnnounced);
    Action(m_strSkipped);
    StartTransfer();
}

void CBackupTransferSequence::SaveBackup()
{
    Action(BackupText::WritingBackup);
    // One moment serves both the comment and the file name, so the two cannot disagree.
    const std::time_t now = std::time(nullptr);
    const int group = m_link.m_byGroup;
    const int unit = m_link.m_wUnit;
    char date[32] = {};
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    CProjectInfo info;
    info.SetComments(StrFormat(BackupText::BackupComment, group, unit, date));

    ByteString bytes;
    std::string error;
    if (!EncodeDeviceProject(m_images, info, bytes, error))
    {
        FailBackup(StrFormat(BackupText::KeepFailed, error.c_str()));
        return;
    }
    const std::string path = BackupFolder::NewBackupPath(m_strResolvedFolder, group, unit, now);
    CAtomicFile file(path);
    // The steps stop at the first failure, and the reason is taken from the file object together
    // with the path.
    if (!file.Open() || !file.Write(bytes.data(), bytes.size()) || !file.Commit())
    {
        FailBackup(StrFormat(BackupText::KeepFailed, (path + ": " + file.Error()).c_str()));
        return;
    }
    // Beside it the images themselves: what a project file cannot carry comes back with them.
    if (!DeviceImagesFile::Write(path, bytes, m_images, error))
    {
        FailBackup(StrFormat(BackupText::KeepFailed, error.c_str()));
        return;
    }
    m_strBackupFile = path;
    // Old backups are pruned after both new files are written, so a failed save leaves the earlier
    // ones in place. The new path is passed along with the limit.
    BackupFolder::Prune(m_strResolvedFolder, group, unit, m_nKeep, path);
    StepDone(STEP_BACKUP);
    Action(StrFormat(BackupText::BackupSaved, path.c_str()));
    StartTransfer();
}
