// Request frames, checksums and reply acceptance, worked on the link's buffers directly.
#include "DRAXOComm/SerialComm.h"
#include "DRAXOComm/Settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

namespace
{
Bytes SentFrame(const CSerialComm& comm)
{
    // Byte 1 of a frame is its length without the start byte, so the whole frame is that value
    // plus one: 0x06 in a get-information request means 7 bytes.
    return Bytes(comm.m_bySendBuf, comm.m_bySendBuf + comm.m_bySendBuf[1] + 1);
}

// Puts a reply straight into the link's receive buffer, so VerifyReply and GetReplyData can be
// tested with no port or socket. The reply must fit the buffer, since the copy has no bounds
// check.
void PutReply(CSerialComm& comm, const Bytes& reply, std::uint16_t wRxCount)
{
    // Clearing the whole buffer first keeps bytes of an earlier, longer reply from lying behind a
    // short one in tests that put several replies into one link.
    std::memset(comm.m_byReplyBuf, 0, sizeof comm.m_byReplyBuf);
    std::memcpy(comm.m_byReplyBuf, reply.data(), reply.size());
    comm.m_wRxCount = wRxCount;
}
} // namespace

TEST(Checksum, Crc16IsXmodem)
{
    const char* text = "123456789";
    std::uint16_t crc = 0;
    CSerialComm::CalculateChecksum(CHECKSUM_CRC16, reinterpret_cast<const std::uint8_t*>(text), 9,
                                   &crc);
    // 0x31C3 is the published check value of CRC-16/XMODEM for these nine digits. The variants
    // that start from 0xFFFF or reflect the bits give other values, so this pins down which CRC is
    // used.
    EXPECT_EQ(crc, 0x31C3);
}

struct ChecksumCase
{
    CHECKSUM_TYPE eType;
    std::uint8_t byLow;
    std::uint8_t byHigh;
};

void PrintTo(const ChecksumCase& c, std::ostream* os)
{
    *os << "type " << c.eType;
}

class GetInfoFrame : public ::testing::TestWithParam<ChecksumCase>
{
};

// The get-information request to group 1 unit 1 under each checksum type.
TEST_P(GetInfoFrame, EndsWithItsChecksum)
{
    const ChecksumCase c = GetParam();
    CSerialComm comm;
    comm.SetCheckSum(c.eType);
    comm.SetUpMessage(MSG_GET_INFO, 0);
    // The checksum covers the bytes after 0xAA: 06 10 01 12. Their CRC is 0x65B8 and goes out low
    // byte first, as B8 65.
    EXPECT_EQ(SentFrame(comm), (Bytes{0xAA, 0x06, 0x10, 0x01, 0x12, c.byLow, c.byHigh}));
}

// The three simple types send one result byte and then a check on it. XOR gives 0x05 and its
// complement 0xFA; SUM gives 0x29 and its complement 0xD6. OR differs: 0x17 is followed by its
// two's complement 0xE9, not by 0xE8.
INSTANTIATE_TEST_SUITE_P(AllTypes, GetInfoFrame,
                         ::testing::Values(ChecksumCase{CHECKSUM_CRC16, 0xB8, 0x65},
                                           ChecksumCase{CHECKSUM_XOR, 0x05, 0xFA},
                                           ChecksumCase{CHECKSUM_OR, 0x17, 0xE9},
                                           ChecksumCase{CHECKSUM_SUM, 0x29, 0xD6}));

TEST(Frame, WithoutChecksumIsFourBytesLonger)
{
    CSerialComm comm;
    comm.SetCheckSum(CHECKSUM_NONE);
    // Data starts at index 5 and has to be in the send buffer before SetUpMessage, which takes
    // only its length and builds the frame around it.
    comm.m_bySendBuf[5] = 0x42;
    comm.SetUpMessage(MSG_LOAD_MEMORY, 1);
    // With no checksum the length byte is 4 plus the data, here 5. The two checksum bytes would
    // make it 7.
    EXPECT_EQ(SentFrame(comm), (Bytes{0xAA, 0x05, 0x10, 0x01, 0x20, 0x42}));
}

