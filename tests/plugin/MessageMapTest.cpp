// Which message tells the user about each address error and number error.
#include "AddressErrors.h"
#include "PluginStrings.h"

#include <gtest/gtest.h>

namespace
{
// Follows each code through its message id to the final text. The codes do not run in the order of
// the printed numbers: 5 gives T02_7, while 6 and 7 give T02_5 and T02_6. Codes outside 1 to 7
// fall back to the text of code 3.
TEST(AddressErrorMessages, EveryErrorHasItsText)
{
    const std::pair<int, const char*> kCases[] = {
        {1, "Error T02_1:  Invalid Unit Number."},
        {2, "Error T02_2:  Invalid Address Type."},
        {3, "Error T02_3:  Invalid Address."},
        {4, "Error T02_4:  Invalid Bit Number."},
        {5, "Error T02_7:  Address type does not match Tag data type, or the address is invalid."},
        {6, "Error T02_5:  Address is not Word Aligned (Even address is required)."},
        {7, "Error T02_6:  Address is not Word Aligned (Odd address is required)."},
        {0, "Error T02_3:  Invalid Address."},
        {8, "Error T02_3:  Invalid Address."},
        {-1, "Error T02_3:  Invalid Address."},
    };
    for (const auto& [nError, pszText] : kCases)
        EXPECT_STREQ(FindPluginString(AddressErrorMessageId(nError)), pszText) << nError;
}

TEST(NumberErrorMessages, CodesOneToEightInOrder)
{
    const char* const kTexts[] = {
        "Number is not entered.",
        "The number is not a signed value.",
        "The number is out of range.",
        "The number is not a BCD value.",
        "The number is not a hex value.",
        "The number is not an octal value.",
        "The number is not an unsigned value.",
        "The number is an empty string",
    };
    // Codes start at 1 and the array at 0, so code 8 reads the last text, kTexts[7].
    for (int nCode = 1; nCode <= 8; ++nCode)
        EXPECT_STREQ(FindPluginString(NumberErrorMessageId(nCode)), kTexts[nCode - 1]) << nCode;
    // Number errors have no fallback text: a code on either side of the range gives id 0.
    EXPECT_EQ(NumberErrorMessageId(0), 0u);
    EXPECT_EQ(NumberErrorMessageId(9), 0u);
}
} // namespace
