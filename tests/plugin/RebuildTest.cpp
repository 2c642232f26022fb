// ReBuildAddress and CompareMapStrings on addresses the host keeps.
#include "PluginFixture.h"

#include <cstring>
#include <ostream>

namespace
{
// Writes the offset high byte first, so 0x07CA becomes the bytes 0x07 and 0xCA. A register n
// starts at byte 2n - 2, and nBit 255 stands for the whole register rather than one of its bits.
TagAddress At(unsigned nOffset, std::uint8_t nBit)
{
    return TagAddress{
        2,
        2,
        {static_cast<std::uint8_t>(nOffset >> 8), static_cast<std::uint8_t>(nOffset & 0xFF)},
        nBit};
}

struct SRebuild
{
    unsigned nOffset;
    std::uint8_t nBit;
    const char* pszText; // nullptr when refused
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. The bit is
// widened to unsigned because a std::uint8_t would be streamed as a character.
void PrintTo(const SRebuild& c, std::ostream* pOut)
{
    *pOut << "offset " << c.nOffset << " bit " << unsigned{c.nBit};
}

class CRebuildText : public CPluginTest, public testing::WithParamInterface<SRebuild>
{
};

// The register is offset / 2 + 1, rounded down: 0x0030 is 48, which gives R25, and 0x07CC is 1996,
// which gives R999. Only bit 255 drops the suffix; 254 is still written out. The refused offsets
// fall into gaps of the register map or past R999.
const SRebuild kRebuilds[] = {
    {0x0030, 3, "R25/3"},    {0x0030, 255, "R25"},  {0x0000, 255, "R1"},
    {0x0001, 255, "R1"}, // an odd offset still names the register it lies in
    {0x0000, 254, "R1/254"}, {0x07CC, 255, "R999"}, {0x0002, 255, nullptr}, // R2
    {0x0100, 255, nullptr},                                                 // R129
    {0x07CE, 255, nullptr},                                                 // R1000
    {0xFFFF, 200, nullptr},                                                 // R32768
};

TEST_P(CRebuildText, WritesTheRegisterAndBit)
{
    const SRebuild& c = GetParam();
    // Starts non-empty so that the refusal branch can tell a cleared text from one that was left
    // alone.
    std::string strText = "untouched";
    const bool bOk = Host().Rebuild(At(c.nOffset, c.nBit), strText);
    if (c.pszText != nullptr)
    {
        EXPECT_TRUE(bOk);
        EXPECT_EQ(strText, c.pszText);
        EXPECT_TRUE(Host().TakeTexts().empty());
    }
    else
    {
        EXPECT_FALSE(bOk);
        EXPECT_EQ(strText, "");
        // Comparing the whole list also proves that the refusal showed exactly one message.
        EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS)});
    }
}

INSTANTIATE_TEST_SUITE_P(Offsets, CRebuildText, testing::ValuesIn(kRebuilds));

using CRebuildRoundTrip = CPluginTest;

// Checking and rebuilding are two readings of one register map; they must agree on every
// register, inside the rows and in the gaps.
TEST_F(CRebuildRoundTrip, EveryRegisterComesBackAsItWasWritten)
{
    int nAccepted = 0;
    // Runs past R999 so that the upper end of the map is covered as well as its gaps.
    for (unsigned nRegister = 1; nRegister <= 1100; ++nRegister)
    {
        const std::string strRegister = "R" + std::to_string(nRegister);
        STagResult result = Host().Validate(strRegister, true, /*bQuiet=*/true);
        // Some registers are valid only as discrete tags, so a refusal as a word tag does not yet
        // mean that the register is outside the map.
        if (!result.bOk)
            result = Host().Validate(strRegister, false, /*bQuiet=*/true);
        const STagResult withBit = Host().Validate(strRegister + "/7", false, /*bQuiet=*/true);

        std::string strText;
        if (!result.bOk && !withBit.bOk)
        {
            // Nothing was accepted, so there is no address from the plug-in to rebuild; it is
            // computed instead. R2, for example, gives offset 2 * 2 - 2 = 2.
            EXPECT_FALSE(Host().Rebuild(At(nRegister * 2 - 2, 255), strText, true))
                << strRegister << " is refused but rebuilds";
            continue;
        }
        // Counts a register once, even when it is accepted both with and without a bit.
        ++nAccepted;
        if (result.bOk)
        {
            EXPECT_TRUE(Host().Rebuild(result.address, strText, true));
            EXPECT_EQ(strText, strRegister);
        }
        if (withBit.bOk)
        {
            EXPECT_TRUE(Host().Rebuild(withBit.address, strText, true));
            EXPECT_EQ(strText, strRegister + "/7");
        }
    }
    // Rows 1 to 11 odd, 25 to 128, 144 to 153, 161, 169 to 237, 257 to 344 and 349 to 999.
    EXPECT_EQ(nAccepted, 6 + 104 + 10 + 1 + 69 + 88 + 651);
    // The sweep uses the quiet variants throughout, so even its many refusals must not have left a
    // message.
    EXPECT_TRUE(Host().TakeTexts().empty());
}

