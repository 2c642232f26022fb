// Every device dialog, for a person to look at and for a screen reader: with
// ZORVE_DEVICE_SHOTS=<folder> set (best under xvfb-run with QT_QPA_PLATFORM=xcb, also with
// QT_SCALE_FACTOR=2) each window is saved there as a PNG, in the state a user meets it in. Without
// it the test checks that every control can be named.

#include "DeviceDialogTest.h"
#include "DlgCommProgress.h"
#include "DlgCommSetup.h"
#include "DlgDeviceInfo.h"
#include "DlgFirmwareUpload.h"
#include "DlgIOStatus.h"
#include "DlgReadProject.h"
#include "BackupTexts.h"
#include "DlgTransfer.h"
#include "QtMessageService.h"
#include "TransferOutcome.h"
#include "backup/BackupWindowTexts.h"
#include "StepList.h"
#include "TextProgressBar.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

using namespace zorve::test;

namespace
{
// Builds the device dialogs in typical states, without a device behind them, and checks that their
// controls have names a screen reader can use. Look() shows a window, checks the names and, if a
// folder is set, saves a picture; the recovery box and the progress window follow the same steps
// by hand, as the one blocks and the other would start its sequence. States are put straight into
// the widgets, so no transfer or request runs. A separate test at the end covers the counting and
// the text of the progress bar.
class DeviceDialogLookTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override
    {
        SetUpDevice();
        // An unset variable gives an empty string, which switches the pictures off.
        m_folder = qEnvironmentVariable("ZORVE_DEVICE_SHOTS");
    }
    void TearDown() override { TearDownDevice(); }

    void Look(QWidget& window, const QString& name)
    {
        window.show();
        // The result is not checked: where the window is not exposed within two seconds, the name
        // check and the picture go on all the same.
        QTest::qWaitForWindowExposed(&window, 2000);
        // Comes before the folder is looked at, so the names are checked in every run and not just
        // when pictures are wanted.
        ExpectNamed(window, name);
        if (m_folder.isEmpty())
            return;
        // Succeeds as well when the folder is already there, so each window can call it.
        QDir().mkpath(m_folder);
        EXPECT_TRUE(window.grab().save(m_folder + "/" + name + ".png")) << name.toStdString();
    }

    // Every control a user can reach has a name a screen reader can say.
    static void ExpectNamed(QWidget& window, const QString& name)
    {
        // Finds children at any depth, hidden ones included, so a control that appears only in
        // some states needs a name too.
        for (QWidget* w : window.findChildren<QWidget*>())
        {
            const bool interactive = qobject_cast<QAbstractButton*>(w) != nullptr ||
                                     qobject_cast<QLineEdit*>(w) != nullptr ||
                                     qobject_cast<QAbstractSpinBox*>(w) != nullptr ||
                                     qobject_cast<QComboBox*>(w) != nullptr ||
                                     qobject_cast<QProgressBar*>(w) != nullptr;
            // Names beginning with "qt_" belong to parts that Qt creates inside its own widgets.
            if (!interactive || w->objectName().startsWith("qt_"))
                continue;
            // The line edit inside a combo box or spin box is named through its owner.
            if (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
                qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr)
                continue;
            // The accessible name comes first, and a button may fall back on its text. The
            // mnemonic sign is removed before the check: "&Refresh" counts as "Refresh", while a
            // lone "&" counts as no name.
            QString label = w->accessibleName();
            if (auto* button = qobject_cast<QAbstractButton*>(w); label.isEmpty() && button)
                label = button->text();
            // An EXPECT lets the loop go on, so one run reports all unnamed controls of a window.
            EXPECT_FALSE(label.remove('&').trimmed().isEmpty())
                << name.toStdString() << ": " << w->metaObject()->className();
        }
    }

    QString m_folder;
};

DeviceInfo SampleInfo()
{
    const std::uint8_t bytes[DeviceInfo::SIZE] = {
        'p', 'A', 3, 'C', 12, 0x00, 0x02, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0, 0, 0, 1, 2};
    DeviceInfo info;
    // An ASSERT cannot stand here, because it returns without a value and this function has to
    // return a record.
    EXPECT_TRUE(info.Decode(bytes, sizeof bytes));
    return info;
}
} // namespace

