// Address texts as the HMI editor hands them to ValidatePlc.
#include "PluginFixture.h"

#include <ostream>

namespace
{
// Readable values for bWordTag in the tables below.
constexpr bool WORD = true;
constexpr bool DISCRETE = false;

// An address text with the tag kind it is tried for, and what the plug-in must then write into the
// tag and its address record.
struct SAccepted
{
    const char* pszAddress;
    bool bWordTag;
    std::uint8_t nKind;
    std::uint8_t nSize;
    // Byte offset of the register, two bytes for each number counted from R1: R25 gives (25 - 1) *
    // 2 = 48.
    unsigned nOffset;
    // 255 stands for an address without a bit part.
    std::uint8_t nBit;
    std::int32_t nAccess;
    std::int32_t nDiscrete;
};

// GoogleTest finds this overload through the type's namespace and uses it to name the case in a
// failure, in place of a dump of raw bytes.
void PrintTo(const SAccepted& c, std::ostream* pOut)
{
    *pOut << '"' << c.pszAddress << (c.bWordTag ? "\" word" : "\" discrete");
}

class CAcceptedAddress : public CPluginTest, public testing::WithParamInterface<SAccepted>
{
};

// One or more cases of every kind of register row.
const SAccepted kAccepted[] = {
    // 32-bit word rows take bits up to 31.
    {"R1", WORD, 4, 4, 0, 255, 1, 0},
    {"R5", WORD, 4, 4, 8, 255, 0, 0},
    {"R1/31", DISCRETE, 4, 4, 0, 31, 1, 1},
    {"R11/0", DISCRETE, 4, 4, 20, 0, 0, 1},
    // 16-bit word rows, single and ranged, and both ends of a range.
    {"R25", WORD, 2, 2, 48, 255, 0, 0},
    {"R25/15", DISCRETE, 2, 2, 48, 15, 0, 1},
    {"R26", WORD, 2, 2, 50, 255, 1, 0},
    {"R31", WORD, 2, 2, 60, 255, 0, 0},
    {"R127/7", DISCRETE, 2, 2, 252, 7, 0, 1},
    {"R171", WORD, 2, 2, 340, 255, 1, 0},
    {"R999", WORD, 2, 2, 1996, 255, 0, 0},
    // Discrete rows: a discrete tag without a bit.
    {"R27", DISCRETE, 0, 2, 52, 255, 1, 1},
    {"R30", DISCRETE, 0, 2, 58, 255, 0, 1},
    {"R259", DISCRETE, 0, 2, 516, 255, 0, 1},
    // Text rows, with and without the bit flag.
    {"R128", WORD, 5, 16, 254, 255, 1, 0},
    {"R128/15", DISCRETE, 5, 16, 254, 15, 1, 1},
    {"R153", WORD, 5, 8, 304, 255, 1, 0},
    {"R161", WORD, 5, 8, 320, 255, 0, 0},
    {"R237", WORD, 5, 20, 472, 255, 1, 0},
    {"R344/2", DISCRETE, 5, 5, 686, 2, 1, 1},
    // Letters in any case; blanks around the numbers are the parser's to take.
    {"r25/3", DISCRETE, 2, 2, 48, 3, 0, 1},
    {"R 26 ", WORD, 2, 2, 50, 255, 1, 0},
    {"R26/ 4", DISCRETE, 2, 2, 50, 4, 1, 1},
    {"R007", WORD, 4, 4, 12, 255, 0, 0},
};

// Runs once for each row of kAccepted and checks the whole outcome: the address record, the access
// and discrete marks, and that nothing was shown to the user.
TEST_P(CAcceptedAddress, FillsTheTagFromItsRegisterRow)
{
    const SAccepted& c = GetParam();
    const STagResult result = Host().Validate(c.pszAddress, c.bWordTag);
    ASSERT_TRUE(result.bOk) << testing::PrintToString(Host().TakeTexts());
    // The address fields below mean something only when the plug-in handed over a record.
    ASSERT_TRUE(result.bAddressGiven);
    EXPECT_EQ(result.address.m_nDataKind, c.nKind);
    EXPECT_EQ(result.address.m_nSize, c.nSize);
    // The offset is stored high byte first: R171 has offset 340, which is 1 * 256 + 84, so the
    // bytes are 1 and 84.
    EXPECT_EQ(result.address.m_byOffset[0], c.nOffset >> 8);
    EXPECT_EQ(result.address.m_byOffset[1], c.nOffset & 0xFF);
    EXPECT_EQ(result.address.m_nBit, c.nBit);
    EXPECT_EQ(result.nAccess, c.nAccess);
    EXPECT_EQ(result.nDiscrete, c.nDiscrete);
    // Validate presets this to -1, so a 1 shows that the plug-in wrote it, for word and discrete
    // tags alike.
    EXPECT_EQ(result.nHost12, 1);
    EXPECT_TRUE(Host().TakeTexts().empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, CAcceptedAddress, testing::ValuesIn(kAccepted));

// An address text that must be turned down, with the ids of the messages in the order the user
// sees them.
struct SRefused
{
    const char* pszAddress;
    bool bWordTag;
    std::vector<unsigned> messages;
};

void PrintTo(const SRefused& c, std::ostream* pOut)
{
    *pOut << '"' << c.pszAddress << (c.bWordTag ? "\" word" : "\" discrete");
}

class CRefusedAddress : public CPluginTest, public testing::WithParamInterface<SRefused>
{
};

// A row that spans several registers is reached by its first number only: R1 takes four bytes, so
// R2 lies inside it and is refused, as is R129 inside the 16 bytes of R128. The bit limit follows
// the row: R25 and R128 stop at 15, R1 at 31. The bit text may have at most two characters, so
// "100" fails on its length before its value matters.
const SRefused kRefused[] = {
    // Prefix.
    {"X10", WORD, {IDS_INVALID_ADDRESS_TYPE}},
    {"10", WORD, {IDS_INVALID_ADDRESS_TYPE}},
    {"RR5", WORD, {IDS_INVALID_ADDRESS_TYPE}},
    {"", WORD, {IDS_INVALID_ADDRESS_TYPE}},
    {" R26", WORD, {IDS_INVALID_ADDRESS_TYPE}}, // the letters must come first
    // Registers between and beyond the rows.
    {"R0", WORD, {IDS_INVALID_ADDRESS}},
    {"R2", WORD, {IDS_INVALID_ADDRESS}},
    {"r12", WORD, {IDS_INVALID_ADDRESS}},
    {"R24", WORD, {IDS_INVALID_ADDRESS}},
    {"R129", WORD, {IDS_INVALID_ADDRESS}},
    {"R143", WORD, {IDS_INVALID_ADDRESS}},
    {"R238", WORD, {IDS_INVALID_ADDRESS}},
    {"R256", WORD, {IDS_INVALID_ADDRESS}},
    {"R345", WORD, {IDS_INVALID_ADDRESS}},
    {"R348", WORD, {IDS_INVALID_ADDRESS}},
    {"R1000", WORD, {IDS_INVALID_ADDRESS}},
    // The register number as the parser sees it: its own message comes first.
    {"R", WORD, {IDS_NUMBER_NOT_ENTERED, IDS_INVALID_ADDRESS}},
    {"R/3", DISCRETE, {IDS_NUMBER_NOT_ENTERED, IDS_INVALID_ADDRESS}},
    {"R /3", DISCRETE, {IDS_NUMBER_EMPTY, IDS_INVALID_ADDRESS}},
    {"R5x", WORD, {IDS_NUMBER_NOT_UNSIGNED, IDS_INVALID_ADDRESS}},
    {"R-5", WORD, {IDS_NUMBER_NOT_UNSIGNED, IDS_INVALID_ADDRESS}},
    {"R4294967297", WORD, {IDS_NUMBER_OUT_OF_RANGE, IDS_INVALID_ADDRESS}},
    // Tag kind against register kind.
    {"R27", WORD, {IDS_TYPE_MISMATCH}},
    {"R258", WORD, {IDS_TYPE_MISMATCH}},
    {"R153", DISCRETE, {IDS_TYPE_MISMATCH}},
    {"R237", DISCRETE, {IDS_TYPE_MISMATCH}},
    // A discrete tag on a word register must name the bit; rows without bits take none.
    {"R25", DISCRETE, {IDS_INVALID_ADDRESS}},
    {"R1", DISCRETE, {IDS_INVALID_ADDRESS}},
    {"R27/1", DISCRETE, {IDS_INVALID_ADDRESS}},
    {"R153/1", WORD, {IDS_INVALID_ADDRESS}},
    // The bit part.
    {"R25/16", DISCRETE, {IDS_INVALID_BIT}},
    {"R128/16", DISCRETE, {IDS_INVALID_BIT}},
    {"R1/32", DISCRETE, {IDS_INVALID_BIT}},
    {"R25/3", WORD, {IDS_INVALID_BIT}},
    {"R25/", DISCRETE, {IDS_INVALID_BIT}},
    {"R25/100", DISCRETE, {IDS_INVALID_BIT}},
    {"R25/15 ", DISCRETE, {IDS_INVALID_BIT}}, // the blank counts as a third character
    {"R25/01/", DISCRETE, {IDS_INVALID_BIT}},
    {"R25/x", DISCRETE, {IDS_NUMBER_NOT_UNSIGNED, IDS_INVALID_BIT}},
    {"R25/-1", DISCRETE, {IDS_NUMBER_NOT_UNSIGNED, IDS_INVALID_BIT}},
};

// A refusal must leave no trace in the tag: no address record and no changed marks.
TEST_P(CRefusedAddress, ShowsWhyAndLeavesTheTagAlone)
{
    const SRefused& c = GetParam();
    const STagResult result = Host().Validate(c.pszAddress, c.bWordTag);
    EXPECT_FALSE(result.bOk);
    EXPECT_FALSE(result.bAddressGiven);
    // Still the -1 that Validate put there before the call.
    EXPECT_EQ(result.nAccess, -1);
    EXPECT_EQ(result.nDiscrete, -1);
    std::vector<std::string> expected;
    for (unsigned nId : c.messages)
        expected.push_back(Text(nId));
    // Takes the messages whole rather than as texts, because the style is checked too. This also
    // empties the list.
    const std::vector<SShownMessage> shown = Host().TakeMessages();
    std::vector<std::string> texts;
    for (const SShownMessage& message : shown)
    {
        texts.push_back(message.strText);
        EXPECT_EQ(message.nStyle, 0x10u) << "error icon";
    }
    // Compares the complete lists, so a missing, extra or misplaced message fails the test.
    EXPECT_EQ(texts, expected);
}

INSTANTIATE_TEST_SUITE_P(Errors, CRefusedAddress, testing::ValuesIn(kRefused));

using CMessageFlag = CPluginTest;

// The quiet variant must give the same verdicts without a message, and its silence must end with
// the call.
TEST_F(CMessageFlag, WithOutMsgChecksQuietlyAndLeavesMessagesOn)
{
    EXPECT_FALSE(Host().Validate("R12", WORD, /*bQuiet=*/true).bOk);
    EXPECT_FALSE(Host().Validate("R", WORD, /*bQuiet=*/true).bOk);
    EXPECT_TRUE(Host().TakeTexts().empty());

    const STagResult quiet = Host().Validate("R25/3", DISCRETE, /*bQuiet=*/true);
    EXPECT_TRUE(quiet.bOk);
    EXPECT_EQ(quiet.address.m_nBit, 3);

    // An ordinary call after the quiet ones shows whether the plug-in was left muted.
    EXPECT_FALSE(Host().Validate("R12", WORD).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS)});
}

