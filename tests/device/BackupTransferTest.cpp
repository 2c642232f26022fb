// The transfer that keeps the device's project first, against draxo-sim: the backup is what the
// device held, a device without a project needs none, and a backup that cannot be read stops the
// transfer before the device is cleared.
#include "BackupRestore.h"
#include "BackupTransfer.h"
#include "DeviceImagesFile.h"
#include "BackupFolder.h"
#include "BackupProject.h"
#include "BackupTexts.h"
#include "DeviceFixture.h"
#include "ProjectCompare.h"
#include "ReadSequence.h"
#include "Recorder.h"
#include "TextUtil.h"
#include "TransferSequence.h"

#include <algorithm>

#include "TempDir.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using zorve::test::CSimProcess;
using zorve::test::CTempDir;

namespace
{
class CViewsHear : public IProjectObserver
{
public:
    void OnProgramsReset() override { ++calls; }
    void OnProgramsInserted(int, int) override { ++calls; }
    void OnProgramsRemoved(int, int) override { ++calls; }
    void OnSetPointsReset(int) override { ++calls; }
    int calls = 0;
};

class BackupTransfer : public ::testing::TestWithParam<EMedium>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }

    // The device gets the fixture project; theApp then holds another one to transfer.
    void FillDevice()
    {
        BuildProject();
        m_deviceAttr = theApp.m_sysAttr;
        m_devicePrograms = theApp.m_programs;
        CTransferSequence first(*link);
        ASSERT_EQ(first.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
        theApp.m_programs.RemoveAt(theApp.m_programs.FindIndex(3));
        ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(20));
        messages.Clear();
    }

    // What the device holds now, read the ordinary way (this replaces theApp's project).
    SProjectCopy ReadDevice()
    {
        CReadSequence read(*link);
        EXPECT_EQ(read.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
        SProjectCopy held;
        held.attr = theApp.m_sysAttr;
        held.programs = theApp.m_programs;
        return held;
    }

    // The backups, without the device images beside them.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.Path(), ec))
        {
            if (entry.path().extension() == ".images")
                continue;
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempDir m_folder;
    CSystemAttributes m_deviceAttr;
    CProgramList m_devicePrograms;
};
} // namespace

