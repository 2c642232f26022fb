/*
 * Answers register questions from a constant table: a lookup scans it from the top and returns a
 * pointer into it, and a switch turns a row's data type code into the host's kind. The rows ascend
 * without overlapping, so at most one row holds a given register.
 */
#include "RegisterMap.h"

#include "PluginStrings.h"

namespace
{
constexpr const char* R = PluginText::kRegisterPrefix;
constexpr std::uint8_t W = REGISTER_CLASS_WORD;
constexpr std::uint8_t D = REGISTER_CLASS_DISCRETE;

// prefix, low, high, access, class, bit, type, size
constexpr SRegisterRow kRows[] = {
    {R, 1, 1, 1, W, true, 6, 4},       {R, 3, 3, 0, W, true, 6, 4},
    {R, 5, 5, 0, W, true, 6, 4},       {R, 7, 7, 0, W, true, 6, 4},
    {R, 9, 9, 0, W, true, 6, 4},       {R, 11, 11, 0, W, true, 6, 4},
    {R, 25, 25, 0, W, true, 5, 2},     {R, 26, 26, 1, W, true, 5, 2},
    {R, 27, 27, 1, D, false, 0, 2},    {R, 28, 28, 1, W, true, 5, 2},
    {R, 29, 29, 0, W, true, 5, 2},     {R, 30, 30, 0, D, false, 0, 2},
    {R, 31, 127, 0, W, true, 5, 2},    {R, 128, 128, 1, W, true, 12, 16},
    {R, 144, 146, 0, W, true, 5, 2},   {R, 147, 147, 0, D, false, 0, 2},
    {R, 148, 149, 1, W, true, 5, 2},   {R, 150, 151, 0, W, true, 5, 2},
    {R, 152, 152, 0, D, false, 0, 2},  {R, 153, 153, 1, W, false, 12, 8},
    {R, 161, 161, 0, W, false, 12, 8}, {R, 169, 170, 0, W, true, 5, 2},
    {R, 171, 236, 1, W, true, 5, 2},   {R, 237, 237, 1, W, false, 12, 20},
    {R, 257, 257, 1, W, true, 5, 2},   {R, 258, 259, 0, D, false, 0, 2},
    {R, 260, 260, 0, W, true, 5, 2},   {R, 261, 343, 1, W, true, 5, 2},
    {R, 344, 344, 1, W, true, 12, 5},  {R, 349, 349, 0, W, true, 5, 2},
    {R, 350, 350, 0, W, true, 5, 2},   {R, 351, 999, 0, W, true, 5, 2},
};
// Adding or dropping a row means changing this count. On type 12 rows nLow plus nSize is the next
// row's nLow, as in 128 + 16 = 144.
static_assert(std::size(kRows) == 32);
} // namespace

std::span<const SRegisterRow> RegisterMap()
{
    return kRows;
}

const SRegisterRow* FindRegisterRow(std::uint32_t nRegister)
{
    for (const SRegisterRow& row : kRows)
    {
        // Both bounds are inclusive: 128 finds its own row, while 129 to 143 lie in a gap and give
        // nullptr.
        if (nRegister >= row.nLow && nRegister <= row.nHigh)
            return &row;
    }
    return nullptr;
}

std::uint8_t DataKindOf(std::uint8_t nDataType)
{
    // The codes used in the table, 0, 5, 6 and 12, become 0, 2, 4 and 5; code 6 gets there through
    // the default.
    switch (nDataType)
    {
    case 0:
        return 0;
    case 2:
        return 1;
    case 3:
        return 3;
    case 5:
        return 2;
    case 10:
    case 12:
        return 5;
    default:
        return 4;
    }
}