TEST_F(DeviceDialogLookTest, EveryDialog)
{
    {
        CDlgTransfer transfer;
        // The steps are ticked by hand to give the look of a transfer under way.
        transfer.Steps()->SetDone(1, true);
        transfer.Steps()->SetDone(2, true);
        transfer.ActionLine()->setText(QString::fromLatin1(DeviceText::SendingSysAttr));
        transfer.ProgressBar()->show();
        transfer.ProgressBar()->SetPos(40);
        Look(transfer, "transfer");
    }
    {
        // Sending a backup back: the window names it.
        CDlgTransfer restore;
        // Only the path matters for the picture, so the plan stays empty. A long path also shows
        // how the window copes with one.
        restore.SetRestore("/home/user/.local/share/DRAXO/1.0/backups/draxo-1-1-20261218-192345.zrv",
                           STransferPlan{});
        restore.ActionLine()->setText(QString::fromLatin1(BackupText::ReadingForBackup));
        restore.ProgressBar()->show();
        restore.ProgressBar()->SetPos(12);
        Look(restore, "transfer-restore");
    }
    {
        // The one message after a failure past the clear, with its restore button first.
        STransferOutcome outcome;
        // A failure after the device was cleared, with 2 of 6 done: the state in which the message
        // offers the backup.
        outcome.eResult = ESequenceResult::Failed;
        outcome.bTouched = outcome.bClearConfirmed = true;
        outcome.nHeld = 2;
        outcome.nTotal = 6;
        outcome.strBackup =
            "/home/user/.local/share/DRAXO/1.0/backups/draxo-1-1-20261218-192345.zrv";
        // The real service and not the scripted one, since the box itself is to be seen and
        // operated.
        CQtMessageService service;
        QWidget* shown = nullptr;
        // Must be in place before the box opens, because the call below does not return until the
        // box has closed.
        ModalWatcher grab(
            [&](QWidget* modal)
            {
                shown = modal;
                ExpectNamed(*modal, "recovery");
                if (!m_folder.isEmpty())
                {
                    QDir().mkpath(m_folder);
                    EXPECT_TRUE(modal->grab().save(m_folder + "/recovery.png"));
                }
                auto* action = modal->findChild<QPushButton*>("actionButton");
                EXPECT_NE(action, nullptr);
                // An ASSERT is not possible in a function that returns a value, so the pointer is
                // checked again before use.
                if (action != nullptr)
                {
                    EXPECT_TRUE(action->isDefault()) << "Enter restores";
                    // The key goes to the box and not to the button, so it works only if the
                    // restore button really is the default.
                    QTest::keyClick(modal, Qt::Key_Enter);
                }
                return true;
            });
        // IDACTION shows that Enter reached the restore button and not OK.
        EXPECT_EQ(service.MessageBoxWithAction(
                      TransferOutcome::RecoveryText(outcome, BackupText::RestoreHintDesktop),
                      MB_OK | MB_ICONWARNING, BackupWindowText::RestoreButton),
                  IDACTION);
        // The box is gone by now, so the pointer is compared with null and not used. It shows that
        // the watcher ran.
        EXPECT_NE(shown, nullptr);
    }
    {
        CDlgReadProject read;
        read.Steps()->SetDone(1, true);
        read.ActionLine()->setText(
            QString::fromStdString(StrFormat(DeviceText::ReadingProgram, 2, 6)));
        Look(read, "read");
    }
    {
        CInformationSequence seq;
        CDlgCommProgress progress(seq);
        // Only shown, never started: the picture is taken before the first tick.
        progress.ActionLine()->setText(QString::fromLatin1(DeviceText::DetectingProgress));
        progress.ProgressBar()->SetPos(35);
        // Look() would call show(), and showing this window starts the sequence, so the names are
        // checked on the hidden window.
        ExpectNamed(progress, "progress");
        if (!m_folder.isEmpty())
        {
            QDir().mkpath(m_folder);
            // A window that was never shown has not been laid out yet; this gives it its proper
            // size before the picture.
            progress.adjustSize();
            EXPECT_TRUE(progress.grab().save(m_folder + "/progress.png"));
        }
    }
    {
        CDlgDeviceInfo info(SampleInfo());
        Look(info, "information");
    }
    {
        const std::uint8_t bytes[IOStatus::SIZE] = {
            0, 0, 0x01, 0x2C, 0x00, 0x00, 0x0E, 0x10, 0x05, 0x80, 0x00, 0x10, 0x0F, 0, 0, 0, 90};
        IOStatus status;
        ASSERT_TRUE(status.Decode(bytes, sizeof bytes));
        CDlgIOStatus io(status);
        Look(io, "io-status");
    }
    {
        CDlgFirmwareUpload firmware(SampleInfo());
        firmware.PathField()->setText(QStringLiteral("/home/user/firmware/draxo-exec-C13.hex"));
        firmware.FileRevisionField()->setText(QStringLiteral("C.13"));
        // The bar shows its own text only with this switched on. Position and text are set
        // separately, so both have to say 62.
        firmware.ProgressBar()->SetShowText(true);
        firmware.ProgressBar()->SetPos(62);
        firmware.ProgressBar()->SetWindowText("62%");
        Look(firmware, "firmware");
    }
    {
        CDlgCommSetup setup;
        setup.SetPortLister(
            []
            {
                return std::vector<SSerialPort>{{"/dev/ttyUSB0", "FTDI FT232R USB UART"},
                                                {"/dev/ttyS0", "16550A UART"}};
            });
        setup.DeviceList()->setEditText(QStringLiteral("/dev/ttyUSB0"));
        Look(setup, "comm-setup");
        if (!m_folder.isEmpty())
        {
            // The open list, where each port is named with its description.
            setup.DeviceList()->showPopup();
            // The open list is a window of its own and would be missing from a picture of the
            // dialog, so it is reached through the view.
            QWidget* popup = setup.DeviceList()->view()->window();
            QTest::qWaitForWindowExposed(popup, 2000);
            EXPECT_TRUE(popup->grab().save(m_folder + "/comm-setup-ports.png"));
            // Closed again so that it does not stay open over the dialog when the next picture is
            // taken.
            setup.DeviceList()->hidePopup();
        }
        // The same for a user outside the ports' group: the note with the fix under the list.
        setup.SetPermissionChecker(
            [](const std::vector<std::string>& paths)
            {
                // Every port is reported as not to be opened, which brings up the note.
                std::vector<SPortPermission> permissions;
                for (const std::string& path : paths)
                    permissions.push_back({path, false, "dialout", false});
                return permissions;
            });
        setup.DeviceList()->setEditText(QStringLiteral("/dev/ttyUSB0"));
        // The same dialog goes through Look() again, so the note's own controls, if it has any,
        // are checked for names as well.
        Look(setup, "comm-setup-group-note");
    }
}