using CRebuildBuffer = CPluginTest;

TEST_F(CRebuildBuffer, NeverWritesPastTheAddressText)
{
    // The widest text a DRAXO address can take, and a refused one, in a guarded buffer.
    for (const TagAddress& address : {At(0x07CA, 254), At(0x0002, 9)})
    {
        // The eight extra bytes are the guard behind the size that the plug-in may use.
        char buffer[BRELIX_DRAXO_ADDRESS_TEXT_SIZE + 8];
        std::memset(buffer, 0x5A, sizeof buffer);
        TagAddress copy = address;
        // The entry point takes a pointer to the address pointer, so it gets a local copy instead
        // of the const loop element.
        TagAddress* pAddress = &copy;
        Host().ReBuildAddressWithOutMsg(&pAddress, buffer, 0);
        // The terminator must lie within the permitted size, not merely somewhere in the guard.
        EXPECT_NE(std::memchr(buffer, '\0', BRELIX_DRAXO_ADDRESS_TEXT_SIZE), nullptr);
        // Starts right behind the terminator, so the unused rest of the permitted part must stay
        // untouched too, not just the guard.
        for (std::size_t i = std::strlen(buffer) + 1; i < sizeof buffer; ++i)
            EXPECT_EQ(buffer[i], 0x5A) << "byte " << i << " of " << buffer;
    }
}

TEST_F(CRebuildBuffer, MissingArgumentsAreRefused)
{
    char buffer[BRELIX_DRAXO_ADDRESS_TEXT_SIZE] = "junk";
    TagAddress address = At(0x0030, 3);
    TagAddress* pAddress = &address;
    TagAddress* pMissing = nullptr;
    EXPECT_FALSE(Host().ReBuildAddress(&pAddress, nullptr, 0));
    EXPECT_FALSE(Host().ReBuildAddress(nullptr, buffer, 0));
    // The buffer began as "junk", so a refusal for a missing address must still empty the text.
    EXPECT_STREQ(buffer, "");
    EXPECT_FALSE(Host().ReBuildAddress(&pMissing, buffer, 0));
    EXPECT_EQ(Host().TakeTexts().size(), 2u);
}

struct SCompare
{
    TagAddress first;
    TagAddress second;
    // Expected result for first against second; the test derives the swapped result by negating
    // it.
    int nResult;
};

void PrintTo(const SCompare& c, std::ostream* pOut)
{
    *pOut << unsigned{c.first.m_byOffset[0]} << '.' << unsigned{c.first.m_byOffset[1]} << '/'
          << unsigned{c.first.m_nBit} << " vs " << unsigned{c.second.m_byOffset[0]} << '.'
          << unsigned{c.second.m_byOffset[1]} << '/' << unsigned{c.second.m_nBit};
}

class CCompareMapStrings : public CPluginTest, public testing::WithParamInterface<SCompare>
{
};

// Bits are compared unsigned as well: 200 sorts after 100, although as a signed byte it would be
// -56.
const SCompare kCompares[] = {
    {At(0x0030, 255), At(0x0030, 255), 0},
    {At(0x0030, 3), At(0x0032, 0), -1},
    {At(0x0032, 0), At(0x0030, 3), 1},
    {At(0x0100, 0), At(0x00FF, 9), 1},    // the high byte counts first
    {At(0x0080, 0), At(0x0100, 0), -1},   // bytes are unsigned
    {At(0x0030, 3), At(0x0030, 255), -1}, // a whole word sorts after its bits
    {At(0x0030, 200), At(0x0030, 100), 1},
    {TagAddress{4, 4, {0, 8}, 255}, TagAddress{2, 2, {0, 8}, 255}, 0}, // kind and size do not count
};

TEST_P(CCompareMapStrings, OrdersByOffsetThenBit)
{
    const SCompare& c = GetParam();
    EXPECT_EQ(Host().CompareMapStrings(&c.first, &c.second), c.nResult);
    EXPECT_EQ(Host().CompareMapStrings(&c.second, &c.first), -c.nResult);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CCompareMapStrings, testing::ValuesIn(kCompares));

using CCompareMissing = CPluginTest;

TEST_F(CCompareMissing, MissingRecordsSortFirst)
{
    const TagAddress address = At(0, 0);
    EXPECT_EQ(Host().CompareMapStrings(nullptr, nullptr), 0);
    EXPECT_EQ(Host().CompareMapStrings(nullptr, &address), -1);
    EXPECT_EQ(Host().CompareMapStrings(&address, nullptr), 1);
}
} // namespace
