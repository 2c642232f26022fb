// "Transfer to DRAXO" with its backup option against draxo-sim: the device's project is kept in
// the user's backups folder before the clear and the file is named when done; without the option
// nothing is kept; a backup that cannot be read stops before anything is cleared, with the reason.

#include "BackupFolder.h"
#include "BackupTexts.h"
#include "BackupProject.h"
#include "DeviceCommands.h"
#include "ReadSequence.h"
#include "TextUtil.h"
#include "backup/BackupListModel.h"
#include "backup/BackupWindowTexts.h"
#include "backup/DlgBackups.h"
#include "DeviceDialogTest.h"
#include "DlgTransfer.h"
#include "ProjectCompare.h"
#include "StepList.h"
#include "TempDir.h"
#include "TransferSequence.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <QLabel>
#include <QPushButton>

#include <filesystem>
#include <fstream>

using namespace zorve::test;

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class BackupTransferDialogTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override
    {
        SetUpDevice();
        m_savedXdg = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_data.Path()));
        std::string error;
        m_folder = BackupFolder::DefaultFolder(error);
        ASSERT_EQ(m_folder.rfind(m_data.Path(), 0), 0u) << m_folder;
    }
    void TearDown() override
    {
        if (m_savedXdg.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_savedXdg);
        TearDownDevice();
    }

    // The device gets the fixture project; the open project becomes a small other one.
    void FillDevice()
    {
        BuildProject();
        CTransferSequence first;
        ASSERT_EQ(first.Run(), ESequenceResult::Succeeded) << ShownText();
        m_heldAttr = theApp.m_sysAttr;
        m_heldPrograms = theApp.m_programs;
        theApp.ResetProject();
        CProgram other;
        ASSERT_TRUE(other.SetNumber(9));
        ASSERT_TRUE(other.SetName("new"));
        ASSERT_TRUE(theApp.m_programs.AddProgram(other));
        messages.Clear();
    }

    static void Run(CDlgTransfer& dialog)
    {
        dialog.show();
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
        EXPECT_FALSE(dialog.BackupBox()->isEnabled()) << "not changed while it runs";
        EXPECT_TRUE(WaitFor([&] { return !dialog.IsRunning(); }));
    }

    std::vector<std::string> Backups() const
    {
        std::vector<std::string> paths;
        for (const SBackupEntry& entry : BackupFolder::List(m_folder))
            paths.push_back(entry.strPath);
        return paths;
    }

    CTempDir m_data;
    CTempDir m_state;
    QByteArray m_savedXdg;
    std::string m_folder;
    CSystemAttributes m_heldAttr;
    CProgramList m_heldPrograms;
};
} // namespace

TEST_F(BackupTransferDialogTest, KeepsWhatTheDeviceHeldAndNamesTheFile)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    FillDevice();

    CDlgTransfer dialog;
    EXPECT_TRUE(dialog.BackupBox()->isChecked()) << "on unless the user unticks it";
    Run(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.ActionLine()->text().toStdString();
    const std::vector<std::string> backups = Backups();
    ASSERT_EQ(backups.size(), 1u);
    const int sent = theApp.m_programs.GetCount();
    ASSERT_EQ(Shown(), std::vector<std::string>{
                           StrFormat(sent == 1 ? BackupText::SummaryOne : BackupText::SummaryMany,
                                     sent, 1, 1) +
                           StrFormat(BackupText::SummaryBackup, backups[0].c_str())});

    SProjectCopy kept;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ReadProjectFile(backups[0], kept, error, warnings)) << error;
    EXPECT_TRUE(warnings.empty());
    SCompareOptions stored;
    stored.bStoredOnly = true;
    const SProjectDiff diff =
        CompareProjects(m_heldAttr, m_heldPrograms, kept.attr, kept.programs, stored);
    EXPECT_TRUE(diff.IsEqual()) << ::testing::PrintToString(DescribeDiff(diff));
    EXPECT_EQ(kept.programs.GetCount(), m_heldPrograms.GetCount());
}

TEST_F(BackupTransferDialogTest, WithoutTheOptionNothingIsKept)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    FillDevice();

    CDlgTransfer dialog;
    dialog.BackupBox()->setChecked(false);
    Run(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << dialog.ActionLine()->text().toStdString();
    EXPECT_TRUE(Backups().empty());
    const int sent = theApp.m_programs.GetCount();
    EXPECT_EQ(Shown(), std::vector<std::string>{
                           StrFormat(sent == 1 ? BackupText::SummaryOne : BackupText::SummaryMany,
                                     sent, 1, 1) +
                           BackupText::SummaryNoBackup});
}