TEST(DeviceProgressBarTest, StepsWrapAndTheTextReplacesThePercentage)
{
    CTextProgressBar bar;
    // The range and step are chosen so that the steps do not fit evenly: the third one would land
    // on 12, past the end at 10.
    bar.SetRange(0, 10);
    bar.SetStep(4);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
    {
        bar.StepIt();
        seen.push_back(bar.Pos());
    }
    // 4, 8, then back to 0 and not to the remainder 2, then 4 again. Unlike a step, SetPos() with
    // a value that is too high stops at the end.
    EXPECT_EQ(seen, (std::vector<int>{4, 8, 0, 4}));
    bar.SetPos(50);
    EXPECT_EQ(bar.Pos(), 10) << "a position past the end stays at the end";
    // Pos() gives the new position at once, while the visible value may need the event loop to
    // catch up; hence the wait of up to a second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.value() == 10; }, 1000)) << "the bar follows";
    bar.SetShowText(true);
    // Without a text of its own the bar shows the percentage, here 10 of 10.
    EXPECT_EQ(bar.text(), "100%");
    bar.SetWindowText("37%");
    EXPECT_EQ(bar.text(), "37%");
    // An empty text does not blank the bar but brings the percentage back.
    bar.SetWindowText("");
    EXPECT_EQ(bar.text(), "100%");
}
