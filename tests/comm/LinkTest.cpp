// Whole requests over a pseudo-terminal and over TCP against a scripted device: retries,
// acceptance, line faults, multi-frame transfers, pass-through, abort and the status life cycle.
#include "LinkHelpers.h"
#include "ScriptedPeer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>

using EMedium = CScriptedPeer::EMedium;
using namespace std::chrono_literals;

namespace
{
// Short ticks keep the time-out cases quick: 55 ticks are 220 ms.
constexpr unsigned TEST_TICK_MS = 4;

// Eighteen bytes with zeros in the middle, so a copy that stopped at a zero would be noticed. A
// reply carrying them is 5 + 18 + 2 = 25 bytes long.
const Bytes INFO = {'p', 'B', 3, 'E', 7, 0x80, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 1, 2};

// GoogleTest accepts only letters, digits and underscores in the name of a parameterised case.
std::string MediumName(const ::testing::TestParamInfo<EMedium>& info)
{
    return info.param == EMedium::Pty ? "Pty" : "Tcp";
}
} // namespace

class Link : public ::testing::TestWithParam<EMedium>
{
protected:
    // Starts the scripted device and points the link at it. A failed ASSERT here returns from
    // Start only, and the test body runs on.
    void Start(CScriptedPeer::Script script)
    {
        m_peer = std::make_unique<CScriptedPeer>(GetParam(), std::move(script));
        m_comm.SetTickMs(TEST_TICK_MS);
        // The terminal is opened at once and stays open between requests. For TCP only the address
        // is stored, since a connection is made for each exchange.
        if (GetParam() == EMedium::Pty)
        {
            m_comm.SetComPortDevice(2, m_peer->DevicePath());
            m_comm.m_nComPort = 2;
            ASSERT_EQ(m_comm.InitializeCommMode(), COMM_OK) << m_comm.GetLastErrno();
        }
        else
        {
            m_comm.m_bSocketMode = true;
            m_comm.m_strIPAddress = "127.0.0.1";
            m_comm.m_wIPPort = m_peer->Port();
        }
    }

    // The link is declared after the device and so is destroyed first; the device is still there
    // while the link shuts down.
    std::unique_ptr<CScriptedPeer> m_peer;
    CSerialComm m_comm;
};

TEST_P(Link, GetInfoReturnsTheReplyData)
{
    Start([](const Bytes& rq, std::size_t) { return std::vector<Bytes>{ReplyTo(rq, INFO)}; });
    std::uint8_t reply[255] = {};
    // The count starts at a wrong value, so the test shows that it is written and not just left
    // alone.
    std::uint32_t len = 99;
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len), COMM_OK);
    EXPECT_EQ(Bytes(reply, reply + len), INFO);
    ASSERT_EQ(m_peer->Requests().size(), 1u);
    // A fresh link uses CRC16 and address 0x1001, which gives the same seven bytes as in the frame
    // tests.
    EXPECT_EQ(m_peer->Requests()[0], (Bytes{0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}));
}

// One device behaviour with the final status and the number of requests it must cause.
struct FaultCase
{
    const char* name;
    // What the device answers, built from the request.
    std::function<std::vector<Bytes>(const Bytes&)> answer;
    std::uint32_t status;
    std::size_t attempts;
};

void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