TEST_P(BackupTransfer, KeepsWhatTheDeviceHeldThenTransfers)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, GetParam());
    FillDevice();
    // A transfer stores the program count in the project's attributes, nothing else.
    theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
    const std::vector<std::uint8_t> open = ProjectBytes();
    const CSystemAttributes sentAttr = theApp.m_sysAttr;
    const CProgramList sentPrograms = theApp.m_programs;

    CBackupTransferSequence transfer(*link);
    transfer.SetBackupFolder(m_folder.Path());
    CRecorder seen;
    transfer.SetObserver(&seen);
    CViewsHear views;
    theApp.AddObserver(&views);
    const ESequenceResult result = transfer.Run();
    theApp.RemoveObserver(&views);
    ASSERT_EQ(result, ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());
    // The views keep their rows and selection: nothing of the open project was touched.
    EXPECT_EQ(views.calls, 0);
    EXPECT_EQ(seen.steps, (std::vector<int>{CBackupTransferSequence::STEP_BACKUP, 1, 2, 3, 4}));
    // The open project came through the backup unchanged.
    EXPECT_EQ(ProjectBytes(), open);

    ASSERT_FALSE(transfer.GetBackupFile().empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{
                           std::filesystem::path(transfer.GetBackupFile()).filename().string()}));
    // Beside it the device's own images, which a restore sends exactly as the device's own
    // project would go: the same requests a transfer of the backed-up project makes.
    SDeviceImages kept;
    ASSERT_TRUE(DeviceImagesFile::Read(transfer.GetBackupFile(), kept));
    STransferPlan fromImages;
    std::string planError;
    ASSERT_TRUE(BuildImagesPlan(kept, fromImages, planError)) << planError;
    {
        CProjectAside aside;
        theApp.m_sysAttr = m_deviceAttr;
        theApp.m_programs = m_devicePrograms;
        STransferPlan fromProject;
        ASSERT_TRUE(BuildTransferPlan(fromProject, planError)) << planError;
        EXPECT_EQ(fromImages.sysAttrRequest, fromProject.sysAttrRequest);
        ASSERT_EQ(fromImages.programs.size(), fromProject.programs.size());
        for (std::size_t i = 0; i < fromImages.programs.size(); ++i)
        {
            EXPECT_EQ(fromImages.programs[i].nNumber, fromProject.programs[i].nNumber);
            EXPECT_EQ(fromImages.programs[i].blocks, fromProject.programs[i].blocks) << i;
        }
    }
    {
        SBackupEntry entry;
        ASSERT_TRUE(BackupFolder::ParseFileName(
            std::filesystem::path(transfer.GetBackupFile()).filename().string(), entry));
        EXPECT_EQ(entry.nGroup, 1);
        EXPECT_EQ(entry.nUnit, 1);
    }
    SProjectCopy backup;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ReadProjectFile(transfer.GetBackupFile(), backup, error, warnings)) << error;
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
    EXPECT_TRUE(
        CompareProjects(m_deviceAttr, m_devicePrograms, backup.attr, backup.programs).IsEqual())
        << ::testing::PrintToString(DescribeDiff(
               CompareProjects(m_deviceAttr, m_devicePrograms, backup.attr, backup.programs)));

    // And the device holds the new project.
    const SProjectCopy held = ReadDevice();
    EXPECT_TRUE(CompareProjects(sentAttr, sentPrograms, held.attr, held.programs).IsEqual());
}