TEST(Frame, DataThatWouldOverrunTheSendBufferIsRefused)
{
    CSerialComm comm;
    // The marker stands where the start byte goes. Finding it unchanged after the refused call
    // shows that the size is checked before the frame is begun.
    comm.m_bySendBuf[0] = 0x55;
    EXPECT_FALSE(comm.SetUpMessage(MSG_LOAD_MEMORY, 249)); // 5 + 249 + 2 > 255
    EXPECT_EQ(comm.m_bySendBuf[0], 0x55);
    // 5 + 248 + 2 is exactly 255 bytes, the largest frame, and its length byte is therefore 254.
    EXPECT_TRUE(comm.SetUpMessage(MSG_LOAD_MEMORY, 248));
    EXPECT_EQ(comm.m_bySendBuf[1], 254);
    comm.SetCheckSum(CHECKSUM_NONE);
    // Without a checksum two more data bytes fit: 5 + 250 is 255, while 251 is one too many.
    EXPECT_TRUE(comm.SetUpMessage(MSG_LOAD_MEMORY, 250));
    EXPECT_FALSE(comm.SetUpMessage(MSG_LOAD_MEMORY, 251));
}

TEST(Frame, UnknownChecksumTypeStoresZero)
{
    // Starting from 0xFFFF shows that an unknown type really writes a zero and does not just leave
    // the caller's value alone.
    std::uint16_t sum = 0xFFFF;
    const std::uint8_t b[] = {1, 2, 3};
    CSerialComm::CalculateChecksum(static_cast<CHECKSUM_TYPE>(9), b, 3, &sum);
    EXPECT_EQ(sum, 0);
}

TEST(Frame, AddressWordIsGroupAndUnitHighByteFirst)
{
    CSerialComm comm;
    // The group takes the top four bits and the unit the low twelve. Group 3 with unit 258 (0x102)
    // is 0x3102, so byte 2 carries both the group and the top bits of the unit.
    comm.m_wGroupAndUnit = static_cast<std::uint16_t>(3 << 12 | 258);
    comm.SetUpMessage(MSG_GET_INFO, 0);
    EXPECT_EQ(comm.m_bySendBuf[2], 0x31);
    EXPECT_EQ(comm.m_bySendBuf[3], 0x02);
}

TEST(Frame, ThroughMasterInnerFramesGoToUnitOneOfGroupOne)
{
    CSerialComm comm;
    comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    comm.m_wGroupAndUnit = 0x2005;
    // In through-master mode the configured address belongs to the outer pass-through frame only.
    // Other codes are addressed to 0x1001, whatever m_wGroupAndUnit holds.
    comm.SetUpMessage(MSG_GET_INFO, 0);
    EXPECT_EQ(comm.m_bySendBuf[2], 0x10);
    EXPECT_EQ(comm.m_bySendBuf[3], 0x01);
    comm.SetUpMessage(MSG_PASS_THROUGH, 0);
    EXPECT_EQ(comm.m_bySendBuf[2], 0x20);
    EXPECT_EQ(comm.m_bySendBuf[3], 0x05);
}

struct AcceptCase
{
    const char* name;
    Bytes reply;
    // The status VerifyReply must return: 0 for success, a link status such as 1, 3 or 18, or the
    // error number the device sent.
    std::uint32_t expected;
};

void PrintTo(const AcceptCase& c, std::ostream* os)
{
    *os << c.name;
}

class Acceptance : public ::testing::TestWithParam<AcceptCase>
{
};

// The reply is judged against a get-information request already in the send buffer.
TEST_P(Acceptance, Judges)
{
    const AcceptCase& c = GetParam();
    CSerialComm comm;
    comm.SetUpMessage(MSG_GET_INFO, 0);
    PutReply(comm, c.reply, static_cast<std::uint16_t>(c.reply.size()));
    EXPECT_EQ(comm.VerifyReply(comm.m_byReplyBuf[1]), c.expected);
}

