// A device slower than the time-out on a serial line: its replies come after the host has given
// up and tried again, and a late one must never be taken for the answer to a later request.
#include "CommProgress.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"

#include <chrono>
#include <string>

using zorve::test::CSimProcess;

namespace
{
class SlowLine : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& box : messages.All())
            texts.push_back(box.text);
        return texts;
    }
};
} // namespace

// Each request follows a detection whose reply came late: the late one is passed over and the
// request is carried out and reported as it went, never as "Invalid Message Code".
TEST_F(SlowLine, ALateReplyNeverAnswersTheNextRequest)
{
    // The time-out is 55 ticks of 15 ms; every reply takes a second.
    CSimProcess sim({"--fault", "delay:1000", "--io-position", "3600"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    Connect(sim, EMedium::Pty);

    CAutoZeroSequence zero(*link);
    zero.SetShowResult(false);
    EXPECT_EQ(zero.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_EQ(zero.GetZeroPosition(), 3600u);
    EXPECT_TRUE(messages.All().empty()) << ::testing::PrintToString(Shown());

    CClearMemorySequence clear(*link);
    EXPECT_EQ(clear.Run(), ESequenceResult::Succeeded) << ::testing::PrintToString(Shown());
    EXPECT_EQ(Shown(), std::vector<std::string>{DeviceText::MemoryCleared});
}