TEST_F(CMessageFlag, RebuildWithOutMsgLeavesMessagesOn)
{
    // Offset 2 leads back to register 2 / 2 + 1 = 2, which no row starts at, so no text can be
    // built for it.
    const TagAddress gap{2, 2, {0x00, 0x02}, 255}; // R2
    std::string strText;
    EXPECT_FALSE(Host().Rebuild(gap, strText, /*bQuiet=*/true));
    EXPECT_TRUE(Host().TakeTexts().empty());

    // Goes through validation on purpose: a quiet rebuild must not mute the other entry points
    // either.
    EXPECT_FALSE(Host().Validate("X10", WORD).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS_TYPE)});
}

using CValidateArguments = CPluginTest;

// Calls the export directly, since Validate always passes a record of its own.
TEST_F(CValidateArguments, MissingTagRecordIsRefused)
{
    EXPECT_FALSE(Host().ValidatePlc(nullptr, "R25", 0, 1, 0, 0));
}

TEST_F(CValidateArguments, ExtraIntegersAreIgnored)
{
    TagInfo info{};
    // Only the fourth argument, the word flag, has a meaningful value here. The odd numbers around
    // it must not change the result for R25.
    ASSERT_TRUE(Host().ValidatePlc(&info, "R25", -7, 1, 12345, -1));
    EXPECT_EQ(info.m_pAddress->m_byOffset[1], 48);
    // The plug-in allocates the address record and the caller owns it. Validate normally frees it,
    // but this test bypasses Validate.
    delete info.m_pAddress;
}
} // namespace