// Some outcomes are tried again, up to three times; others end the call at once.
const FaultCase FAULTS[] = {
    {"Accepted", [](const Bytes& rq) { return std::vector<Bytes>{ReplyTo(rq, {1})}; }, 0, 1},
    {"BadChecksum",
     [](const Bytes& rq)
     {
         Bytes r = ReplyTo(rq, {1});
         // One flipped bit in the last checksum byte is enough to spoil the frame while its length
         // stays right.
         r.back() ^= 0x01;
         return std::vector<Bytes>{r};
     },
     1, 3},
    {"Echo", [](const Bytes& rq) { return std::vector<Bytes>{rq}; }, 18, 3},
    {"Silence", [](const Bytes&) { return std::vector<Bytes>{}; }, 2, 3},
    {"OtherCode",
     [](const Bytes& rq)
     { return std::vector<Bytes>{MakeFrame(0x1001, static_cast<std::uint8_t>(rq[4] + 1), {1})}; },
     3, 1},
    {"DeviceError", [](const Bytes& rq) { return std::vector<Bytes>{ErrorReplyTo(rq, 7)}; }, 7, 1},
    {"DeviceErrorZero", [](const Bytes& rq) { return std::vector<Bytes>{ErrorReplyTo(rq, 0)}; }, 0,
     1},
    {"ErrorForOtherCode",
     [](const Bytes&) {
         // An error reply for code 0x13, although the request was 0x12. The frame itself is valid,
         // so it ends the call with 3 and is not sent for again.
         return std::vector<Bytes>{MakeFrame(0x1001, 0, {0x13, 7})};
     },
     3, 1},
};

class LinkFault : public ::testing::TestWithParam<std::tuple<EMedium, FaultCase>>
{
};

// Failures on the line (bad checksum 1, silence 2, echo 18) use up all three attempts. A valid
// frame from the device, even an error or one for another code, ends the call after the first.
TEST_P(LinkFault, EndsWithStatusAfterAttempts)
{
    const EMedium medium = std::get<0>(GetParam());
    const FaultCase& c = std::get<1>(GetParam());
    // The script keeps a reference to the case, which GoogleTest holds for the length of the test,
    // and so longer than this local device lives.
    CScriptedPeer peer(medium, [&c](const Bytes& rq, std::size_t) { return c.answer(rq); });
    CSerialComm comm;
    comm.SetTickMs(TEST_TICK_MS);
    if (medium == EMedium::Pty)
        ASSERT_EQ(comm.OpenCOMPortPath(peer.DevicePath()), COMM_OK);
    else
    {
        comm.m_bSocketMode = true;
        comm.m_strIPAddress = "127.0.0.1";
        comm.m_wIPPort = peer.Port();
    }
    std::uint8_t reply[255];
    EXPECT_EQ(RunRequest(comm, MSG_GET_INFO, false, nullptr, 0, reply, 255), c.status);
    EXPECT_EQ(peer.Requests().size(), c.attempts);
    if (medium == EMedium::Tcp)
    {
        // Each retry opens a new connection, so connections and attempts must agree. The terminal
        // has no such count because its port stays open.
        EXPECT_EQ(peer.Connections(), c.attempts) << "one connection per exchange";
    }
}

// Two media times eight faults give 16 cases, with names such as Pty_Echo.
INSTANTIATE_TEST_SUITE_P(Both, LinkFault,
                         ::testing::Combine(::testing::Values(EMedium::Pty, EMedium::Tcp),
                                            ::testing::ValuesIn(FAULTS)),
                         [](const auto& p)
                         {
                             return std::string(std::get<0>(p.param) == EMedium::Pty ? "Pty_"
                                                                                     : "Tcp_") +
                                    std::get<1>(p.param).name;
                         });

TEST_P(Link, LostReplyIsRetriedAndTheSecondAccepted)
{
    // The script's second argument counts requests from 0, so only the first one stays unanswered.
    Start([](const Bytes& rq, std::size_t i)
          { return i == 0 ? std::vector<Bytes>{} : std::vector<Bytes>{ReplyTo(rq, INFO)}; });
    std::uint8_t reply[255];
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len), COMM_OK);
    // 18 bytes: the failed first attempt added nothing to the reply.
    EXPECT_EQ(len, INFO.size());
    EXPECT_EQ(m_peer->Requests().size(), 2u);
}

