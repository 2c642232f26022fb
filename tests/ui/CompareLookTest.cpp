// Pictures of the compare window, the device backups window, the transfer dialog with its backup
// option and the chart with the live line, for a person to look at: only with
// ZORVE_BEYOND_SHOTS=<folder> set (best under xvfb-run with QT_QPA_PLATFORM=xcb, also with
// QT_SCALE_FACTOR=2); otherwise skipped.

#include "BackupFolder.h"
#include "DeviceDialogTest.h"
#include "DlgTransfer.h"
#include "ViewSetPointImage.h"
#include "backup/DlgBackups.h"
#include "compare/DlgCompare.h"

#include <QDir>

#include <fstream>

using namespace zorve::test;

namespace
{
// Holds the pictures' target folder and does device setup by hand. DeviceDialogFixture is a plain
// second base, so gtest never calls its setup itself.
class CompareLookTest : public ::testing::Test, public DeviceDialogFixture
{
protected:
    void SetUp() override
    {
        m_folder = qEnvironmentVariable("ZORVE_BEYOND_SHOTS");
        if (m_folder.isEmpty())
            GTEST_SKIP() << "set ZORVE_BEYOND_SHOTS to a folder for pictures";
        QDir().mkpath(m_folder);
        SetUpDevice();
    }
    void TearDown() override
    {
        // gtest runs TearDown even after SetUp skipped the test, so this repeats the folder check:
        // without a folder SetUpDevice never ran and there is nothing to take down.
        if (!m_folder.isEmpty())
            TearDownDevice();
    }
    // Saves one window as a PNG named after it and the scale, so runs at different scales keep
    // separate files: "chart" at QT_SCALE_FACTOR=2 gives chart-2x.png. A failed ASSERT leaves only
    // this call, and the test goes on to the next picture.
    void Shoot(QWidget& window, const char* name)
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
        EXPECT_TRUE(window.grab().save(m_folder + QStringLiteral("/%1-%2x.png").arg(name, scale)));
    }
    QString m_folder;
};
} // namespace

TEST_F(CompareLookTest, Pictures)
{
    BuildProject();
    // These copies are the left side. They must be taken before the edits below, which turn the
    // project in theApp into the right side.
    const CSystemAttributes leftAttr = theApp.m_sysAttr;
    const CProgramList left = theApp.m_programs;
    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(9));
    ASSERT_TRUE(theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(42)));
    CProgram* program = theApp.m_programs.GetAt(theApp.m_programs.FindIndex(2));
    ASSERT_TRUE(program->SetScaleFactor(720));
    ASSERT_TRUE(program->GetSetPoints().RemoveAt(1));
    ASSERT_TRUE(program->AddSetPoint(CSetPoint(20, 5, 6)));
    SProjectDiff diff = CompareProjects(leftAttr, left, theApp.m_sysAttr, theApp.m_programs);
    // Set by hand so that the note about a different program order is in the picture too.
    diff.bOrderDiffers = true;
    CDlgCompare compare(diff, "Compare with File", "other.zrv");
    Shoot(compare, "compare");

    CTempDir backups;
    const std::vector<std::uint8_t> bytes = ProjectBytes();
    // The number passed second alternates 1, 2, 1, 2. The content shrinks from the whole project
    // to a half, a third and a quarter, so the list shows one complete file and three cut ones.
    for (int i = 0; i < 4; ++i)
    {
        std::ofstream out(backups.File(BackupFolder::FileName(1, 1 + i % 2, 1765000000 + i * 86400)),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size() / (i + 1)));
    }
    CDlgBackups list([](const QString&) { return false; }, backups.Path(), nullptr,
                     [](const QString&) {});
    Shoot(list, "backups");

    CDlgTransfer transfer;
    Shoot(transfer, "transfer");

    theApp.SetSelectedProgramIndex(1);
    CViewSetPointImage chart;
    chart.resize(900, 600);
    IOStatus status;
    status.m_nPosition = 130;
    // 0x5 sets bits 0 and 2, so the picture has outputs both on and off.
    status.m_dwOutputs = 0x5;
    status.m_wRpm = 1480;
    chart.ShowLiveReading(status);
    Shoot(chart, "live");
}