TEST_P(BackupTransfer, AnEmptyDeviceOrNoBackupLeavesNoFile)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, GetParam());
    BuildProject();
    CBackupTransferSequence onEmpty(*link);
    onEmpty.SetBackupFolder(m_folder.Path());
    ASSERT_EQ(onEmpty.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(onEmpty.WasDeviceEmpty());
    EXPECT_TRUE(onEmpty.GetBackupFile().empty());

    CBackupTransferSequence without(*link);
    without.SetBackupFolder(m_folder.Path());
    without.SetBackup(false);
    ASSERT_EQ(without.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_TRUE(without.GetBackupFile().empty());
    EXPECT_TRUE(Files().empty());
}

// The folder already holds 50 backups of the unit (and one of another): the new one pushes out the
// oldest of its own unit only.
TEST_P(BackupTransfer, TheNewBackupPushesOutTheOldestOfItsUnit)
{
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, GetParam());
    FillDevice();
    for (int day = 1; day <= 25; ++day)
        for (int hour : {8, 16})
            std::ofstream(m_folder.File(StrFormat("draxo-1-1-202611%02d-%02d0000.zrv", day, hour)))
                << "old";
    std::ofstream(m_folder.File("draxo-2-5-20260101-000000.zrv")) << "other unit";

    CBackupTransferSequence transfer(*link);
    transfer.SetBackupFolder(m_folder.Path());
    ASSERT_EQ(transfer.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    const std::vector<std::string> names = Files();
    EXPECT_EQ(names.size(), 51u);
    const auto has = [&](const std::string& name)
    { return std::find(names.begin(), names.end(), name) != names.end(); };
    EXPECT_FALSE(has("draxo-1-1-20261101-080000.zrv"));
    EXPECT_TRUE(has("draxo-1-1-20261101-160000.zrv"));
    EXPECT_TRUE(has("draxo-2-5-20260101-000000.zrv"));
    EXPECT_TRUE(has(std::filesystem::path(transfer.GetBackupFile()).filename().string()));
}

INSTANTIATE_TEST_SUITE_P(Both, BackupTransfer, ::testing::Values(EMedium::Pty, EMedium::Tcp));

namespace
{
std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SReadFault
{
    const char* name;
    const char* fault;
};

class BackupReadFault : public ::testing::TestWithParam<SReadFault>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

// However the read fails, nothing is cleared: the device still holds its project, and no file
// (not even half of one) is left.
TEST_P(BackupReadFault, StopsBeforeTheClear)
{
    CTempDir state;
    const std::string memory = state.File("memory");
    CSimProcess sim({"--fault", GetParam().fault, "--state", memory});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    BuildProject();
    CTransferSequence first(*link);
    ASSERT_EQ(first.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    const std::string held = ReadText(memory);
    ASSERT_NE(held.find("\nprogram "), std::string::npos) << held;
    theApp.ResetProject();
    messages.Clear();

    CTempDir folder;
    CBackupTransferSequence transfer(*link);
    transfer.SetBackupFolder(folder.Path());
    CRecorder seen;
    transfer.SetObserver(&seen);
    EXPECT_EQ(transfer.Run(), ESequenceResult::Failed);
    EXPECT_TRUE(transfer.GetBackupFile().empty());
    EXPECT_TRUE(seen.steps.empty()) << ::testing::PrintToString(seen.steps);
    ASSERT_FALSE(seen.actions.empty());
    // The reason: the request's status box, then the action line that nothing was touched.
    EXPECT_FALSE(messages.All().empty());
    EXPECT_NE(seen.actions.back().find("nothing was cleared or sent"), std::string::npos)
        << seen.actions.back();
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    // The simulator rewrites its memory file after every change: it is as the first transfer
    // left it.
    EXPECT_EQ(ReadText(memory), held);
}

INSTANTIATE_TEST_SUITE_P(Faults, BackupReadFault,
                         ::testing::Values(SReadFault{"SysAttrRefused", "error:34:24:1"},
                                           SReadFault{"SysAttrShort", "short:34:1"},
                                           SReadFault{"ProgramRefused", "error:36:7:1"},
                                           SReadFault{"ProgramSequence", "badseq:36:1"},
                                           SReadFault{"ProgramLost", "drop:36"}),
                         [](const ::testing::TestParamInfo<SReadFault>& param)
                         { return std::string(param.param.name); });

// Cancel while the backup reads: the sequence ends quietly, no file is left, the device keeps
// its project.
TEST(BackupTransferCancel, WhileReadingLeavesNoFileAndTheDeviceAsItWas)
{
    struct SFixture : DeviceFixture
    {
        using DeviceFixture::Connect;
        using DeviceFixture::link;
        using DeviceFixture::messages;
        using DeviceFixture::SetUpDevice;
        using DeviceFixture::TearDownDevice;
    } f;
    f.SetUpDevice();
    CTempDir state;
    const std::string memory = state.File("memory");
    CSimProcess sim({"--state", memory});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    f.Connect(sim, EMedium::Pty);
    BuildProject();
    CTransferSequence first(*f.link);
    ASSERT_EQ(first.Run(), ESequenceResult::Succeeded);
    const std::string held = ReadText(memory);

    CTempDir folder;
    CBackupTransferSequence transfer(*f.link);
    transfer.SetBackupFolder(folder.Path());
    CRecorder seen;
    const std::string third = StrFormat(BackupText::ReadingProgramForBackup, 3, 6);
    seen.onAction = [&](const std::string& text)
    {
        if (text == third)
            transfer.Cancel();
    };
    transfer.SetObserver(&seen);
    EXPECT_EQ(transfer.Run(), ESequenceResult::Cancelled);
    EXPECT_NE(std::find(seen.actions.begin(), seen.actions.end(), third), seen.actions.end());
    EXPECT_TRUE(f.messages.All().empty());
    EXPECT_TRUE(transfer.GetBackupFile().empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
    EXPECT_EQ(ReadText(memory), held);
    f.TearDownDevice();
}