TEST_P(Link, LateReplyToAnEarlierRequestIsPassedOver)
{
    // What a request cut short by a cancel leaves on the line: its reply arrives first.
    Start(
        [](const Bytes& rq, std::size_t)
        {
            // The first frame is valid but carries code 0x13. The link has to read on in the same
            // attempt and take the second frame. In the OtherCode fault nothing follows such a
            // frame, and the call ends with 3.
            return std::vector<Bytes>{MakeFrame(0x1001, static_cast<std::uint8_t>(rq[4] + 1), {1}),
                                      ReplyTo(rq, INFO)};
        });
    std::uint8_t reply[255];
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len), COMM_OK);
    EXPECT_EQ(Bytes(reply, reply + len), INFO);
    EXPECT_EQ(m_peer->Requests().size(), 1u);
}

TEST_P(Link, ReplyInPiecesAfterJunkIsJoined)
{
    Start(
        [](const Bytes& rq, std::size_t)
        {
            const Bytes r = ReplyTo(rq, INFO);
            // The junk holds no 0xAA, so no false frame start comes up. The 25-byte reply then
            // arrives as 1, 8 and 16 bytes: first the start byte alone, without a length, then a
            // part of the data, then the rest.
            return std::vector<Bytes>{{0x00, 0x13, 0x55},
                                      Bytes(r.begin(), r.begin() + 1),
                                      Bytes(r.begin() + 1, r.begin() + 9),
                                      Bytes(r.begin() + 9, r.end())};
        });
    std::uint8_t reply[255];
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len), COMM_OK);
    EXPECT_EQ(Bytes(reply, reply + len), INFO);
    EXPECT_EQ(m_peer->Requests().size(), 1u);
}

// The time-out has to be a fixed deadline for each attempt. If each arriving byte started the wait
// anew, the junk would hold the call for its full 1.2 s.
TEST_P(Link, EndlessJunkCannotStretchTheTimeOut)
{
    Start(
        [](const Bytes&, std::size_t)
        {
            // Junk in many small pieces, for far longer than all three attempts together.
            return std::vector<Bytes>(240, Bytes{0x11, 0x22});
        });
    const auto t0 = std::chrono::steady_clock::now();
    m_comm.SetTickMs(2); // 110 ms per attempt while the junk keeps coming for 1.2 s
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO), COMM_TIMEOUT);
    // Three attempts of 110 ms make 330 ms. The limit of 900 ms leaves room for a slow machine and
    // still lies below the time the junk lasts.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 900ms);
}

TEST_P(Link, ReplyAboveTheMaximumGives8AndCopiesNothing)
{
    Start([](const Bytes& rq, std::size_t)
          { return std::vector<Bytes>{ReplyTo(rq, Bytes(12, 0x5A))}; });
    std::uint8_t reply[255];
    // The filler shows whether a byte was copied: the reply data is 0x5A, so a partial copy of the
    // first ten bytes would change reply[0].
    std::memset(reply, 0xEE, sizeof reply);
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO, false, nullptr, 0, reply, 10, &len),
              COMM_REPLY_TOO_LONG);
    EXPECT_EQ(reply[0], 0xEE);
    EXPECT_EQ(len, 0u);
    EXPECT_EQ(m_peer->Requests().size(), 1u) << "not retried";
}

// Each frame holds at most 240 data bytes, so 500 go as 240, 240 and 20. Three bytes stand before
// them: the sequence number, the flags (1 for the first frame, 2 for the last) and the count.
TEST_P(Link, MultiFrameSendOf500BytesGoesAsThreeFrames)
{
    Start([](const Bytes& rq, std::size_t) { return std::vector<Bytes>{ReplyTo(rq, {0})}; });
    Bytes data(500);
    // Multiplying by 7 makes the chunks differ: byte 240 is 1680 mod 256 = 144, while byte 0 is 0.
    // A chunk sent twice would not pass the comparison.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 7);
    EXPECT_EQ(RunRequest(m_comm, MSG_WRITE_PROGRAM, true, data.data(), 500), COMM_OK);
    // Only the caller's bytes are counted, not the three-byte header of each frame.
    EXPECT_EQ(m_comm.GetAmountOfDataSent(), 500u);
    const auto rqs = m_peer->Requests();
    ASSERT_EQ(rqs.size(), 3u);
    const Bytes headers[] = {{0x01, 0x01, 0xF0}, {0x02, 0x00, 0xF0}, {0x03, 0x02, 0x14}};
    std::size_t at = 0;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Bytes d = DataOf(rqs[i]);
        EXPECT_EQ(Bytes(d.begin(), d.begin() + 3), headers[i]) << i;
        EXPECT_EQ(Bytes(d.begin() + 3, d.end()), Bytes(data.begin() + static_cast<long>(at),
                                                       data.begin() + static_cast<long>(at + d[2])))
            << i;
        // The offset moves on by the count in the frame, through 0, 240 and 480.
        at += d[2];
    }
}