TEST_F(BackupTransferDialogTest, AFailedBackupReadStopsBeforeTheClear)
{
    const std::string memory = m_state.File("memory");
    CSimProcess sim({"--fault", "error:34:24:1", "--state", memory});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    FillDevice();
    const std::string held = ReadText(memory);
    ASSERT_NE(held.find("\nprogram "), std::string::npos) << held;

    CDlgTransfer dialog;
    Run(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.isVisible()) << "open for another try";
    EXPECT_TRUE(dialog.StartButton()->isEnabled());
    EXPECT_TRUE(dialog.BackupBox()->isEnabled());
    // The status box came first; the action line gives the reason and that nothing happened.
    EXPECT_FALSE(messages.All().empty());
    const std::string action = dialog.ActionLine()->text().toStdString();
    EXPECT_NE(action.find("nothing was cleared or sent"), std::string::npos) << action;
    EXPECT_NE(action.find("("), std::string::npos) << "with the reason: " << action;
    EXPECT_FALSE(dialog.Steps()->IsDone(2));
    EXPECT_TRUE(Backups().empty());
    EXPECT_EQ(ReadText(memory), held) << "the device still holds its project";
}

namespace
{
// Presses Start in every transfer window that comes; remembers whether one was a restore.
struct CStartEveryTransfer
{
    int windows = 0;
    QString restoring;
    ModalWatcher watcher{[this](QWidget* modal)
                         {
                             auto* transfer = qobject_cast<CDlgTransfer*>(modal);
                             if (transfer == nullptr || transfer->IsRunning())
                                 return false;
                             ++windows;
                             auto* label = transfer->findChild<QLabel*>("restoringBackup");
                             if (label != nullptr && label->isVisible())
                                 restoring = label->text();
                             QTest::mouseClick(transfer->StartButton(), Qt::LeftButton);
                             return true;
                         }};
};

// What the DRAXO holds now equals what it held before the failed transfer.
void ExpectDeviceHolds(const CSystemAttributes& attr, const CProgramList& programs)
{
    CReadSequence read;
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    SCompareOptions stored;
    stored.bStoredOnly = true;
    const SProjectDiff diff =
        CompareProjects(attr, programs, theApp.m_sysAttr, theApp.m_programs, stored);
    EXPECT_TRUE(diff.IsEqual()) << ::testing::PrintToString(DescribeDiff(diff));
}
} // namespace

// A program refused after the clear: one message says what the DRAXO holds now and names the
// backup; "Restore Backup to DRAXO" opens the transfer window for it, which puts it back.
TEST_F(BackupTransferDialogTest, AFailurePastTheClearOffersToRestoreTheBackup)
{
    const std::string memory = m_state.File("memory");
    {
        CSimProcess sim({"--state", memory});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        Connect(sim, EMedium::Pty);
        FillDevice();
    }
    CSimProcess faulty({"--fault", "error:35:6:1", "--state", memory});
    ASSERT_TRUE(faulty.IsRunning()) << faulty.Error();
    Connect(faulty, EMedium::Pty);

    messages.QueueAnswer(IDOK);     // the status of the refused block
    messages.QueueAnswer(IDACTION); // Restore Backup to DRAXO
    CStartEveryTransfer starter;
    DeviceCommands::Transfer(nullptr);
    EXPECT_EQ(starter.windows, 2);
    const std::vector<std::string> backups = Backups();
    ASSERT_EQ(backups.size(), 1u) << "the restore found the DRAXO incomplete and kept nothing";
    EXPECT_EQ(starter.restoring.toStdString(),
              StrFormat(BackupWindowText::Restoring, backups[0].c_str()));
    ASSERT_GE(messages.Count(), 2u);
    const std::string told = messages.All()[1].text;
    EXPECT_EQ(told.rfind(StrFormat(BackupText::RecoveryCleared, 1, 1, 0, 1), 0), 0u) << told;
    EXPECT_NE(told.find(StrFormat(BackupText::RecoveryBackup, backups[0].c_str())),
              std::string::npos)
        << told;
    ExpectDeviceHolds(m_heldAttr, m_heldPrograms);
}

// File > Device Backups...: the chosen backup goes back to the DRAXO through the transfer window.
TEST_F(BackupTransferDialogTest, TheBackupsWindowRestoresTheChosenBackup)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    FillDevice();
    {
        CDlgTransfer dialog;
        Run(dialog);
    }
    ASSERT_EQ(Backups().size(), 1u);
    messages.Clear();

    CDlgBackups backups([](const QString&) { return false; }, std::string(), nullptr,
                        [](const QString& path)
                        { DeviceCommands::RestoreBackup(nullptr, path.toStdString()); });
    backups.show();
    ASSERT_TRUE(backups.RestoreButton()->isVisible());
    ASSERT_TRUE(backups.RestoreButton()->isEnabled());
    CStartEveryTransfer starter;
    // By keyboard: Tab from the list reaches the button first, Space presses it.
    backups.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&backups));
    backups.Table()->setFocus();
    QTest::keyClick(backups.Table(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), backups.RestoreButton());
    QTest::keyClick(backups.RestoreButton(), Qt::Key_Space);
    EXPECT_EQ(starter.windows, 1);
    EXPECT_FALSE(starter.restoring.isEmpty());
    // The restore kept what the DRAXO held before it, as every transfer does.
    EXPECT_EQ(backups.Model()->rowCount(), 2);
    ExpectDeviceHolds(m_heldAttr, m_heldPrograms);
}
