// File > Device Backups...: the kept projects of a backups folder listed newest first with their
// date, device address, programs and size, and one of them opened after the save-changes question.

#include "BackupFolder.h"
#include "DeviceDialogTest.h"
#include "ShellFixture.h"
#include "backup/BackupListModel.h"
#include "backup/DlgBackups.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <ctime>
#include <fstream>

using namespace zorve::test;

namespace
{
// A project of `programs` programs, as its file bytes.
std::vector<std::uint8_t> ProjectOf(int programs)
{
    // Uses the global project as a workspace and resets it before and after, so whatever was open
    // is lost. ProjectOf(3) holds programs 1 to 3, named "p1" to "p3".
    theApp.ResetProject();
    for (int i = 1; i <= programs; ++i)
    {
        CProgram program;
        // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(program.SetNumber(static_cast<std::uint32_t>(i)));
        EXPECT_TRUE(program.SetName("p" + std::to_string(i)));
        EXPECT_TRUE(theApp.m_programs.AddProgram(program));
    }
    const std::vector<std::uint8_t> bytes = ProjectBytes();
    theApp.ResetProject();
    return bytes;
}

void Write(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    // Binary mode keeps the bytes unchanged, and the stream closes on return, so the file is
    // complete before a dialog lists it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::time_t At(int year, int month, int day, int hour, int minute)
{
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: March 2026 is stored as 126 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // A negative value makes mktime() find out itself whether daylight saving time applies, so the
    // hour given stays the local hour.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Joins the display text of each row's columns with " | ", so a whole table can be compared as a
// list of strings.
std::vector<std::string> Cells(const CBackupListModel& model)
{
    std::vector<std::string> rows;
    for (int r = 0; r < model.rowCount(); ++r)
    {
        std::string row;
        for (int c = 0; c < CBackupListModel::ColCount; ++c)
            row += (c > 0 ? " | " : "") + model.index(r, c).data().toString().toStdString();
        rows.push_back(row);
    }
    return rows;
}

class BackupWindowTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_folder = m_dir.File("backups");
        std::string error;
        ASSERT_TRUE(BackupFolder::EnsureFolder(m_folder, error)) << error;
        m_small = ProjectOf(1);
        m_large = ProjectOf(3);
        // The files are all written within moments of each other, so the differing dates expected
        // in the list have to come from the file names.
        m_pathOld = m_folder + "/" + BackupFolder::FileName(1, 1, At(2026, 3, 4, 5, 6));
        m_pathNew = m_folder + "/" + BackupFolder::FileName(2, 17, At(2026, 12, 1, 8, 30));
        Write(m_pathOld, m_small);
        Write(m_pathNew, m_large);
        // Neither a project of another name nor a broken backup is lost from sight or taken
        // for a backup of the wrong kind.
        Write(m_folder + "/my-project.zrv", m_small);
        // Dated between the other two, so it must appear in the middle row although it is written
        // last.
        Write(m_folder + "/" + BackupFolder::FileName(1, 1, At(2026, 6, 1, 0, 0)), {1, 2, 3});
    }

    std::string m_folder;
    std::string m_pathOld, m_pathNew;
    std::vector<std::uint8_t> m_small, m_large;
};
} // namespace