// The device decides where a read ends: the link goes on asking, with a rising sequence number,
// until a reply has the last flag in its second data byte.
TEST_P(Link, MultiFrameReadAppendsRepliesUntilTheLastFlag)
{
    Start(
        [](const Bytes& rq, std::size_t i)
        {
            const std::uint8_t flags = i == 2 ? FRAME_LAST : 0;
            return std::vector<Bytes>{
                ReplyTo(rq, {rq[5], flags, static_cast<std::uint8_t>(10 + i)})};
        });
    std::uint8_t reply[64];
    std::uint32_t len = 0;
    // A maximum of 0 does not limit the reply, as nine bytes still arrive. The caller must then
    // offer a buffer large enough for the whole transfer.
    EXPECT_EQ(RunRequest(m_comm, 12, true, nullptr, 0, reply, 0, &len), COMM_OK);
    // Replies are joined as they came, with the sequence number and flags of each frame left in.
    // Taking these out is up to the caller.
    EXPECT_EQ(Bytes(reply, reply + len), (Bytes{1, 0, 10, 2, 0, 11, 3, FRAME_LAST, 12}));
    const auto rqs = m_peer->Requests();
    ASSERT_EQ(rqs.size(), 3u);
    EXPECT_EQ(DataOf(rqs[0]), (Bytes{1, FRAME_FIRST}));
    EXPECT_EQ(DataOf(rqs[1]), (Bytes{2, 0}));
}

TEST_P(Link, UnknownCodeGives28AndSendsNothing)
{
    // The device would answer if asked, so the empty request list at the end shows that the
    // refusal came from the link.
    Start([](const Bytes& rq, std::size_t) { return std::vector<Bytes>{ReplyTo(rq, {})}; });
    std::uint8_t reply[16] = {};
    std::uint32_t len = 99;
    EXPECT_EQ(RunRequest(m_comm, 5, false, nullptr, 0, reply, sizeof reply, &len),
              COMM_BAD_MESSAGE_CODE);
    EXPECT_EQ(len, 0u); // the caller's count is reset even for a refused call
    EXPECT_TRUE(m_peer->Requests().empty());
}

TEST_P(Link, OneFrameCallAbove240BytesIsRefusedUnsent)
{
    Start([](const Bytes& rq, std::size_t) { return std::vector<Bytes>{ReplyTo(rq, {0})}; });
    // One byte more than the largest chunk of 240.
    const Bytes data(241, 1);
    // Each of these calls ends after its first frame, so the bytes beyond it would be lost.
    const std::pair<std::uint8_t, bool> calls[] = {
        {MSG_WRITE_SYSATTR, false}, {MSG_READ_SYSATTR, true}, {MSG_FIRMWARE_DATA, true}};
    for (const auto& [code, multi] : calls)
    {
        // The status for a reply that is too long also stands for data that is too long to send.
        EXPECT_EQ(RunRequest(m_comm, code, multi, data.data(), 241), COMM_REPLY_TOO_LONG)
            << int(code);
        EXPECT_EQ(m_comm.GetAmountOfDataSent(), 0u) << int(code);
    }
    EXPECT_TRUE(m_peer->Requests().empty());
}

