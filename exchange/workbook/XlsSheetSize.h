#pragma once
// The size of each worksheet of an .xls file as FreeXL will size it: FreeXL allocates a cell for
// every row and column a sheet claims, before we could look at a single cell, so a file of a few
// kilobytes can claim hundreds of megabytes. This walks the compound file and the BIFF records
// only far enough to learn those claims (the dimension record, or the cells where there is none),
// and checks the two things FreeXL takes on trust: the lengths of the shared texts, and that no
// cell comes twice.

#include <cstdint>
#include <string>

namespace XlsSheetSize
{
// The largest worksheet the .xls format has.
constexpr uint32_t kFormatRows = 65536;
constexpr uint32_t kFormatColumns = 256;

struct SClaim
{
    uint32_t sheets = 0;
    // Over all sheets: rows times columns claimed, and the largest row and column count.
    uint64_t cells = 0;
    uint32_t rows = 0;
    uint32_t columns = 0;
    // A cell that comes twice, in a sheet of at most kCheckedCells cells (larger ones are
    // refused for their size anyway).
    bool cellTwice = false;
};

constexpr uint64_t kCheckedCells = 4u << 20;

// False with a reason in `error` when the compound file or the records do not hold together
// far enough to tell, or a shared text runs past its records; FreeXL is not asked then.
bool Read(const std::string& path, SClaim& claim, std::string& error);
} // namespace XlsSheetSize