// An error reply has code 0, and its data is the code of the failed request followed by an error
// number. That number counts only if the named code matches the request; otherwise, or if the
// number is absent, the result is 3. A bad checksum and a length too short for a header both give
// 1.
INSTANTIATE_TEST_SUITE_P(
    Rules, Acceptance,
    ::testing::Values(
        AcceptCase{"Reply", {0xAA, 0x07, 0x10, 0x01, 0x12, 0x70, 0xC5, 0x50}, COMM_OK},
        AcceptCase{"BadChecksum", {0xAA, 0x07, 0x10, 0x01, 0x12, 0x70, 0xC5, 0x51}, 1},
        AcceptCase{"Echo", {0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}, 18},
        AcceptCase{"OtherCode", {0xAA, 0x06, 0x10, 0x01, 0x13, 0x99, 0x75}, 3},
        AcceptCase{"DeviceError7", {0xAA, 0x08, 0x10, 0x01, 0x00, 0x12, 0x07, 0x5A, 0x6A}, 7},
        AcceptCase{"ErrorForOtherCode", {0xAA, 0x08, 0x10, 0x01, 0x00, 0x13, 0x07, 0x6B, 0x59}, 3},
        AcceptCase{"ErrorNumberZeroIsSuccess",
                   {0xAA, 0x08, 0x10, 0x01, 0x00, 0x12, 0x00, 0xBD, 0x1A},
                   COMM_OK},
        // 27 is the running status: taken as is, a caller would wait for the call for ever.
        AcceptCase{"DeviceError27IsNotARunningCall",
                   {0xAA, 0x08, 0x10, 0x01, 0x00, 0x12, 0x1B, 0xE7, 0xB9},
                   COMM_DEVICE_ERROR_27},
        AcceptCase{"LengthShorterThanHeader", {0xAA, 0x02, 0x10}, 1},
        AcceptCase{"ErrorReplyWithoutNumber", {0xAA, 0x06, 0x10, 0x01, 0x00, 0xCB, 0x57}, 3}),
    [](const auto& p) { return std::string(p.param.name); });

// The inner check compares nothing with the send buffer, so a frame equal to the request is
// accepted as well. Device errors are still recognised: the last reply names code 0x13, not the
// requested 0x12, and yet yields its number 7.
TEST(Acceptance, InnerReplySkipsEchoAndCodeChecks)
{
    CSerialComm comm;
    comm.SetUpMessage(MSG_GET_INFO, 0);
    // Same bytes as the request, and a code that differs: both pass the inner check.
    PutReply(comm, {0xAA, 0x06, 0x10, 0x01, 0x12, 0xB8, 0x65}, 7);
    EXPECT_EQ(comm.VerifyReplyZORVE(6), COMM_OK);
    PutReply(comm, {0xAA, 0x06, 0x10, 0x01, 0x13, 0x99, 0x75}, 7);
    EXPECT_EQ(comm.VerifyReplyZORVE(6), COMM_OK);
    PutReply(comm, {0xAA, 0x08, 0x10, 0x01, 0x00, 0x13, 0x07, 0x6B, 0x59}, 9);
    EXPECT_EQ(comm.VerifyReplyZORVE(8), 7u);
}

TEST(Acceptance, InnerDeviceError27IsNotARunningCall)
{
    CSerialComm comm;
    comm.SetUpMessage(MSG_GET_INFO, 0);
    PutReply(comm, {0xAA, 0x08, 0x10, 0x01, 0x00, 0x12, 0x1B, 0xE7, 0xB9}, 9);
    EXPECT_EQ(comm.VerifyReplyZORVE(8), COMM_DEVICE_ERROR_27);
}

TEST(ReplyData, StartsAfterTheCodeAndLeavesOutTheChecksum)
{
    CSerialComm comm;
    // The length byte is 8. Taking off 4 for the header and 2 for the checksum leaves 2 data
    // bytes, 0x70 and 0x41.
    PutReply(comm, {0xAA, 0x08, 0x10, 0x01, 0x12, 0x70, 0x41, 0x00, 0x00}, 9);
    std::uint8_t* p = nullptr;
    std::uint8_t n = 0;
    comm.GetReplyData(&p, &n);
    EXPECT_EQ(p, comm.m_byReplyBuf + 5);
    EXPECT_EQ(n, 2);
    comm.SetCheckSum(CHECKSUM_NONE);
    comm.GetReplyData(&p, &n);
    // The same buffer now gives 4 bytes, because the size depends on the checksum type set at the
    // time of the call. The type must match the one the reply came with.
    EXPECT_EQ(n, 4);
}

