#pragma once
// .xls workbooks made byte by byte: a compound file with one "Workbook" stream of BIFF8 records
// (globals with one worksheet, the worksheet with its dimension and cells). Lets a test, a
// benchmark or a fuzz seed make exactly the sheet that shows a fault, including dimensions and
// cells no spreadsheet program would write.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace xlstest
{
struct Cell
{
    uint16_t row = 0;    // from 0
    uint16_t column = 0; // from 0
    enum EKind
    {
        Number,
        Shared, // index into the shared texts
        Text,
    } kind = Number;
    double number = 0;
    uint32_t shared = 0;
    std::string text;
};

struct Sheet
{
    // The dimension record as the file claims it: first row, last row + 1, first column, last
    // column + 1. Writers fill it from the cells; a test can claim anything.
    uint32_t firstRow = 0;
    uint32_t rowsEnd = 0;
    uint16_t firstColumn = 0;
    uint16_t columnsEnd = 0;
    std::vector<Cell> cells;
    std::vector<std::string> shared;
    // Leave the dimension record out, or give it twice.
    bool noDimension = false;
    bool twoDimensions = false;
};

inline void Put16(std::string& out, uint32_t value)
{
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

inline void Record(std::string& out, uint16_t type, const std::string& data)
{
    Put16(out, type);
    Put16(out, static_cast<uint32_t>(data.size()));
    out += data;
}

inline std::string Bof(uint16_t kind)
{
    std::string data;
    Put16(data, 0x0600);
    Put16(data, kind);
    Put16(data, 0x0DBB);
    Put16(data, 0x07CC);
    Put32(data, 0);
    Put32(data, 0x06);
    return data;
}

// Dimension from the cells, as a writer would set it.
inline void FitDimension(Sheet& sheet)
{
    sheet.firstRow = sheet.firstColumn = 0;
    sheet.rowsEnd = sheet.columnsEnd = 0;
    for (const Cell& cell : sheet.cells)
    {
        if (cell.row + 1u > sheet.rowsEnd)
            sheet.rowsEnd = cell.row + 1u;
        if (cell.column + 1u > sheet.columnsEnd)
            sheet.columnsEnd = static_cast<uint16_t>(cell.column + 1u);
    }
}

// The BIFF8 stream: globals (with the shared texts), then the worksheet.
inline std::string WorkbookStream(const Sheet& sheet)
{
    std::string globals;
    Record(globals, 0x0809, Bof(0x0005));
    {
        std::string codepage;
        Put16(codepage, 0x04B0);
        Record(globals, 0x0042, codepage);
    }
    // Sixteen cell formats, all "General": the cells refer to format 15, as writers do.
    for (int i = 0; i < 16; ++i)
    {
        std::string xf;
        Put16(xf, 0);                          // font
        Put16(xf, 0);                          // number format: General
        Put16(xf, i < 15 ? 0xFFF5 : 0x0001);   // style or cell format
        xf += std::string(14, '\0');
        Record(globals, 0x00E0, xf);
    }
    if (!sheet.shared.empty())
    {
        std::string sst;
        Put32(sst, static_cast<uint32_t>(sheet.shared.size()));
        Put32(sst, static_cast<uint32_t>(sheet.shared.size()));
        for (const std::string& text : sheet.shared)
        {
            Put16(sst, static_cast<uint32_t>(text.size()));
            sst += '\0';
            sst += text;
        }
        Record(globals, 0x00FC, sst);
    }
    const std::string name = "Project";
    std::string boundSheet;
    Put32(boundSheet, 0); // the worksheet's offset, set below
    boundSheet += '\0';   // visible
    boundSheet += '\0';   // worksheet
    boundSheet += static_cast<char>(name.size());
    boundSheet += '\0';
    boundSheet += name;
    const size_t boundAt = globals.size() + 4;
    Record(globals, 0x0085, boundSheet);
    Record(globals, 0x000A, "");

    const uint32_t sheetAt = static_cast<uint32_t>(globals.size());
    for (int i = 0; i < 4; ++i)
        globals[boundAt + static_cast<size_t>(i)] = static_cast<char>((sheetAt >> (8 * i)) & 0xFF);

    std::string out = globals;
    Record(out, 0x0809, Bof(0x0010));
    if (!sheet.noDimension)
    {
        std::string dimension;
        Put32(dimension, sheet.firstRow);
        Put32(dimension, sheet.rowsEnd);
        Put16(dimension, sheet.firstColumn);
        Put16(dimension, sheet.columnsEnd);
        Put16(dimension, 0);
        Record(out, 0x0200, dimension);
        if (sheet.twoDimensions)
            Record(out, 0x0200, dimension);
    }
    for (const Cell& cell : sheet.cells)
    {
        std::string data;
        Put16(data, cell.row);
        Put16(data, cell.column);
        Put16(data, 15);
        if (cell.kind == Cell::Number)
        {
            char bytes[8];
            std::memcpy(bytes, &cell.number, sizeof bytes);
            data.append(bytes, sizeof bytes);
            Record(out, 0x0203, data);
        }
        else if (cell.kind == Cell::Shared)
        {
            Put32(data, cell.shared);
            Record(out, 0x00FD, data);
        }
        else
        {
            Put16(data, static_cast<uint32_t>(cell.text.size()));
            data += '\0';
            data += cell.text;
            Record(out, 0x0204, data);
        }
    }
    Record(out, 0x000A, "");
    return out;
}

// A compound file (512-byte sectors) holding `stream` as "Workbook". A stream under 4096 bytes
// lives in 64-byte pieces of the mini stream, as writers store it; `pad` fills it up to 4096
// bytes so that it lives in ordinary sectors instead.
inline std::string CompoundFile(std::string stream, bool pad = true,
                                const std::string& streamName = "Workbook")
{
    constexpr uint32_t kSector = 512;
    constexpr uint32_t kEnd = 0xFFFFFFFE;
    constexpr uint32_t kFree = 0xFFFFFFFF;
    constexpr uint32_t kFatSector = 0xFFFFFFFD;
    if (pad && stream.size() < 4096)
        stream.resize(4096, '\0');
    const bool mini = stream.size() < 4096;
    const uint32_t streamSize = static_cast<uint32_t>(stream.size());
    // In the mini case the sectors after the directory are the mini FAT, then the container of
    // the mini stream (the root entry's data).
    const uint32_t miniPieces = mini ? (streamSize + 63) / 64 : 0;
    const uint32_t dataSectors = static_cast<uint32_t>((stream.size() + kSector - 1) / kSector);
    const uint32_t chained = (mini ? 1 : 0) + dataSectors;
    uint32_t fatSectors = 1;
    while (fatSectors * (kSector / 4) < fatSectors + 1 + chained)
        ++fatSectors;
    const uint32_t directory = fatSectors;
    const uint32_t miniFat = directory + 1;
    const uint32_t first = mini ? miniFat + 1 : directory + 1;

    std::string header;
    header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += std::string(16, '\0');
    Put16(header, 0x003E);
    Put16(header, 0x0003);
    Put16(header, 0xFFFE);
    Put16(header, 9);
    Put16(header, 6);
    header += std::string(6, '\0');
    Put32(header, 0);
    Put32(header, fatSectors);
    Put32(header, directory);
    Put32(header, 0);
    Put32(header, 4096);
    Put32(header, mini ? miniFat : kEnd);
    Put32(header, mini ? 1 : 0);
    Put32(header, kEnd);
    Put32(header, 0);
    for (uint32_t i = 0; i < 109; ++i)
        Put32(header, i < fatSectors ? i : kFree);

    std::string fat;
    for (uint32_t i = 0; i < fatSectors; ++i)
        Put32(fat, kFatSector);
    Put32(fat, kEnd); // directory
    if (mini)
        Put32(fat, kEnd); // mini FAT
    for (uint32_t i = 0; i < dataSectors; ++i)
        Put32(fat, i + 1 == dataSectors ? kEnd : first + i + 1);
    while (fat.size() < fatSectors * kSector)
        Put32(fat, kFree);

    auto entry = [](const std::string& name, uint8_t type, uint32_t child, uint32_t start,
                    uint32_t size)
    {
        std::string e;
        for (char ch : name)
            Put16(e, static_cast<unsigned char>(ch));
        e.resize(64, '\0');
        Put16(e, name.empty() ? 0 : static_cast<uint32_t>(name.size() + 1) * 2);
        e += static_cast<char>(type);
        e += static_cast<char>(1);
        Put32(e, kFree);
        Put32(e, kFree);
        Put32(e, child);
        e += std::string(16 + 4 + 8 + 8, '\0');
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        return e;
    };
    std::string dir = mini ? entry("Root Entry", 5, 1, first, miniPieces * 64)
                           : entry("Root Entry", 5, 1, kEnd, 0);
    dir += entry(streamName, 2, kFree, mini ? 0 : first, streamSize);
    dir += entry("", 0, kFree, 0, 0);
    dir += entry("", 0, kFree, 0, 0);

    std::string miniFatSector;
    if (mini)
    {
        for (uint32_t i = 0; i < miniPieces; ++i)
            Put32(miniFatSector, i + 1 == miniPieces ? kEnd : i + 1);
        while (miniFatSector.size() < kSector)
            Put32(miniFatSector, kFree);
    }
    stream.resize(static_cast<size_t>(dataSectors) * kSector, '\0');
    return header + fat + dir + miniFatSector + stream;
}

inline std::string XlsBytes(const Sheet& sheet, bool pad = true)
{
    return CompoundFile(WorkbookStream(sheet), pad);
}

inline bool WriteXls(const std::string& path, const Sheet& sheet, bool pad = true)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = XlsBytes(sheet, pad);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
} // namespace xlstest
