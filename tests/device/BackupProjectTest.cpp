// Making the project file of what a device holds, and the compare's stored form, while theApp
// holds another project: the open project and its views are left alone, also when the open
// project is large and the device's setpoints are of another width.
#include "BackupProject.h"
#include "DeviceFixture.h"
#include "ProjectCompare.h"

#include "file/ProjectFile.h"

#include <fstream>
#include <tuple>

namespace
{
// Counts what the views would hear.
class CCountingObserver : public IProjectObserver
{
public:
    void OnProgramsReset() override { ++calls; }
    void OnProgramsInserted(int, int) override { ++calls; }
    void OnProgramsChanged(int, int) override { ++calls; }
    void OnProgramsRemoved(int, int) override { ++calls; }
    void OnSetPointsReset(int) override { ++calls; }
    void OnSetPointsInserted(int, int, int) override { ++calls; }
    void OnSetPointsChanged(int, int, int) override { ++calls; }
    void OnSetPointsRemoved(int, int, int) override { ++calls; }
    // Each override above adds one, whatever its arguments, so zero means that none of these
    // notifications came.
    int calls = 0;
};

// A project at the size limit: programs of 256 setpoints while they fit.
void BuildLargeProject(bool wide)
{
    theApp.ResetProject();
    theApp.m_sysAttr.SetWideValues(wide ? 1 : 0);
    // The loop has no upper bound of its own: it ends when CanAdd refuses the next program.
    for (std::uint32_t number = 1;; ++number)
    {
        CProgram program;
        ASSERT_TRUE(program.SetNumber(number));
        ASSERT_TRUE(program.SetName("L" + std::to_string(number)));
        for (int c = 0; c < 32; ++c)
            ASSERT_TRUE(program.SetDwellType(1, c));
        for (int i = 0; i < 256; ++i)
        {
            // The integer division comes first, so every 32 setpoints move on by 40: i = 100 gives
            // CSetPoint(5, 120, 129). Each of the 32 first arguments gets eight setpoints, and as
            // they span on to on + 9 they do not overlap.
            const auto on = static_cast<std::uint32_t>(i / 32 * 40);
            ASSERT_TRUE(
                program.AddSetPoint(CSetPoint(static_cast<std::uint32_t>(i % 32 + 1), on, on + 9)));
        }
        // Asked before adding, so the program that would pass the limit is dropped and the project
        // stays just below it.
        if (!theApp.CanAdd(program.GetImageSize()))
            break;
        ASSERT_TRUE(theApp.m_programs.AddProgram(program));
    }
}

// One project in two forms: the encoded images that go into EncodeDeviceProject, and the decoded
// copy that the results are compared with.
struct SDevice
{
    SDeviceImages images;
    SProjectCopy project;
};

// The fixture project as a device holds it, with the given setpoint width.
SDevice DeviceProject(bool wide)
{
    BuildProject();
    theApp.m_sysAttr.SetWideValues(wide ? 1 : 0);
    // Set before the attributes are encoded and copied, so both forms carry the same program
    // count.
    theApp.m_sysAttr.SetProgramCount(static_cast<std::uint32_t>(theApp.m_programs.GetCount()));
    SDevice device;
    const ByteString attr = theApp.m_sysAttr.EncodeImage();
    device.images.sysAttr.assign(attr.begin(), attr.end());
    for (int i = 0; i < theApp.m_programs.GetCount(); ++i)
    {
        ByteString image;
        // EXPECT and not ASSERT, because a fatal assertion can only return from a void function.
        EXPECT_TRUE(theApp.m_programs.GetAt(i)->EncodeImage(image));
        device.images.programs.emplace_back(image.begin(), image.end());
    }
    device.project.attr = theApp.m_sysAttr;
    device.project.programs = theApp.m_programs;
    return device;
}

class BackupProject : public ::testing::TestWithParam<std::tuple<bool, bool>>, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override
    {
        // A failed ASSERT leaves the test before its own removal, and theApp outlives this
        // fixture; without this it would keep a pointer to a destroyed observer.
        theApp.RemoveObserver(&views);
        TearDownDevice();
    }
    CCountingObserver views;
};
} // namespace