// The table drives each request: its kind, number of attempts, time-out in ticks and whether it is
// wrapped in through-master mode.
TEST(MessageTable, CarriesTheKnownCodesOnly)
{
    struct Row
    {
        std::uint8_t code;
        int kind;
        std::uint8_t attempts;
        std::uint32_t ticks;
        bool wrapped;
    };
    const Row rows[] = {
        {MSG_GET_INFO, KIND_PLAIN, 3, 55, true},
        {MSG_CLEAR_MEMORY, KIND_SEND, 3, 55, true},
        {MSG_READ_SYSATTR, KIND_EXCHANGE, 3, 55, true},
        {MSG_READ_IO_STATUS, KIND_RECEIVE, 3, 55, true},
        {MSG_EXECUTE_BOOT, KIND_PLAIN, 3, 55, false},
        {MSG_EXECUTE_EXEC, KIND_PLAIN, 3, 55, false},
        {MSG_FIRMWARE_DATA, KIND_SEND, 3, 55, false},
        {MSG_REBOOT, KIND_PLAIN, 1, 8000, true},
        {4, KIND_PLAIN, 1, 8000, true},
        {8, KIND_SEND, 3, 220, true},
    };
    for (const Row& r : rows)
    {
        const SMessageInfo* info = CSerialComm::LookupMessage(r.code);
        // A missing entry has to end the test here, because the next lines read through the
        // pointer.
        ASSERT_NE(info, nullptr) << int(r.code);
        EXPECT_EQ(info->nKind, r.kind) << int(r.code);
        EXPECT_EQ(info->byAttempts, r.attempts) << int(r.code);
        EXPECT_EQ(info->dwTimeoutTicks, r.ticks) << int(r.code);
        EXPECT_EQ(info->bWrapped, r.wrapped) << int(r.code);
    }
    // 96 is 0x60, the code of the outer pass-through frame. The link builds that frame itself, and
    // the code has no entry of its own.
    for (std::uint8_t code : {0, 5, 10, 96, 255})
        EXPECT_EQ(CSerialComm::LookupMessage(code), nullptr) << int(code);
}

TEST(Settings, EnumConversions)
{
    const std::pair<int, std::uint32_t> bauds[] = {{0, 300},   {1, 600},   {2, 1200},
                                                   {3, 2400},  {4, 4800},  {5, 9600},
                                                   {6, 19200}, {7, 38400}, {99, 9600}};
    // The value 99 is no known rate and falls back to 9600.
    for (const auto& [e, baud] : bauds)
        EXPECT_EQ(GetBaudRateFromBaudEnum(static_cast<BAUD_ENUM_KVX>(e)), baud) << e;
    EXPECT_EQ(GetDataBitsFromDataEnum(KVX_DATA_7), 7);
    EXPECT_EQ(GetDataBitsFromDataEnum(static_cast<DATA_ENUM_KVX>(5)), 8);
    EXPECT_EQ(GetParityFromParityEnum(KVX_PARITY_NONE), 0);
    EXPECT_EQ(GetParityFromParityEnum(KVX_PARITY_ODD), 1);
    // Values outside the enum fall back too: data bits to 8 and parity to 2.
    EXPECT_EQ(GetParityFromParityEnum(static_cast<PARITY_ENUM_KVX>(7)), 2);
    EXPECT_EQ(GetStopBitsFromStopEnum(KVX_STOP_1_5), 1);
    EXPECT_EQ(GetStopBitsFromStopEnum(static_cast<STOP_ENUM_KVX>(2)), 0);
    // Only the low byte survives: 0x1FE becomes 0xFE.
    EXPECT_EQ(GetRequireCTSFromCTSEnum(static_cast<REQUIRECTS_ENUM>(0x1FE)), 0xFE);
}

// Each field set below differs from its default, so a reset that skipped one would show.
// Through-master mode, IP address and TCP port must survive SetDefault, but socket mode does not,
// so a caller using TCP has to set it again.
TEST(Defaults, ResetRestoresEverythingButTheEndpoint)
{
    CSerialComm comm;
    comm.m_eEndProduct = ENDPRODUCT_THROUGH_MASTER;
    comm.m_strIPAddress = "10.0.0.7";
    comm.m_wIPPort = 10001;
    comm.m_wGroupAndUnit = 0x2005;
    comm.m_bySeq = 9;
    comm.m_byFrameFlags = 0;
    comm.m_bSocketMode = true;
    comm.SetBaudRate(9600);
    comm.m_dwCommErrorCode = 5;
    // The abort request stays set until something clears it, and SetDefault is one way to do that.
    comm.AbortCommunication();
    comm.SetDefault();
    EXPECT_EQ(comm.m_eEndProduct, ENDPRODUCT_THROUGH_MASTER);
    EXPECT_EQ(comm.m_strIPAddress, "10.0.0.7");
    EXPECT_EQ(comm.m_wIPPort, 10001);
    EXPECT_EQ(comm.m_wGroupAndUnit, 0x1001);
    EXPECT_EQ(comm.m_bySeq, 1);
    EXPECT_EQ(comm.m_byFrameFlags, 1);
    EXPECT_FALSE(comm.m_bSocketMode);
    EXPECT_EQ(comm.GetBaudRate(), 38400u);
    EXPECT_EQ(comm.GetCommErrorCode(), COMM_IDLE);
    EXPECT_FALSE(comm.IsAbortRequested());
    EXPECT_EQ(comm.m_nComPort, 1);
}
