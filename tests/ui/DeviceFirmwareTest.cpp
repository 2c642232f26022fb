// "Upload Firmware" against draxo-sim: the file choice and its revision, an upload to the end,
// a cancel in every step, and a refused step that leaves the dialog open for another try.

#include "DeviceDialogTest.h"
#include "DlgFirmwareUpload.h"
#include "FirmwareUpgrade.h"
#include "TempDir.h"
#include "TextProgressBar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <fstream>

using namespace zorve::test;

namespace
{
// `records` S2 records of 16 bytes from 0x20000; data bytes 8 and 9 of the first carry the
// exec revision.
void WriteFirmware(const std::string& path, int records, char letter = 'B', int number = 7)
{
    // The stream closes when the function returns, so the complete file is on disk before a dialog
    // opens it.
    std::ofstream out(path);
    out << "S0030000FC\n";
    for (int r = 0; r < records; ++r)
    {
        // Each record starts where the one before it ends: record 1 at 0x20010, record 2 at
        // 0x20020. The data therefore has no gaps, and 40 records give an image of 640 bytes.
        const unsigned addr = 0x20000 + 16u * static_cast<unsigned>(r);
        // The count 14 is hexadecimal for the 20 bytes that follow it: 3 of address, 16 of data
        // and 1 of checksum. A different data width needs another count.
        std::string line = StrFormat("S214%06X", addr);
        for (int i = 0; i < 16; ++i)
        {
            int value = (r * 16 + i) & 0xFF;
            // The letter goes in as its character code and the number as a plain byte, so the
            // defaults give 42 07 at 0x20008 and are read back as "B.7".
            if (r == 0 && i == 8)
                value = letter;
            if (r == 0 && i == 9)
                value = number;
            line += StrFormat("%02X", value);
        }
        out << line << "00\n";
    }
    out << "S804000000FB\n";
}

// The device fixture knows nothing of the test framework, so this class forwards SetUp and
// TearDown to it. A test that skipped them would inherit the link and project state of the one
// before.
class DeviceFirmwareTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // What the command does before the window opens.
    DeviceInfo Check()
    {
        // This runs to its end over the panel link before it returns, so Connect has to come
        // first. The check is an EXPECT because an ASSERT cannot be used in a function that
        // returns a value.
        CFirmwareCheckSequence check;
        EXPECT_EQ(check.Run(), ESequenceResult::Succeeded) << ShownText();
        return check.GetInfo();
    }

    void Choose(CDlgFirmwareUpload& dialog, const std::string& path)
    {
        // The chooser stands in for the file window, which would otherwise wait for a user. It
        // captures a copy of the path because the dialog may call it after the argument's lifetime
        // has ended.
        dialog.SetFileChooser([path] { return QString::fromStdString(path); });
        QTest::mouseClick(dialog.SelectButton(), Qt::LeftButton);
    }

    // A fixture member outlives the test body's locals, so the directory is still there when the
    // simulator writing its image into it is destroyed.
    CTempDir m_dir;
};
} // namespace