// (large open project, wide device setpoints)
TEST_P(BackupProject, TheFileHoldsTheDeviceProjectAndTheOpenOneStays)
{
    const auto [large, wide] = GetParam();
    // Builds the device's project in theApp, so it has to run before the open project is set up
    // below.
    const SDevice device = DeviceProject(wide);
    if (large)
    {
        // The open project gets the other setpoint width, so a mix-up of the two projects'
        // settings would show in the file or in the open project.
        BuildLargeProject(!wide);
        // Less than 2600 bytes below the limit, so the device's project has little room beside it.
        ASSERT_GT(theApp.GetProjectSize(), MAX_PROJECT_SIZE - 2600);
    }
    else
    {
        theApp.ResetProject();
        // Makes the small project differ from a freshly reset one; otherwise a stray reset would
        // go unnoticed.
        ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(33));
    }
    // The error text and the modified flag are not compared through ProjectBytes, so both are set
    // to known values here and checked by themselves afterwards.
    theApp.m_strLastError = "left by the user";
    theApp.SetModified(true);
    const std::vector<std::uint8_t> open = ProjectBytes();
    // Added after the set-up, so what is counted comes from the encoding and not from building the
    // projects.
    theApp.AddObserver(&views);

    CProjectInfo info;
    info.SetComments("kept");
    ByteString file;
    std::string error;
    ASSERT_TRUE(EncodeDeviceProject(device.images, info, file, error)) << error;
    // A small open project is not even put aside: the views hear nothing.
    if (!large)
    {
        EXPECT_EQ(views.calls, 0);
    }
    theApp.RemoveObserver(&views);
    EXPECT_EQ(ProjectBytes(), open);
    EXPECT_EQ(theApp.m_strLastError, "left by the user");
    EXPECT_TRUE(theApp.m_bModified);

    zorve::test::CTempDir dir;
    const std::string path = dir.File("backup.zrv");
    {
        // The inner scope closes the stream, so the whole file is written out before it is read
        // back.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()),
                  static_cast<std::streamsize>(file.size()));
    }
    SProjectCopy back;
    std::vector<std::string> warnings;
    ASSERT_TRUE(ReadProjectFile(path, back, error, warnings)) << error;
    EXPECT_TRUE(warnings.empty()) << ::testing::PrintToString(warnings);
    // Expected on the left, read back on the right; the file must bring back the attributes and
    // programs the device held.
    const SProjectDiff diff =
        CompareProjects(device.project.attr, device.project.programs, back.attr, back.programs);
    EXPECT_TRUE(diff.IsEqual()) << ::testing::PrintToString(DescribeDiff(diff));
    // Checked again because reading a project file must not disturb the open project either.
    EXPECT_EQ(ProjectBytes(), open);

    // The stored form of the device's project is that project again, whatever is open.
    CSystemAttributes storedAttr;
    CProgramList stored;
    StoredForm(device.project.attr, device.project.programs, storedAttr, stored);
    EXPECT_TRUE(CompareProjects(device.project.attr, device.project.programs, storedAttr, stored)
                    .IsEqual());
    EXPECT_EQ(ProjectBytes(), open);
}

INSTANTIATE_TEST_SUITE_P(OpenProjects, BackupProject,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& param)
                         {
                             // Gives names such as LargeNarrow; googletest takes only letters,
                             // digits and underscores here, and each of the four must be unique.
                             return std::string(std::get<0>(param.param) ? "Large" : "Small") +
                                    (std::get<1>(param.param) ? "Wide" : "Narrow");
                         });

TEST(BackupProjectRefusals, ImagesThatCannotBeKept)
{
    theApp.ResetProject();
    SDevice device = DeviceProject(false);
    CProjectInfo info;
    ByteString file;
    std::string error;

    SDeviceImages damaged = device.images;
    // One byte flipped at the end of the third image (index 2). The whole project is refused
    // rather than kept without that program, and the message must contain the 3.
    damaged.programs[2].back() ^= 0xFF;
    EXPECT_FALSE(EncodeDeviceProject(damaged, info, file, error));
    EXPECT_NE(error.find("3"), std::string::npos) << error;

    SDeviceImages twice = device.images;
    // The same image a second time: a repeated program is refused too, and the message has to
    // speak of 1 program.
    twice.programs.push_back(twice.programs[1]);
    EXPECT_FALSE(EncodeDeviceProject(twice, info, file, error));
    EXPECT_NE(error.find("1 program"), std::string::npos) << error;

    SDeviceImages shortAttr = device.images;
    // Attributes cut to 20 bytes are refused although the program images are intact.
    shortAttr.sysAttr.resize(20);
    EXPECT_FALSE(EncodeDeviceProject(shortAttr, info, file, error));
    // theApp is shared by the tests of this program, so the fixture project is not left in it.
    theApp.ResetProject();
}
