// The receiver against lines that play bytes at full speed: no stream of bytes may keep a request
// alive beyond its time-out, and a call the link cannot carry whole is refused unsent.
#include "LinkHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace std::chrono_literals;

namespace
{
// A line that can no longer be watched once the request is out.
class CBrokenWatchLine final : public CTransport
{
public:
    explicit CBrokenWatchLine(int* pnWrites) : m_pnWrites(pnWrites) { m_strPath = "broken"; }
    std::uint32_t Open(Clock::time_point) override { return 0; }
    std::uint32_t Configure(const SLineSettings&) override { return 0; }
    bool Purge() override { return true; }
    long BytesWaiting() override { return 0; }
    long Read(std::uint8_t*, std::size_t) override { return 0; }
    bool Write(const std::uint8_t*, std::size_t, Clock::time_point) override
    {
        ++*m_pnWrites;
        return true;
    }
    EPollResult Poll(Clock::time_point) override
    {
        m_nLastErrno = EIO;
        return EPollResult::Failed;
    }
    void Close() override {}

private:
    int* m_pnWrites;
};

// A line on which bytes are always waiting: junk without a start byte, faster than any reader.
class CFloodingLine final : public CTransport
{
public:
    explicit CFloodingLine(int* pnWrites) : m_pnWrites(pnWrites) { m_strPath = "flood"; }
    std::uint32_t Open(Clock::time_point) override { return 0; }
    std::uint32_t Configure(const SLineSettings&) override { return 0; }
    bool Purge() override { return true; }
    long BytesWaiting() override { return 64; }
    long Read(std::uint8_t* pBuf, std::size_t nMax) override
    {
        std::memset(pBuf, 0x11, nMax);
        return static_cast<long>(nMax);
    }
    bool Write(const std::uint8_t*, std::size_t, Clock::time_point) override
    {
        ++*m_pnWrites;
        return true;
    }
    EPollResult Poll(Clock::time_point) override { return EPollResult::Ready; }
    void Close() override {}

private:
    int* m_pnWrites;
};
} // namespace

TEST(Receiver, EndlessFloodOfJunkEndsAtTheTimeOut)
{
    CSerialComm comm;
    int writes = 0;
    ASSERT_EQ(comm.AttachPort(std::make_unique<CFloodingLine>(&writes)), COMM_OK);
    comm.SetTickMs(2); // 110 ms an attempt
    ASSERT_EQ(comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, nullptr, 0, nullptr), 0u);
    const bool bEnded = comm.WaitForCompletion(5s);
    if (!bEnded)
        comm.AbortCommunication(); // let the worker go so that the test can end
    EXPECT_TRUE(bEnded) << "the flood kept the request waiting past its time-out";
    EXPECT_EQ(comm.GetCommunicationStatusOfDll(), bEnded ? COMM_TIMEOUT : COMM_ABORTED);
    EXPECT_EQ(writes, bEnded ? 3 : 1);
}

// The status of the line cannot be read while waiting: a time-out, tried again, reason kept.
TEST(Receiver, LineThatCannotBeWatchedGivesTimeOutAfterAllAttempts)
{
    CSerialComm comm;
    int writes = 0;
    ASSERT_EQ(comm.AttachPort(std::make_unique<CBrokenWatchLine>(&writes)), COMM_OK);
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO), COMM_TIMEOUT);
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(comm.GetLastErrno(), EIO);
    EXPECT_EQ(comm.GetLastDevicePath(), "broken");
}