TEST_P(Link, AbortEndsTheWaitAndStaysUntilReset)
{
    Start([](const Bytes& rq, std::size_t i)
          { return i == 0 ? std::vector<Bytes>{} : std::vector<Bytes>{ReplyTo(rq, INFO)}; });
    m_comm.SetTickMs(TICK_MS); // a wait of almost 3 s that the abort must cut short
    // RunRequest would block until the end of the call, so the request is started directly and the
    // test stays free to abort it.
    ASSERT_EQ(m_comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, nullptr, 0, nullptr), 0u);
    // Waiting until the device has the request makes sure that the abort meets a worker waiting
    // for its reply, not one that has yet to send.
    ASSERT_TRUE(m_peer->WaitForRequests(1, 5s));
    const auto t0 = std::chrono::steady_clock::now();
    m_comm.AbortCommunication();
    EXPECT_TRUE(m_comm.WaitForCompletion(2s));
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 1s);
    EXPECT_EQ(m_comm.GetCommunicationStatusOfDll(), COMM_ABORTED);
    EXPECT_EQ(m_peer->Requests().size(), 1u) << "an abort is not retried";

    // The abort outlives the call it ended. RunRequest puts the status back to idle, but that does
    // not lift the abort, so the next request ends the same way.
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO), COMM_ABORTED);
    EXPECT_EQ(m_peer->Requests().size(), 1u) << "nothing goes out while the abort stands";

    const bool bSocket = m_comm.m_bSocketMode;
    const std::string strIp = m_comm.m_strIPAddress;
    // SetDefault lifts the abort but also switches socket mode off, so it must be set again for
    // TCP. The terminal is not reopened here: the open port is used on.
    m_comm.SetDefault();
    m_comm.m_bSocketMode = bSocket;
    m_comm.m_strIPAddress = strIp;
    m_comm.SetTickMs(TEST_TICK_MS);
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO), COMM_OK);
}

TEST_P(Link, CancelThenReleaseLeavesTheLinkReadyForTheNextRequest)
{
    Start([](const Bytes& rq, std::size_t i)
          { return i == 0 ? std::vector<Bytes>{} : std::vector<Bytes>{ReplyTo(rq, INFO)}; });
    m_comm.SetTickMs(TICK_MS);
    ASSERT_EQ(m_comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, nullptr, 0, nullptr), 0u);
    ASSERT_TRUE(m_peer->WaitForRequests(1, 5s));
    // What a dialog's Cancel does: abort, then release the medium while the worker still runs.
    m_comm.AbortCommunication();
    // The release has to wait for the worker to end before it returns. Afterwards there is no
    // worker and no open port, the abort is lifted and the status is idle, which the next checks
    // confirm one by one.
    m_comm.Free_CommunicationMedium();
    EXPECT_FALSE(m_comm.HasWorker());
    EXPECT_FALSE(m_comm.IsPortOpen());
    EXPECT_FALSE(m_comm.IsAbortRequested());
    EXPECT_EQ(m_comm.GetCommunicationStatusOfDll(), COMM_IDLE);

    if (GetParam() == EMedium::Pty)
    {
        // Port 1 is the number a reset link uses, and the test does not choose a port again. The
        // device path has to be tied to that number before InitializeCommMode opens it.
        m_comm.SetComPortDevice(1, m_peer->DevicePath());
        ASSERT_EQ(m_comm.InitializeCommMode(), COMM_OK);
    }
    else
    {
        m_comm.m_bSocketMode = true;
    }
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO), COMM_OK);
}

