// Our Vantil: the parsers the plug-in relies on and the message box hand-over.
#include "Vantil.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
struct SParse
{
    const char* pszText;
    int nCode;
    // Counts only when nCode is VANTIL_OK.
    std::uint32_t nValue;
};

TEST(VantilParsers, LongValueCodes)
{
    // Leading zeros do not count towards the range, and 4294967295 is the largest 32-bit value. A
    // wrong character outranks an overflow, as the long number ending in x shows. An empty text
    // and one of blanks alone have different codes.
    const SParse kCases[] = {
        {"0", VANTIL_OK, 0},
        {"42", VANTIL_OK, 42},
        {" 7\t", VANTIL_OK, 7},
        {"0004294967295", VANTIL_OK, 4294967295u},
        {"4294967296", VANTIL_ERR_OUT_OF_RANGE, 0},
        {"99999999999999999999999", VANTIL_ERR_OUT_OF_RANGE, 0},
        {"99999999999999999999999x", VANTIL_ERR_NOT_UNSIGNED, 0},
        {"", VANTIL_ERR_NOT_ENTERED, 0},
        {"  ", VANTIL_ERR_EMPTY, 0},
        {"-1", VANTIL_ERR_NOT_UNSIGNED, 0},
        {"+1", VANTIL_ERR_NOT_UNSIGNED, 0},
        {"1 2", VANTIL_ERR_NOT_UNSIGNED, 0},
        {"0x10", VANTIL_ERR_NOT_UNSIGNED, 0},
    };
    const CVantil vantil;
    for (const SParse& c : kCases)
    {
        // A preset that differs from the expected results shows that a failed parse leaves the
        // output as it was.
        std::uint32_t nValue = 12345;
        EXPECT_EQ(vantil.StringtoLongValue(c.pszText, nValue, VANTIL_UNSIGNED_DECIMAL), c.nCode)
            << '"' << c.pszText << '"';
        EXPECT_EQ(nValue, c.nCode == VANTIL_OK ? c.nValue : 12345u) << '"' << c.pszText << '"';
    }
}

TEST(VantilParsers, ValueIsSixteenBits)
{
    const CVantil vantil;
    std::uint16_t nValue = 0;
    EXPECT_EQ(vantil.StringtoValue("65535", nValue, VANTIL_UNSIGNED_DECIMAL), VANTIL_OK);
    EXPECT_EQ(nValue, 65535);
    EXPECT_EQ(vantil.StringtoValue("65536", nValue, VANTIL_UNSIGNED_DECIMAL),
              VANTIL_ERR_OUT_OF_RANGE);
    // Still the value of the earlier success; cutting 65536 to 16 bits would have given 0.
    EXPECT_EQ(nValue, 65535);
}

TEST(VantilParsers, OnlyUnsignedDecimalIsUnderstood)
{
    const CVantil vantil;
    std::uint32_t nLong = 0;
    std::uint16_t nShort = 0;
    // The text itself is valid, so only the format argument can cause the refusal.
    EXPECT_NE(vantil.StringtoLongValue("5", nLong, 0), VANTIL_OK);
    EXPECT_NE(vantil.StringtoValue("5", nShort, 2), VANTIL_OK);
}

TEST(VantilObject, CopiesCarryTheApplicationType)
{
    CVantil original;
    original.SetAppType(3);
    const CVantil copy(original);
    EXPECT_EQ(copy.GetAppType(), 3);
    CVantil assigned;
    // Assignment is tested apart from the copy constructor used above, since either could lose the
    // type on its own.
    assigned = original;
    EXPECT_EQ(assigned.GetAppType(), 3);
    EXPECT_EQ(CVantil().GetAppType(), 0);
}

TEST(VantilMessageBox, ReachesTheHostOrStderr)
{
    std::vector<std::pair<std::string, unsigned>> shown;
    // The lambda captures nothing, so it converts to the plain function pointer; the vector
    // reaches it through the context pointer.
    VantilSetMessageHandler(
        [](void* pContext, const char* pszText, unsigned nStyle)
        {
            static_cast<std::vector<std::pair<std::string, unsigned>>*>(pContext)->emplace_back(
                pszText, nStyle);
        },
        &shown);
    CVantil().VMessageBox("first", VANTIL_ICON_ERROR);
    // Removes the pointer to the local vector before that goes out of scope, and sends the next
    // message to stderr.
    VantilSetMessageHandler(nullptr, nullptr);

    testing::internal::CaptureStderr();
    CVantil().VMessageBox("second", VANTIL_ICON_ERROR);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "second\n");
    // Only the first message may be here, since the second was shown after the handler had been
    // removed.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, unsigned>>{{"first", VANTIL_ICON_ERROR}}));
}
} // namespace
