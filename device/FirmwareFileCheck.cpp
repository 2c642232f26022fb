/*
 * Reads an S-record text file line by line and accepts it only when its data records form one
 * rising image that begins at START_ADDRESS and fits in MAX_IMAGE. Check stops at the first line
 * that breaks a rule and puts the reason in `error`. What carries over between data records is
 * whether data has been seen and the address just after the last data.
 */
#include "FirmwareFileCheck.h"

#include "DeviceTexts.h"
#include "TextUtil.h"

#include <fstream>
#include <vector>

namespace FirmwareFileCheck
{
namespace
{
int Hex(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

bool Check(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        error = DeviceText::FirmwareCheckOpen;
        return false;
    }
    bool anyData = false;
    std::uint32_t next = 0;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
    {
        // The file is opened in binary mode, so a CRLF line keeps its '\r', which would make the
        // digit count odd in the test below.
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || (line[0] != 'S' && line[0] != 's'))
            continue;
        if (line.size() < 4 || line[1] < '0' || line[1] > '9' || (line.size() - 2) % 2 != 0)
        {
            error = StrFormat(DeviceText::FirmwareCheckBadRecord, number);
            return false;
        }
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 2; i + 1 < line.size(); i += 2)
        {
            const int high = Hex(line[i]);
            const int low = Hex(line[i + 1]);
            if (high < 0 || low < 0)
            {
                error = StrFormat(DeviceText::FirmwareCheckBadRecord, number);
                return false;
            }
            bytes.push_back(static_cast<std::uint8_t>(high << 4 | low));
        }
        // The uploader reads a record by its address and hex digits alone; the count and checksum
        // bytes are not looked at there, so they are not held against the file here either.
        const int type = line[1] - '0';
        if (type < 1 || type > 3)
            continue; // header, count and start records carry no image bytes
        // An S1 record has 2 address bytes, S2 has 3 and S3 has 4.
        const std::size_t addressBytes = static_cast<std::size_t>(type) + 1;
        if (bytes.size() < 1 + addressBytes + 1)
        {
            error = StrFormat(DeviceText::FirmwareCheckBadRecord, number);
            return false;
        }
        std::uint32_t address = 0;
        for (std::size_t i = 0; i < addressBytes; ++i)
            address = address << 8 | bytes[1 + i];
        // The count byte tells where the data end, as the uploader reads them.
        if (bytes[0] < addressBytes + 1 || bytes[0] + 1u > bytes.size())
        {
            error = StrFormat(DeviceText::FirmwareCheckBadRecord, number);
            return false;
        }
        // The count byte covers address, data and checksum: an S2 record with count 20 holds 20 -
        // 3 - 1 = 16 data bytes.
        const std::uint32_t length = static_cast<std::uint32_t>(bytes[0] - addressBytes - 1);
        if (!anyData && address != START_ADDRESS)
        {
            error = StrFormat(DeviceText::FirmwareCheckStart, address, START_ADDRESS);
            return false;
        }
        // A gap between records passes, an overlap does not: after 16 bytes at 0x20000 the next
        // address may be 0x20010 or higher.
        if (anyData && address < next)
        {
            error = StrFormat(DeviceText::FirmwareCheckBackwards, number, address, next);
            return false;
        }
        anyData = true;
        next = address + length;
        // A gap counts towards the size too. Should address + length wrap past 32 bits, the
        // unsigned difference is still huge and the file is refused.
        if (next - START_ADDRESS > MAX_IMAGE)
        {
            error = StrFormat(DeviceText::FirmwareCheckTooLarge, MAX_IMAGE);
            return false;
        }
    }
    if (!anyData)
    {
        error = DeviceText::FirmwareCheckNoData;
        return false;
    }
    return true;
}
} // namespace FirmwareFileCheck