TEST_P(Link, StatusIsBusyUntilTheWorkerEndsThenFinal)
{
    // The promise holds the device's answer back, so the busy state can be observed without
    // guessing at times. If an ASSERT ends the test early, destroying the promise also wakes the
    // waiting script, and the device does not hang.
    std::promise<void> release;
    // The script is stored as a copyable function, which a plain future cannot be part of; a
    // shared one can be copied into it.
    std::shared_future<void> released = release.get_future().share();
    Start(
        [released](const Bytes& rq, std::size_t)
        {
            released.wait();
            return std::vector<Bytes>{ReplyTo(rq, INFO)};
        });
    // The longer ticks keep the held-back answer from running into a time-out and a retry.
    m_comm.SetTickMs(TICK_MS);
    EXPECT_EQ(m_comm.GetCommunicationStatusOfDll(), COMM_IDLE);
    ASSERT_EQ(m_comm.ProccessMsgCode(MSG_GET_INFO, false, nullptr, 0, nullptr, 0, nullptr), 0u);
    ASSERT_TRUE(m_peer->WaitForRequests(1, 5s));
    EXPECT_EQ(m_comm.GetCommunicationStatusOfDll(), COMM_BUSY);
    EXPECT_TRUE(m_comm.HasWorker());
    release.set_value();
    ASSERT_TRUE(m_comm.WaitForCompletion(5s));
    // The final status is read only after the worker is done; a reading before that gives busy, as
    // above.
    EXPECT_EQ(m_comm.GetCommunicationStatusOfDll(), COMM_OK);
    EXPECT_FALSE(m_comm.HasWorker());
}

TEST_P(Link, ThroughMasterWrapsAndUnwrapsTheInnerFrame)
{
    Start(
        [](const Bytes& rq, std::size_t)
        {
            // Cuts the inner frame out of the request: 5 bytes of outer header in front and 2 of
            // checksum behind. The answer is built the other way round, an inner reply as the data
            // of an outer one.
            const Bytes inner(rq.begin() + 5, rq.end() - 2);
            return std::vector<Bytes>{ReplyTo(rq, ReplyTo(inner, INFO))};
        });
    m_comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    m_comm.m_wGroupAndUnit = 0x2005;
    std::uint8_t reply[255];
    std::uint32_t len = 0;
    EXPECT_EQ(RunRequest(m_comm, MSG_GET_INFO, false, nullptr, 0, reply, 255, &len), COMM_OK);
    EXPECT_EQ(Bytes(reply, reply + len), INFO);
    ASSERT_EQ(m_peer->Requests().size(), 1u);
    // The outer length 0x0D is 4 + 7 + 2, for an inner frame of seven bytes. The outer frame goes
    // to 0x2005 with code 0x60, while the inner one is addressed to 0x1001 and has a checksum of
    // its own.
    EXPECT_EQ(m_peer->Requests()[0], (Bytes{0xAA, 0x0D, 0x20, 0x05, 0x60, 0xAA, 0x06, 0x10, 0x01,
                                            0x12, 0xB8, 0x65, 0x13, 0xA7}));
}

TEST_P(Link, ThroughMasterInnerErrorIsTheDevicesErrorNumber)
{
    Start(
        [](const Bytes& rq, std::size_t)
        {
            const Bytes inner(rq.begin() + 5, rq.end() - 2);
            // The outer reply is a success and only the inner one reports an error. The call must
            // return the inner number, 21, and not the outer result.
            return std::vector<Bytes>{ReplyTo(rq, ErrorReplyTo(inner, 21))};
        });
    m_comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    std::uint8_t reply[255];
    EXPECT_EQ(RunRequest(m_comm, MSG_CLEAR_MEMORY, false, nullptr, 0, reply, 255), 21u);
}

// These three codes are marked as not wrapped in the message table. They go out as plain frames to
// 0x1001, even though 0x2005 is configured.
TEST_P(Link, ThroughMasterBootExecAndFirmwareGoUnwrapped)
{
    Start([](const Bytes& rq, std::size_t) { return std::vector<Bytes>{ReplyTo(rq, {1})}; });
    m_comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    m_comm.m_wGroupAndUnit = 0x2005;
    const std::uint8_t block[] = {1, 2};
    EXPECT_EQ(RunRequest(m_comm, MSG_EXECUTE_BOOT), COMM_OK);
    EXPECT_EQ(RunRequest(m_comm, MSG_FIRMWARE_DATA, true, block, 2), COMM_OK);
    EXPECT_EQ(RunRequest(m_comm, MSG_EXECUTE_EXEC), COMM_OK);
    const auto rqs = m_peer->Requests();
    ASSERT_EQ(rqs.size(), 3u);
    const std::uint8_t codes[] = {MSG_EXECUTE_BOOT, MSG_FIRMWARE_DATA, MSG_EXECUTE_EXEC};
    for (std::size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(rqs[i][4], codes[i]) << i;
        EXPECT_EQ(rqs[i][2], 0x10) << i;
        EXPECT_EQ(rqs[i][3], 0x01) << i;
    }
}