// The device reports A.4 and the file holds B.7, so two swapped revision fields would fail the
// test.
TEST_F(DeviceFirmwareTest, UploadShowsBothRevisionsAndTellsOfSuccessBeforeClosing)
{
    CSimProcess sim({"--exec-rev", "A.4", "--firmware-out", m_dir.File("image.bin")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    WriteFirmware(m_dir.File("fw.hex"), 40);
    CDlgFirmwareUpload dialog(Check());
    dialog.show();
    EXPECT_EQ(dialog.DeviceRevisionField()->text(), "A.4");
    EXPECT_EQ(dialog.ActionLine()->text().toStdString(), DeviceText::FirmwarePressUpload);
    EXPECT_FALSE(dialog.UploadButton()->isEnabled());
    Choose(dialog, m_dir.File("fw.hex"));
    EXPECT_EQ(dialog.FileRevisionField()->text(), "B.7");
    EXPECT_EQ(dialog.PathField()->text().toStdString(), m_dir.File("fw.hex"));
    ASSERT_TRUE(dialog.UploadButton()->isEnabled());

    QTest::mouseClick(dialog.UploadButton(), Qt::LeftButton);
    // The button states are read directly after the click, before WaitFor turns the event loop
    // again, so they show the dialog at the start of the upload.
    EXPECT_FALSE(dialog.UploadButton()->isEnabled());
    EXPECT_FALSE(dialog.SelectButton()->isEnabled());
    EXPECT_TRUE(dialog.CancelButton()->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Shown(), std::vector<std::string>{DeviceText::FirmwareDone});
    EXPECT_EQ(dialog.ActionLine()->text().toStdString(), DeviceText::FirmwareDone);
    // Only the data of the S2 records reaches the image, 40 times 16 or 640 bytes; the header and
    // end records add nothing.
    EXPECT_EQ(std::filesystem::file_size(m_dir.File("image.bin")), 40u * 16u);
}

TEST_F(DeviceFirmwareTest, AFileWithoutRevisionKeepsUploadDisabled)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Choose hands it to the dialog. Its one data record lies at address 0, not at
    // 0x20000.
    std::ofstream(m_dir.File("none.hex"))
        << "S0030000FC\nS1130000000102030405060708090A0B0C0D0E0F74\n";
    // Choosing a file needs no device, so an empty DeviceInfo is enough and no simulator is
    // started.
    DeviceInfo info;
    CDlgFirmwareUpload dialog(info);
    Choose(dialog, m_dir.File("none.hex"));
    EXPECT_EQ(Shown(), std::vector<std::string>{DeviceText::FirmwareRevisionError});
    EXPECT_FALSE(dialog.UploadButton()->isEnabled());
    EXPECT_TRUE(dialog.FileRevisionField()->text().isEmpty());
    EXPECT_TRUE(dialog.PathField()->text().isEmpty());

    // A usable file after all, then a broken one again: Upload follows the last choice.
    messages.Clear();
    WriteFirmware(m_dir.File("fw.hex"), 2);
    Choose(dialog, m_dir.File("fw.hex"));
    EXPECT_TRUE(dialog.UploadButton()->isEnabled());
    // This path was never written, so the choice fails on a missing file. The button was enabled
    // just before, which proves that a failed choice disables it again.
    Choose(dialog, m_dir.File("missing.hex"));
    EXPECT_FALSE(dialog.UploadButton()->isEnabled());
}

// Each round waits for the action text of one step, cancels there, and then uses the link again
// with an information request.
TEST_F(DeviceFirmwareTest, CancelInEveryStepClosesQuietlyWithoutExec)
{
    struct SCase
    {
        const char* action;
        int stepsDone;
    };
    for (const SCase& c : {SCase{DeviceText::FirmwareBoot, 0}, SCase{DeviceText::FirmwareData, 1},
                           SCase{DeviceText::FirmwareExec, 2}})
    {
        SCOPED_TRACE(c.action);
        messages.Clear();
        // A new simulator in each round keeps a half-finished upload from affecting the next. The
        // delayed replies make a step last long enough for WaitFor to catch its text before the
        // following step replaces it.
        CSimProcess sim({"--fault", "delay:300"});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        Connect(sim, EMedium::Tcp);
        WriteFirmware(m_dir.File("fw.hex"), 24);
        CDlgFirmwareUpload dialog(Check());
        dialog.show();
        Choose(dialog, m_dir.File("fw.hex"));
        QTest::mouseClick(dialog.UploadButton(), Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return dialog.ActionLine()->text().toStdString() == c.action; }));
        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
        // The limit is 2 seconds instead of the usual 20, so a cancel that leaves the window open
        // for long fails here.
        ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }, 2000));
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(messages.All().empty()) << ShownText();
        EXPECT_NE(dialog.ActionLine()->text().toStdString(), DeviceText::FirmwareDone);

        // A second sequence can succeed only if the cancelled upload has given up the link and the
        // simulator still answers.
        CInformationSequence info;
        EXPECT_EQ(info.Run(), ESequenceResult::Succeeded) << ShownText();
        // Information, not exec, is what reached the device after a cancelled data step.
        if (c.stepsDone == 1)
            EXPECT_FALSE(info.GetInfo().IsRunningFromExec());
    }
}

TEST_F(DeviceFirmwareTest, ARefusedBlockStopsAfterTheDataStepAndAllowsAnotherTry)
{
    CSimProcess sim({"--fault", "error:0xBD:10:1"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    WriteFirmware(m_dir.File("fw.hex"), 8);
    CDlgFirmwareUpload dialog(Check());
    dialog.show();
    Choose(dialog, m_dir.File("fw.hex"));
    QTest::mouseClick(dialog.UploadButton(), Qt::LeftButton);
    // A failed upload leaves the window open, so the wait is for the end of the run; waiting for
    // the window to close would use up the whole time-out.
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsRunning(); }));
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_FALSE(messages.All().empty());
    EXPECT_EQ(messages.Last().text, DeviceText::FirmwareInBootLoader) << ShownText();
    EXPECT_EQ(dialog.ActionLine()->text().toStdString(), DeviceText::FirmwareDataError);
    EXPECT_TRUE(dialog.UploadButton()->isEnabled());
    EXPECT_TRUE(dialog.SelectButton()->isEnabled());

    messages.Clear();
    // The same simulator and file choice serve the second try, so it passes only if the fault was
    // used up by the first and the dialog still holds its file.
    QTest::mouseClick(dialog.UploadButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog.isVisible(); }));
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << ShownText();
}

TEST_F(DeviceFirmwareTest, ARefusedExecNamesTheExecStep)
{
    CSimProcess sim({"--fault", "error:63:21:1"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    WriteFirmware(m_dir.File("fw.hex"), 4);
    CDlgFirmwareUpload dialog(Check());
    dialog.show();
    Choose(dialog, m_dir.File("fw.hex"));
    QTest::mouseClick(dialog.UploadButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog.IsRunning(); }));
    EXPECT_TRUE(dialog.isVisible());
    // The whole list is compared, so order and number count: the device's status first, then the
    // step that failed, then the state the device is left in. The 21 is the one given in the fault
    // option.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{DeviceText::StatusText(21), DeviceText::FirmwareExecBox,
                                        DeviceText::FirmwareInBootLoader}));
    EXPECT_EQ(dialog.ActionLine()->text().toStdString(), DeviceText::FirmwareExecError);
    EXPECT_TRUE(dialog.UploadButton()->isEnabled());
}
