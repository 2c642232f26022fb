/*
 * Walks the raw records of an .xls file to find how many rows, columns and cells its sheets claim,
 * and refuses a file whose records contradict their own sizes. CCompoundFile loads the sector
 * table, CStream uses it to turn offsets in the workbook stream into file offsets, and ReadRecord
 * steps through that stream. The globals come first, for the sheet offsets and shared texts; then
 * each sheet is walked for its claim and, if small enough, again for repeated cells. The file must
 * be opened before the stream and outlive it, since the stream reads through the file's block
 * cache.
 */
#include "XlsSheetSize.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <vector>

namespace
{
// Ends a chain in the sector tables. As the start of a chain it means an empty one, which Chain
// accepts.
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr size_t kDirectoryEntry = 128;

// Puts the bytes together low byte first, whatever the machine's byte order or the pointer's
// alignment: D0 07 gives 0x07D0, 2000.
uint16_t Get16(const unsigned char* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Get32(const unsigned char* p)
{
    // Each byte is widened before the shift; a top byte of 0x80 or more would otherwise be shifted
    // into the sign of an int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The sectors of a compound file and the chains through them. Every chain is bounded by the
// number of sectors the file can hold, so a loop in a chain ends as damage, not as a hang.
class CCompoundFile
{
public:
    // Checks the header and loads the whole FAT, so that afterwards m_fat[n] names the sector that
    // follows sector n. Nothing else here may be used before it has returned true.
    bool Open(const std::string& path, std::string& error)
    {
        m_file.open(path, std::ios::binary);
        if (!m_file)
            return Fail(error, "it cannot be read");
        m_file.seekg(0, std::ios::end);
        // Must be known before the first ReadAt, which measures every request against it.
        m_nFileSize = static_cast<uint64_t>(m_file.tellg());
        unsigned char header[512];
        if (!ReadAt(0, header, sizeof header))
            return Fail(error, "its header is cut short");
        static const unsigned char signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
        if (std::memcmp(header, signature, sizeof signature) != 0)
            return Fail(error, "it is no compound file");
        const uint16_t shift = Get16(header + 30);
        const uint16_t miniShift = Get16(header + 32);
        // Shifts of 9 and 12 give sectors of 512 and 4096 bytes. The small shift must be 6, as
        // CStream counts on pieces of 64 bytes.
        if ((shift != 9 && shift != 12) || miniShift != 6)
            return Fail(error, "its sector size is not one the format has");
        m_nSector = 1u << shift;
        m_nMiniCutoff = Get32(header + 56);
        // A coarse bound that still counts the header's block: 10240 bytes give 20, though only
        // sectors 0 to 18 exist. ReadAt refuses sector 19. The cap keeps the special marks at the
        // top of the number range, such as the end of a chain, out of the valid sectors.
        m_nSectorCount = static_cast<uint32_t>(
            std::min<uint64_t>(m_nFileSize / m_nSector, 0xFFFFFFF0u));

        // The FAT's own sectors: 109 in the header, the rest in a chain of DIFAT sectors.
        std::vector<uint32_t> fatSectors;
        const uint32_t fatCount = Get32(header + 44);
        // Refused before the list grows, so a false count cannot ask for more memory than the
        // file's size warrants.
        if (fatCount > m_nSectorCount)
            return Fail(error, "it claims more sectors than it holds");
        // The 109 numbers fill the header from byte 76 to its end at 512.
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(Get32(header + 76 + 4 * i));
        uint32_t difat = Get32(header + 68);
        std::vector<unsigned char> sector(m_nSector);
        for (uint32_t hops = 0; fatSectors.size() < fatCount; ++hops)
        {
            // A chain that ends too early is caught here as well, because the end mark is larger
            // than any sector count. The hop count bounds a chain that loops.
            if (difat >= m_nSectorCount || hops > m_nSectorCount || !ReadSector(difat, sector.data()))
                return Fail(error, "its sector table is cut short");
            // The last four bytes of a DIFAT sector link to the next one: with 512-byte sectors,
            // 127 numbers and then the link at byte 508.
            const uint32_t perSector = m_nSector / 4 - 1;
            for (uint32_t i = 0; i < perSector && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(Get32(sector.data() + 4 * i));
            difat = Get32(sector.data() + 4 * perSector);
        }
        // The order matters, as an entry's place in m_fat is the sector it speaks of. With 128
        // entries to a sector, entry 5 of the third table sector describes sector 2 * 128 + 5 =
        // 261.
        for (const uint32_t at : fatSectors)
        {
            if (at >= m_nSectorCount || !ReadSector(at, sector.data()))
                return Fail(error, "its sector table is cut short");
            for (uint32_t i = 0; i < m_nSector / 4; ++i)
                m_fat.push_back(Get32(sector.data() + 4 * i));
        }
        // The two starts are taken unchecked; Chain tests them when CStream follows them.
        m_nDirectory = Get32(header + 48);
        m_nMiniFat = Get32(header + 60);
        return true;
    }

    // The sectors of the chain from `first`, in order.
    bool Chain(const std::vector<uint32_t>& table, uint32_t first, uint32_t limit,
               std::vector<uint32_t>& chain) const
    {
        chain.clear();
        // The body checks `at` against the table before the loop's step uses it as an index.
        for (uint32_t at = first; at != kEndOfChain; at = table[at])
        {
            // Marks for free or special sectors lie above `limit` and fail here. A loop fails once
            // the chain is longer than `limit`, the number of sectors or pieces there can be.
            if (at >= table.size() || at >= limit || chain.size() > limit)
                return false;
            chain.push_back(at);
        }
        return true;
    }

    bool ReadSector(uint32_t sector, unsigned char* out)
    {
        // The header takes up the first sector's room, so sector 0 starts one sector into the
        // file. `out` must hold m_nSector bytes.
        return ReadAt((static_cast<uint64_t>(sector) + 1) * m_nSector, out, m_nSector);
    }

    // Through a block cache: the records are read a few bytes at a time.
    bool ReadAt(uint64_t offset, unsigned char* out, size_t size)
    {
        // A request past the end fails as a whole, before a byte is copied. It also keeps the
        // subtraction of `start` below from wrapping.
        if (offset + size > m_nFileSize)
            return false;
        while (size > 0)
        {
            const uint64_t block = offset / kBlock;
            if (block != m_nCachedBlock)
            {
                const uint64_t start = block * kBlock;
                const size_t length = static_cast<size_t>(std::min<uint64_t>(kBlock, m_nFileSize - start));
                m_cache.resize(length);
                // A short read leaves the stream in a failed state, in which the next seek would
                // do nothing.
                m_file.clear();
                m_file.seekg(static_cast<std::streamoff>(start));
                m_file.read(reinterpret_cast<char*>(m_cache.data()), static_cast<std::streamsize>(length));
                if (static_cast<size_t>(m_file.gcount()) != length)
                    return false;
                m_nCachedBlock = block;
            }
            const size_t within = static_cast<size_t>(offset % kBlock);
            // A request may cross blocks: 10 bytes at offset 65530 take 6 from the end of block 0,
            // then 4 from the start of block 1.
            const size_t take = std::min(size, m_cache.size() - within);
            std::memcpy(out, m_cache.data() + within, take);
            out += take;
            offset += take;
            size -= take;
        }
        return true;
    }

    // Returns false so that a caller can set the reason and leave in one statement.
    static bool Fail(std::string& error, const char* why)
    {
        error = why;
        return false;
    }

    std::ifstream m_file;
    uint64_t m_nFileSize = 0;
    uint32_t m_nSector = 512;
    uint32_t m_nSectorCount = 0;
    // Streams shorter than this live in the small pieces. The header's value replaces the one
    // here.
    uint32_t m_nMiniCutoff = 4096;
    uint32_t m_nDirectory = kEndOfChain;
    uint32_t m_nMiniFat = kEndOfChain;
    std::vector<uint32_t> m_fat;

private:
    static constexpr uint64_t kBlock = 64 * 1024;
    std::vector<unsigned char> m_cache;
    // No real block has this number, so the first ReadAt loads one.
    uint64_t m_nCachedBlock = UINT64_MAX;
};

// One stream of the compound file, read by offset without holding it whole.
class CStream
{
public:
    bool Open(CCompoundFile& file, const std::string& wanted1, const std::string& wanted2,
              std::string& error)
    {
        // Kept for every later Read, so the file object must outlive the stream.
        m_pFile = &file;
        std::vector<uint32_t> directory;
        if (!file.Chain(file.m_fat, file.m_nDirectory, file.m_nSectorCount, directory))
            return CCompoundFile::Fail(error, "its directory is damaged");
        std::vector<unsigned char> sector(file.m_nSector);
        // Filled from the root entry, which the format puts first in the directory. Without one
        // they stay empty, and a small stream then finds no pieces to live in.
        uint32_t rootStart = kEndOfChain;
        uint64_t rootSize = 0;
        bool found = false;
        uint32_t start = 0;
        uint64_t size = 0;
        for (size_t s = 0; s < directory.size() && !found; ++s)
        {
            if (!file.ReadSector(directory[s], sector.data()))
                return CCompoundFile::Fail(error, "its directory is cut short");
            for (size_t e = 0; e + kDirectoryEntry <= file.m_nSector; e += kDirectoryEntry)
            {
                const unsigned char* entry = sector.data() + e;
                const uint8_t type = entry[66];
                // With 512-byte sectors only the low half of the size counts, as writers may leave
                // rubbish in the high half.
                const uint64_t entrySize = file.m_nSector == 512
                                               ? Get32(entry + 120)
                                               : Get32(entry + 120) |
                                                     (static_cast<uint64_t>(Get32(entry + 124)) << 32);
                if (type == 5)
                {
                    rootStart = Get32(entry + 116);
                    rootSize = entrySize;
                    continue;
                }
                if (type != 2)
                    continue;
                // The length is in bytes and includes the closing zero. The cap keeps the loop
                // inside the 64-byte name field.
                const uint16_t nameBytes = std::min<uint16_t>(Get16(entry + 64), 64);
                std::string name;
                for (uint16_t i = 0; i + 1 < nameBytes; i += 2)
                {
                    const uint16_t ch = Get16(entry + i);
                    if (ch == 0)
                        break;
                    // Names are lowered before the comparison, so the wanted names must be given
                    // in lower case. A character outside ASCII becomes '?', which matches neither
                    // of them.
                    name += ch < 0x80 ? static_cast<char>(std::tolower(ch)) : '?';
                }
                if (name == wanted1 || name == wanted2)
                {
                    found = true;
                    start = Get32(entry + 116);
                    size = entrySize;
                    break;
                }
            }
        }
        if (!found)
            return CCompoundFile::Fail(error, "it holds no workbook stream");
        m_nSize = size;
        // The size alone decides where the data lives: with a cutoff of 4096, a stream of 4096
        // bytes has sectors of its own and one of 4095 is in the small pieces.
        if (size >= file.m_nMiniCutoff)
        {
            m_nUnit = file.m_nSector;
            if (!file.Chain(file.m_fat, start, file.m_nSectorCount, m_chain))
                return CCompoundFile::Fail(error, "its workbook stream is damaged");
        }
        else
        {
            // Small streams live in 64-byte pieces of the root's stream, chained by the mini FAT.
            std::vector<uint32_t> miniFatSectors;
            // Two chains are needed: the mini FAT's sectors say how the pieces follow each other,
            // the root's sectors hold the pieces themselves.
            if (!file.Chain(file.m_fat, file.m_nMiniFat, file.m_nSectorCount, miniFatSectors) ||
                !file.Chain(file.m_fat, rootStart, file.m_nSectorCount, m_rootChain))
                return CCompoundFile::Fail(error, "its small streams are damaged");
            for (const uint32_t at : miniFatSectors)
            {
                if (!file.ReadSector(at, sector.data()))
                    return CCompoundFile::Fail(error, "its small streams are cut short");
                for (uint32_t i = 0; i < file.m_nSector / 4; ++i)
                    m_miniFat.push_back(Get32(sector.data() + 4 * i));
            }
            // Piece numbers must lie within the root's stream: a root of 6400 bytes has pieces 0
            // to 99.
            const uint64_t pieces = std::min<uint64_t>(rootSize / 64, 0xFFFFFFF0u);
            m_nUnit = 64;
            if (!file.Chain(m_miniFat, start, static_cast<uint32_t>(pieces), m_chain))
                return CCompoundFile::Fail(error, "its workbook stream is damaged");
        }
        // Lets Read index m_chain without a check of its own. A longer chain is accepted: 10000
        // bytes need 20 sectors of 512, and 19 of them, 9728 bytes, are refused.
        if (static_cast<uint64_t>(m_chain.size()) * m_nUnit < m_nSize)
            return CCompoundFile::Fail(error, "its workbook stream is cut short");
        return true;
    }

    uint64_t Size() const { return m_nSize; }

    // Turns a stream offset into file offsets, one unit at a time, because units that follow each
    // other in the stream may lie anywhere in the file. A request past the stream's end fails as a
    // whole.
    bool Read(uint64_t offset, unsigned char* out, size_t size)
    {
        if (offset + size > m_nSize)
            return false;
        while (size > 0)
        {
            const uint64_t index = offset / m_nUnit;
            const uint32_t within = static_cast<uint32_t>(offset % m_nUnit);
            const size_t take = std::min<size_t>(size, m_nUnit - within);
            uint64_t at = 0;
            // The unit tells the two layouts apart, as no sector is 64 bytes long.
            if (m_nUnit == m_pFile->m_nSector)
            {
                at = (static_cast<uint64_t>(m_chain[index]) + 1) * m_nUnit + within;
            }
            else
            {
                // A piece is first placed in the root's stream, then in the file. With 512-byte
                // sectors, byte 10 of piece 9 is root offset 586, so byte 74 of the root chain's
                // second sector.
                const uint64_t rootOffset = static_cast<uint64_t>(m_chain[index]) * 64 + within;
                const uint64_t rootSector = rootOffset / m_pFile->m_nSector;
                // The root's size bounded the piece numbers, but its chain may hold fewer sectors
                // than that size claims.
                if (rootSector >= m_rootChain.size())
                    return false;
                at = (static_cast<uint64_t>(m_rootChain[rootSector]) + 1) * m_pFile->m_nSector +
                     rootOffset % m_pFile->m_nSector;
            }
            if (!m_pFile->ReadAt(at, out, take))
                return false;
            out += take;
            offset += take;
            size -= take;
        }
        return true;
    }

private:
    CCompoundFile* m_pFile = nullptr;
    uint64_t m_nSize = 0;
    uint32_t m_nUnit = 512;
    std::vector<uint32_t> m_chain;
    std::vector<uint32_t> m_rootChain;
    std::vector<uint32_t> m_miniFat;
};

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kBof2 = 0x0009;
constexpr uint16_t kBof3 = 0x0209;
constexpr uint16_t kBof4 = 0x0409;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBoundSheet = 0x0085;
constexpr uint16_t kDimension = 0x0200;
// SheetClaim accepts this form only in files that are not BIFF8.
constexpr uint16_t kDimension2 = 0x0000;
constexpr uint16_t kRow = 0x0208;
constexpr uint16_t kMulRk = 0x00BD;
constexpr uint16_t kMulBlank = 0x00BE;

// Serves both to confirm the start of a run of records and to notice that another begins before
// the EOF record.
bool IsBof(uint16_t type)
{
    return type == kBof || type == kBof2 || type == kBof3 || type == kBof4;
}

// Records that start with the row and column of one cell.
bool IsCell(uint16_t type)
{
    // Records for a run of cells, kMulRk and kMulBlank, are left out: their last column has to be
    // read from the record's end.
    switch (type)
    {
    case 0x0001: case 0x0002: case 0x0003: case 0x0004: case 0x0005: case 0x0006:
    case 0x0201: case 0x0203: case 0x0204: case 0x0205: case 0x0206: case 0x0406:
    case 0x027E: case 0x00FD: case 0x00D6:
        return true;
    default:
        return false;
    }
}

// Holds only the ends of a record: the first 16 bytes, enough for the fixed fields read here, and
// the last two, where a run of cells keeps its last column. `tail` is set only for records of two
// bytes or more, so check `size` before using it.
struct SRecord
{
    uint16_t type = 0;
    uint16_t size = 0;
    unsigned char data[16] = {};
    unsigned char tail[2] = {};
};

// On success `offset` has moved to the next record, at least four bytes on, so loops over records
// come to an end. On failure it stays where it was.
bool ReadRecord(CStream& stream, uint64_t& offset, SRecord& record)
{
    unsigned char head[4];
    if (!stream.Read(offset, head, sizeof head))
        return false;
    record.type = Get16(head);
    record.size = Get16(head + 2);
    const size_t keep = std::min<size_t>(record.size, sizeof record.data);
    // Fields past the end of a short record then read as zero, not as leftovers of the record
    // before.
    std::memset(record.data, 0, sizeof record.data);
    if (!stream.Read(offset + 4, record.data, keep))
        return false;
    // A record at offset 100 with 10 bytes of data has them at 104 to 113, and its tail at 112.
    if (record.size >= 2 && !stream.Read(offset + 4 + record.size - 2, record.tail, 2))
        return false;
    offset += 4u + record.size;
    return true;
}

constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kLabel2 = 0x0004;
constexpr uint16_t kRString = 0x00D6;
constexpr uint16_t kFormat = 0x041E;
constexpr uint16_t kFormat2 = 0x001E;

// Whether the text a record carries fits into it. FreeXL copies as many characters as a text's
// length says, from a buffer of the record's size, so a length past the end is refused first.
// BIFF8 texts have a flags byte whose low bit makes the characters two bytes wide.
bool TextFits(const SRecord& record, bool biff8)
{
    const unsigned char* d = record.data;
    uint32_t need = 0;
    switch (record.type)
    {
    case kLabel:
    case kRString:
        if (record.size < 8)
            return false;
        // Row, column, format and length take 8 bytes, the BIFF8 flags one more: 20 wide
        // characters need 9 + 40 = 49. A BIFF8 record of just 8 bytes has no flags and fails, as
        // at least 9 are needed.
        need = biff8 ? 9u + Get16(d + 6) * ((record.size > 8 && (d[8] & 0x01)) ? 2u : 1u)
                     : 8u + Get16(d + 6);
        break;
    case kLabel2:
        if (record.size < 8)
            return false;
        // This older form has a length of one byte, the last of the eight before the text.
        need = 8u + d[7];
        break;
    case kBoundSheet:
        if (record.size < 7)
            return false;
        // Six bytes and a one-byte length come before the name. "Sheet1" in BIFF8 needs 14 bytes,
        // or 20 if its characters are wide.
        need = biff8 ? 8u + d[6] * ((record.size > 7 && (d[7] & 0x01)) ? 2u : 1u) : 7u + d[6];
        break;
    case kFormat:
        if (record.size < 3)
            return false;
        // BIFF8 has a two-byte length and a flags byte here, older files a one-byte length, hence
        // 5 against 3 bytes before the text.
        need = biff8 ? 5u + Get16(d + 2) * ((record.size > 4 && (d[4] & 0x01)) ? 2u : 1u)
                     : 3u + d[2];
        break;
    case kFormat2:
        if (record.size < 1)
            return false;
        need = 1u + d[0];
        break;
    // Other types pass unjudged; the shared texts are followed by CSharedTexts.
    default:
        return true;
    }
    // Spare bytes after the text are allowed, only a text longer than its record is refused.
    return need <= record.size;
}

// What one worksheet from its BOF at `offset` claims: its dimension record, or the furthest
// cell where it has none (FreeXL sizes the sheet from those then).
bool SheetClaim(CStream& stream, uint64_t offset, bool biff8, uint32_t& rows, uint32_t& columns,
                bool& damaged)
{
    SRecord record;
    // An offset that does not lead to a BOF record leaves the claim as the caller set it, at zero.
    if (!ReadRecord(stream, offset, record) || !IsBof(record.type))
        return false;
    // The claim is the largest extent that the dimension, row and cell records give, so a cell
    // outside the stated dimension widens it.
    rows = columns = 0;
    int dimensions = 0;
    while (offset < stream.Size())
    {
        if (!ReadRecord(stream, offset, record))
            return false;
        // Only noted, the walk goes on. The callers go by `damaged` and the counts, not by the
        // return value.
        if (!TextFits(record, biff8))
            damaged = true;
        const unsigned char* d = record.data;
        if (record.type == kEof)
            return true;
        // Another BOF before the EOF ends the walk; what was counted so far stands.
        if (IsBof(record.type))
            return false;
        if (record.type == kDimension || (record.type == kDimension2 && !biff8))
        {
            // FreeXL sizes its cell table at each dimension record and trips over a second one,
            // or one of another version's form: one, in this file's form, or the file is damaged.
            const bool wide = record.size == 14 && record.type == kDimension;
            // A BIFF8 record must have 14 bytes, with 32-bit rows, an older one 10 or 8, with
            // 16-bit rows. A refused record adds nothing to the counts.
            if (++dimensions > 1 || (biff8 ? !wide : (record.size != 10 && record.size != 8)))
            {
                damaged = true;
                continue;
            }
            const uint32_t first = wide ? Get32(d) : Get16(d);
            // The ends are already one past the last row and column: rows 0 to 99 are stored as 0
            // and 100. They need no + 1, unlike the cell records below.
            const uint32_t end = wide ? Get32(d + 4) : Get16(d + 2);
            const uint32_t firstColumn = Get16(d + (wide ? 8 : 4));
            const uint32_t endColumn = Get16(d + (wide ? 10 : 6));
            // Equal bounds are an empty sheet, not damage.
            if (first > end || firstColumn > endColumn)
                damaged = true;
            rows = std::max(rows, end);
            columns = std::max(columns, endColumn);
        }
        else if (record.type == kRow && record.size >= 6)
        {
            rows = std::max<uint32_t>(rows, Get16(d) + 1u);
            // A row record stores its end column as one past the last, so only the row number gets
            // a + 1.
            columns = std::max<uint32_t>(columns, Get16(d + 4));
        }
        else if ((record.type == kMulRk || record.type == kMulBlank) && record.size >= 6)
        {
            rows = std::max<uint32_t>(rows, Get16(d) + 1u);
            // Where the last column stands depends on the length of the run. A kMulRk record for
            // columns 2 to 5 has 30 bytes with the 5 at byte 28, beyond `data`, so it comes from
            // `tail` and gives 6 columns.
            columns = std::max<uint32_t>(columns, Get16(record.tail) + 1u);
        }
        else if (IsCell(record.type) && record.size >= 4)
        {
            rows = std::max<uint32_t>(rows, Get16(d) + 1u);
            columns = std::max<uint32_t>(columns, Get16(d + 2) + 1u);
        }
    }
    // A stream that ends without an EOF record counts as a finished sheet.
    return true;
}

// Whether a cell of the sheet from `offset` comes twice. FreeXL keeps the text of each cell it
// reads and drops it unfreed when the same cell comes again, so a file of repeated cells would
// leave its texts behind in memory after every import.
bool CellTwice(CStream& stream, uint64_t offset, uint32_t rows, uint32_t columns)
{
    // One bit per claimed cell. Read calls this only for products up to kCheckedCells, which
    // bounds the memory.
    std::vector<bool> seen(static_cast<size_t>(rows) * columns);
    auto mark = [&](uint32_t row, uint32_t column)
    {
        // A cell outside the claim has no bit and is not counted as a repeat.
        if (row >= rows || column >= columns)
            return false;
        // Row by row: in a sheet of 10 columns, row 2, column 3 is bit 23.
        const size_t at = static_cast<size_t>(row) * columns + column;
        if (seen[at])
            return true;
        seen[at] = true;
        return false;
    };
    SRecord record;
    if (!ReadRecord(stream, offset, record) || !IsBof(record.type))
        return false;
    // Records that break off end the search with what was seen until then.
    while (offset < stream.Size() && ReadRecord(stream, offset, record))
    {
        const unsigned char* d = record.data;
        if (record.type == kEof || IsBof(record.type))
            return false;
        if ((record.type == kMulRk || record.type == kMulBlank) && record.size >= 6)
        {
            // Each column of the run is marked on its own, so overlapping runs are found too. The
            // counter is 32 bits wide and cannot wrap at a last column of 65535; the sheet's width
            // stops it earlier.
            for (uint32_t c = Get16(d + 2); c <= Get16(record.tail) && c < columns; ++c)
            {
                if (mark(Get16(d), c))
                    return true;
            }
        }
        else if (IsCell(record.type) && record.size >= 4 && mark(Get16(d), Get16(d + 2)))
        {
            return true;
        }
    }
    return false;
}

constexpr uint16_t kSst = 0x00FC;
constexpr uint16_t kContinue = 0x003C;

// The shared texts of a BIFF8 workbook, in the SST record and the CONTINUE records after it.
// FreeXL takes the length of each text on trust and copies that much, so a length past the
// records' end would make it read beyond its buffer; each text is followed to its end here first.
class CSharedTexts
{
public:
    explicit CSharedTexts(CStream& stream) : m_stream(stream) {}

    // `offset` is just past the SST record's header, `size` its data; the CONTINUE records
    // follow from `next` on.
    bool Check(uint64_t offset, uint16_t size, uint64_t next)
    {
        // The list is only added to and the position is not reset, so each SST record needs a new
        // object, as Read makes one.
        m_segments.push_back({offset, size});
        while (next + 4 <= m_stream.Size())
        {
            unsigned char head[4];
            // The first record of another type ends the shared texts.
            if (!m_stream.Read(next, head, sizeof head) || Get16(head) != kContinue)
                break;
            m_segments.push_back({next + 4, Get16(head + 2)});
            next += 4u + Get16(head + 2);
        }
        unsigned char counts[8];
        if (!Take(counts, sizeof counts))
            return false;
        // Of the two counts, the second is the number of texts stored here. A false, huge one does
        // not run on for long, since each text takes at least three bytes and the records run out.
        const uint32_t unique = Get32(counts + 4);
        for (uint32_t i = 0; i < unique; ++i)
        {
            // A text's header never straddles two records; a text may start a new one.
            if (Left() == 0 && !NextSegment())
                return false;
            unsigned char header[3];
            if (!Take(header, sizeof header))
                return false;
            uint32_t chars = Get16(header);
            const uint8_t flags = header[2];
            bool wide = (flags & 0x01) != 0;
            uint32_t runs = 0;
            uint32_t extra = 0;
            // The optional fields come in this order, the count of formatting runs before the
            // extra size, and both before the characters. Reading them the other way round would
            // shift everything after them.
            if ((flags & 0x08) != 0)
            {
                unsigned char run[2];
                if (!Take(run, sizeof run))
                    return false;
                runs = Get16(run);
            }
            if ((flags & 0x04) != 0)
            {
                unsigned char ext[4];
                if (!Take(ext, sizeof ext))
                    return false;
                extra = Get32(ext);
                if (extra > 0x7FFFFFFF)
                    return false;
            }
            while (chars > 0)
            {
                if (Left() == 0)
                {
                    // Characters that go on in the next record start it with their width again.
                    unsigned char width[1];
                    if (!NextSegment() || !Take(width, 1))
                        return false;
                    // A text may change its width at a record's border, so the rest is measured by
                    // the new flag.
                    wide = (width[0] & 0x01) != 0;
                }
                // Whole characters only. With 11 bytes left and wide characters, 5 fit; if more
                // are due, the odd byte makes the next pass fail, as a character may not be split
                // between records.
                const uint32_t fit = Left() / (wide ? 2u : 1u);
                if (fit == 0)
                    return false;
                const uint32_t take = std::min(fit, chars);
                // Characters are stepped over by counting, not read.
                m_nPos += take * (wide ? 2u : 1u);
                chars -= take;
            }
            // The runs, four bytes each, and the extra data follow the characters, and go on in
            // the next record without a width byte. A narrow text of 10 characters with 2 runs
            // takes 3 + 2 + 10 + 8 = 23 bytes in all.
            if (!Skip(static_cast<uint64_t>(runs) * 4 + extra))
                return false;
        }
        return true;
    }

private:
    struct SSegment
    {
        uint64_t offset;
        uint16_t size;
    };

    uint32_t Left() const
    {
        // The difference cannot wrap: Take, Skip and the loop over the characters move m_nPos by
        // no more than is left.
        return m_nSegment < m_segments.size() ? m_segments[m_nSegment].size - m_nPos : 0;
    }
    // Whatever is unread in the current record is dropped, so callers move on only when nothing is
    // left.
    bool NextSegment()
    {
        if (m_nSegment + 1 >= m_segments.size())
            return false;
        ++m_nSegment;
        m_nPos = 0;
        return true;
    }
    // Bytes within the current record.
    bool Take(unsigned char* out, uint32_t size)
    {
        // On failure the position stays. What is asked for must lie in one record, as a header
        // does.
        if (Left() < size || !m_stream.Read(m_segments[m_nSegment].offset + m_nPos, out, size))
            return false;
        m_nPos += size;
        return true;
    }
    // Bytes that may run on into the next records.
    bool Skip(uint64_t size)
    {
        while (size > 0)
        {
            if (Left() == 0 && !NextSegment())
                return false;
            // An empty CONTINUE record gives 0 here, and the next pass moves past it.
            const uint32_t take = static_cast<uint32_t>(std::min<uint64_t>(size, Left()));
            m_nPos += take;
            size -= take;
        }
        return true;
    }

    CStream& m_stream;
    std::vector<SSegment> m_segments;
    size_t m_nSegment = 0;
    uint32_t m_nPos = 0;
};
} // namespace

namespace XlsSheetSize
{
// `claim` is a result only when this returns true, as the sheets before a damaged one have already
// been added to it. On false, `error` holds a phrase that the caller puts into its own message.
bool Read(const std::string& path, SClaim& claim, std::string& error)
{
    claim = SClaim();
    CCompoundFile file;
    if (!file.Open(path, error))
        return false;
    CStream stream;
    if (!stream.Open(file, "workbook", "book", error))
        return false;

    // The globals come first; each sheet entry gives the offset of the sheet's own records.
    SRecord record;
    uint64_t offset = 0;
    if (!ReadRecord(stream, offset, record) || !IsBof(record.type))
        return CCompoundFile::Fail(error, "its workbook stream does not start as one");
    // The version in the first BOF decides how texts and dimensions are laid out in the whole
    // stream. A BOF too short to hold one counts as older.
    const bool biff8 = record.size >= 2 && Get16(record.data) == 0x0600;
    const char* overrun = "a text in its records runs past the record's end";
    const char* sheetDamaged =
        "a worksheet's records do not hold together (a text past its record's end, or its size "
        "given twice or in a form the format does not have)";
    std::vector<uint32_t> sheets;
    while (offset < stream.Size())
    {
        if (!ReadRecord(stream, offset, record))
            return CCompoundFile::Fail(error, "its records are cut short");
        if (record.type == kEof)
            break;
        if (!TextFits(record, biff8))
            return CCompoundFile::Fail(error, overrun);
        // The entry's first four bytes are the sheet's offset, counted from the start of the
        // workbook stream.
        if (record.type == kBoundSheet && record.size >= 6)
            sheets.push_back(Get32(record.data));
        if (record.type == kSst)
        {
            // ReadRecord has moved `offset` past this record, so its data starts `size` bytes back
            // and the CONTINUE records start at `offset`.
            const uint64_t data = offset - record.size;
            CSharedTexts texts(stream);
            if (!texts.Check(data, record.size, offset))
                return CCompoundFile::Fail(error, "its shared texts run past their records");
        }
    }
    if (sheets.empty())
    {
        // A BIFF2 to BIFF4 file is a single sheet without globals.
        uint32_t rows = 0;
        uint32_t columns = 0;
        bool damaged = false;
        // The walk starts again at 0, as the BOF just read as that of the globals is the sheet's
        // own.
        SheetClaim(stream, 0, biff8, rows, columns, damaged);
        if (damaged)
            return CCompoundFile::Fail(error, sheetDamaged);
        // A sheet above kCheckedCells is not searched for repeats and counts as having none. The
        // product is made in 64 bits, so that it cannot wrap and pass as small.
        claim.cellTwice = static_cast<uint64_t>(rows) * columns <= kCheckedCells &&
                          CellTwice(stream, 0, rows, columns);
        claim.sheets = 1;
        claim.cells = static_cast<uint64_t>(rows) * columns;
        claim.rows = rows;
        claim.columns = columns;
        return true;
    }
    for (const uint32_t at : sheets)
    {
        uint32_t rows = 0;
        uint32_t columns = 0;
        // A sheet whose records break off still counts with what it claimed before that.
        bool damaged = false;
        SheetClaim(stream, at, biff8, rows, columns, damaged);
        if (damaged)
            return CCompoundFile::Fail(error, sheetDamaged);
        // Once set, the flag stays, so a repeat in one sheet marks the whole file.
        if (static_cast<uint64_t>(rows) * columns <= kCheckedCells && CellTwice(stream, at, rows, columns))
            claim.cellTwice = true;
        ++claim.sheets;
        // Cells add up, while rows and columns are separate maxima that may come from different
        // sheets: 100 x 5 and 20 x 50 give 1500 cells, 100 rows and 50 columns.
        claim.cells += static_cast<uint64_t>(rows) * columns;
        claim.rows = std::max(claim.rows, rows);
        claim.columns = std::max(claim.columns, columns);
    }
    return true;
}
} // namespace XlsSheetSize