TEST_F(BackupWindowTest, ListsTheBackupsNewestFirst)
{
    std::vector<QString> opened;
    CDlgBackups dialog([&](const QString& path) { opened.push_back(path); return false; },
                       m_folder);
    const std::string sizeLarge = std::to_string(m_large.size());
    const std::string sizeSmall = std::to_string(m_small.size());
    // Three rows for four files: my-project.zrv is not listed, while the broken backup keeps its
    // row with "unreadable" in place of a program count.
    EXPECT_EQ(Cells(*dialog.Model()),
              (std::vector<std::string>{
                  "2026-12-01 08:30:00 | Group 2, Unit 17 | 3 | " + sizeLarge + " bytes",
                  "2026-06-01 00:00:00 | Group 1, Unit 1 | unreadable | 3 bytes",
                  "2026-03-04 05:06:00 | Group 1, Unit 1 | 1 | " + sizeSmall + " bytes"}));
    // isHidden() is used because the dialog is never shown here: isVisible() would be false
    // whatever the state of the note.
    EXPECT_TRUE(dialog.Note()->isHidden());
    // The newest is chosen at the start; a double click opens the row under the pointer.
    EXPECT_EQ(dialog.SelectedPath().toStdString(), m_pathNew);
    EXPECT_TRUE(dialog.OpenButton()->isEnabled());
    // Row 2 is the oldest backup, so the path passed on must differ from the one selected at the
    // start.
    dialog.Table()->selectRow(2);
    QTest::mouseClick(dialog.OpenButton(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toStdString(), m_pathOld);
    // Nothing was opened: the list stays for another choice.
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

TEST_F(BackupWindowTest, AnEmptyOrMissingFolderSaysSo)
{
    // The first folder is created below and left empty, the second never exists; both must give
    // the same result.
    for (const std::string& folder : {m_dir.File("empty"), m_dir.File("missing/backups")})
    {
        if (folder == m_dir.File("empty"))
        {
            std::string error;
            ASSERT_TRUE(BackupFolder::EnsureFolder(folder, error));
        }
        CDlgBackups dialog([](const QString&) { return true; }, folder);
        EXPECT_EQ(dialog.Model()->rowCount(), 0) << folder;
        EXPECT_FALSE(dialog.Note()->isHidden());
        EXPECT_FALSE(dialog.OpenButton()->isEnabled());
    }
}

TEST_F(BackupWindowTest, TheMenuOpensABackupAfterTheSaveChangesQuestion)
{
    // The window looks in the user's data folder, the one the transfers write to.
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    // Must come before DefaultFolder(), whose result is expected to lie below this directory.
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_dir.File("data")));
    std::string error;
    const std::string folder = BackupFolder::DefaultFolder(error);
    // rfind() with position 0 tests for a prefix. Stopping here keeps the test from writing into
    // the user's real data folder.
    ASSERT_EQ(folder.rfind(m_dir.File("data"), 0), 0u) << folder;
    ASSERT_TRUE(BackupFolder::EnsureFolder(folder, error)) << error;
    const std::string path = folder + "/" + BackupFolder::FileName(4, 9, At(2026, 11, 2, 3, 4));
    Write(path, m_large);

    struct SCase
    {
        int answer;
        bool opened;
    };
    // Cancel must leave the backups window and the open project as they are; No discards the
    // changes and opens the backup.
    for (const SCase& c : {SCase{IDCANCEL, false}, SCase{IDNO, true}})
    {
        SCOPED_TRACE(c.answer);
        theApp.ResetProject();
        // Unsaved changes are what bring up the question; the single answer queued below matches
        // the one message expected.
        MakeModifiedProject();
        m_messages.Clear();
        m_messages.QueueAnswer(c.answer);
        bool stayedOpen = false;
        // Set up before OnCommand(), because the window is modal and has to be operated while that
        // call is still running.
        ModalWatcher opener(
            [&](QWidget* modal)
            {
                auto* dialog = qobject_cast<CDlgBackups*>(modal);
                if (dialog == nullptr)
                    return false;
                EXPECT_EQ(dialog->SelectedPath().toStdString(), path);
                QTest::mouseClick(dialog->OpenButton(), Qt::LeftButton);
                // Read before reject(), which hides the window and would make this false in both
                // cases.
                stayedOpen = dialog->isVisible();
                // After Cancel the window is still open, and OnCommand() could not return until it
                // is closed.
                dialog->reject();
                return true;
            });
        m_frame->OnCommand(ID_FILE_BACKUPS);
        ASSERT_EQ(m_messages.Count(), 1u);
        EXPECT_EQ(stayedOpen, !c.opened);
        if (c.opened)
        {
            // Equal bytes show that all of the backup was loaded, not only its program count.
            EXPECT_EQ(ProjectBytes(), m_large);
            // A plain Save must not write over the kept copy.
            EXPECT_EQ(m_frame->Document().GetPathName(), "");
            EXPECT_EQ(m_frame->windowTitle(), "Untitled[*] - DRAXO");
        }
        else
            EXPECT_EQ(theApp.m_programs.GetCount(), 1) << "the open project stays";
    }
    // A null array means that the variable was not set at all, which differs from set but empty,
    // so it is removed again instead of being set to "".
    if (savedXdg.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedXdg);
}
