#pragma once
// FreeXL's reading of the first worksheet of an .xls file, in a process of its own where the
// system has one. FreeXL trusts much of what a file says (lengths, counts, record forms), and a
// crafted file can make it write past its buffers or free twice; what we cannot mend in it must
// not take the program, and the user's unsaved project, down with it. The child only reads and
// sends the cells back; a child that dies or hangs reads as a damaged file.

#include <cstdint>
#include <functional>
#include <string>

namespace XlsFreeXl
{
struct SCell
{
    enum EKind : uint8_t
    {
        Int,
        Double,
        Text,
        Other, // dates, times, empty cells
    };
    uint32_t row = 0;    // from 0
    uint16_t column = 0; // from 0
    EKind kind = Other;
    int64_t integer = 0;
    double number = 0;
    std::string text; // UTF-8, as FreeXL gives it
};

enum class EOutcome
{
    Read,         // every cell was handed over (or the handler stopped the reading)
    OpenFailed,   // FreeXL refused the file; `code` holds its error
    Inconsistent, // FreeXL found records that contradict each other
    Encrypted,
    NoWorksheet,
    Failed,       // a later FreeXL call failed; `code` holds its error
    ReaderDied,   // the reading process ended without finishing: FreeXL broke on the file
    TimedOut,
};

// Calls `dimension` once with the sheet's rows and columns, then `cell` for each cell of
// columns 0 .. `columnsWanted` - 1 that FreeXL has. Either handler returns false to stop.
EOutcome ReadFirstSheet(const std::string& path, uint16_t columnsWanted,
                        const std::function<bool(uint32_t rows, uint16_t columns)>& dimension,
                        const std::function<bool(const SCell& cell)>& cell, int& code);
} // namespace XlsFreeXl
