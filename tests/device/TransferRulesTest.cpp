// What a transfer takes from the project: all of it checked before the device is touched, and
// the project as it stood at Start, whatever happens to it meanwhile.
#include "DeviceFixture.h"
#include "DeviceTexts.h"
#include "ReadSequence.h"
#include "Recorder.h"
#include "TextUtil.h"
#include "TransferSequence.h"

#include "TempDir.h"

#include <poll.h>

using zorve::test::CSimProcess;

namespace
{
class TransferRules : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

// The refusal is proved from the device's side: a good project is sent first, the second transfer
// is refused, and a new simulator started on the same state file is then read back.
TEST_F(TransferRules, AProjectThatCannotBeSentLeavesTheDeviceAlone)
{
    zorve::test::CTempDir dir;
    {
        // The inner block takes this simulator out of scope before the second one is started on
        // its state file.
        CSimProcess sim({"--state", dir.File("state")});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        Connect(sim, EMedium::Tcp);
        BuildProject();
        CTransferSequence first(*link);
        ASSERT_EQ(first.Run(), ESequenceResult::Succeeded);

        // The last program's name no longer fits an image; the others would.
        CProgram* last = theApp.m_programs.GetAt(theApp.m_programs.GetCount() - 1);
        last->SetStoredName(std::string(40, 'x'));
        last->Changed();
        CRecorder seen;
        CTransferSequence refused(*link);
        refused.SetObserver(&seen);
        EXPECT_FALSE(refused.Start());
        EXPECT_EQ(refused.GetResult(), ESequenceResult::Failed);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_NE(messages.Last().text.find("Nothing was sent."), std::string::npos)
            << messages.Last().text;
        EXPECT_TRUE(seen.steps.empty());
    }
    messages.Clear();
    CSimProcess sim({"--state", dir.File("state")});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Tcp);
    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    EXPECT_EQ(theApp.m_programs.GetCount(), 6) << "the device still holds the earlier project";
}

TEST_F(TransferRules, SendsTheProjectAsItStoodAtStart)
{
    CSimProcess sim({"--fault", "delay:20"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);
    BuildProject();
    theApp.m_sysAttr.SetProgramCount(6);
    const std::vector<std::uint8_t> atStart = ProjectBytes();

    CTransferSequence transfer(*link);
    CRecorder seen;
    bool bEdited = false;
    // bEdited keeps the edit to one time even if the same text is reported again. After
    // RemoveAt(0) five programs are left and index 2 is the one that stood at index 3, so both the
    // length of the list and a program's content change under the running transfer.
    seen.onAction = [&](const std::string& text)
    {
        // Half-way through, the user deletes a program and changes another.
        if (text == StrFormat(DeviceText::SendingProgram, 2, 6) && !bEdited)
        {
            bEdited = true;
            theApp.m_programs.RemoveAt(0);
            theApp.m_programs.GetAt(2)->SetScaleFactor(720);
        }
    };
    transfer.SetObserver(&seen);
    ASSERT_TRUE(transfer.Start());
    while (transfer.IsRunning())
    {
        // The wait ends after at most a second, and Poll() is called whether or not the descriptor
        // became readable.
        pollfd p{transfer.GetWakeFd(), POLLIN, 0};
        ::poll(&p, 1, 1000);
        transfer.Poll();
    }
    ASSERT_EQ(transfer.GetResult(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    // Without the edit the comparison below would prove nothing, so a text that never matched must
    // fail the test.
    ASSERT_TRUE(bEdited);

    CReadSequence read(*link);
    ASSERT_EQ(read.Run(), ESequenceResult::Succeeded);
    // Reading has replaced the edited project with the device's, so these bytes are what was sent.
    EXPECT_EQ(ProjectBytes(), atStart);
}