// Wrapping adds 5 + 2 bytes outside and 5 + 3 + 2 inside, 17 in all. A full chunk of 240 would
// make 257 bytes, over the 255 a frame may have, so chunks must be 238 bytes or less here.
TEST_P(Link, ThroughMasterLongSendsUseChunksThatFitTheOuterFrame)
{
    Start(
        [](const Bytes& rq, std::size_t)
        {
            const Bytes inner(rq.begin() + 5, rq.end() - 2);
            // The reply gives back the sequence number and flags of the inner request.
            return std::vector<Bytes>{ReplyTo(rq, ReplyTo(inner, {inner[5], inner[6]}))};
        });
    m_comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    const Bytes data = Bytes(500, 0x3C);
    EXPECT_EQ(RunRequest(m_comm, MSG_WRITE_PROGRAM, true, data.data(), 500), COMM_OK);
    Bytes carried;
    for (const Bytes& rq : m_peer->Requests())
    {
        EXPECT_LE(rq.size(), SEND_BUF_SIZE);
        const Bytes inner(rq.begin() + 5, rq.end() - 2);
        // The inner length byte must agree with the bytes really carried before DataOf takes the
        // frame apart.
        ASSERT_EQ(inner.size(), static_cast<std::size_t>(inner[1]) + 1);
        const Bytes d = DataOf(inner);
        // Skips the sequence number, flags and count, so that only the caller's data is collected.
        carried.insert(carried.end(), d.begin() + 3, d.end());
    }
    EXPECT_EQ(m_peer->Requests().size(), 3u);
    EXPECT_EQ(carried, data) << "every byte goes out, none twice";
}

// Each call sends one firmware block, and the link keeps the sequence number between calls. It is
// one byte wide and starts at 1, so call i carries (i + 1) mod 256: 255 at index 254, then 0, then
// 1 again.
TEST_P(Link, FirmwareSequenceCarriesOverCallsAndWrapsAfter255)
{
    Start([](const Bytes& rq, std::size_t) { return std::vector<Bytes>{ReplyTo(rq, {1})}; });
    const std::uint8_t block[] = {0xA5, 0x5A};
    std::vector<std::uint8_t> seen;
    for (int i = 0; i < 258; ++i)
    {
        // For firmware the caller sets the flags before each block, and the link sends them as
        // they are. Marking the last block is therefore the caller's task too.
        m_comm.m_byFrameFlags = i == 0 ? FRAME_FIRST : 0;
        ASSERT_EQ(RunRequest(m_comm, MSG_FIRMWARE_DATA, true, block, 2), COMM_OK) << i;
    }
    for (const Bytes& rq : m_peer->Requests())
        seen.push_back(rq[5]);
    ASSERT_EQ(seen.size(), 258u);
    EXPECT_EQ(seen[0], 1);
    EXPECT_EQ(seen[254], 255);
    EXPECT_EQ(seen[255], 0);
    EXPECT_EQ(seen[256], 1);
    EXPECT_EQ(m_peer->Requests()[0][6], FRAME_FIRST);
    EXPECT_EQ(m_peer->Requests()[1][6], 0) << "the library never marks a firmware block last";
}

// Runs each Link test once over the terminal and once over TCP, so both media are held to the same
// behaviour.
INSTANTIATE_TEST_SUITE_P(Both, Link, ::testing::Values(EMedium::Pty, EMedium::Tcp), MediumName);
