/*
 * Keeps the simulated device's memory in a text file with one key and its value on a line, and
 * builds the default attribute image. LoadMemory checks the tag line, parses into a local record
 * and hands it over only when every line was understood. SaveMemory writes the same keys to a
 * temporary file, which then takes the real name.
 */
#include "DeviceMemory.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace draxosim
{
namespace
{

// SaveMemory writes this as the first line and LoadMemory wants it there exactly, so changing it
// makes existing state files unreadable.
constexpr const char* kStateTag = "draxo-sim state 1";

// Writes the high byte first: 500 in 2 bytes becomes 01 F4. The caller must keep offset + size
// inside the image, as nothing here checks it.
void PutBE(Bytes& image, std::size_t offset, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        image[offset + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

// Wants pairs of hex digits with whitespace between them: "0A FF" gives 10 and 255, "0AFF" is
// refused. Empty text succeeds with no bytes, so callers check the size themselves.
bool FromHex(const std::string& text, Bytes& out)
{
    out.clear();
    std::istringstream in(text);
    std::string two;
    while (in >> two)
    {
        // Both characters are tested first because stoul alone would accept texts such as "+5" or
        // "5g".
        if (two.size() != 2 || !std::isxdigit(static_cast<unsigned char>(two[0])) ||
            !std::isxdigit(static_cast<unsigned char>(two[1])))
            return false;
        out.push_back(static_cast<std::uint8_t>(std::stoul(two, nullptr, 16)));
    }
    return true;
}

} // namespace

Bytes DefaultSysAttrImage()
{
    Bytes image(kSysAttrSize, 0);
    // The image starts with its own length, 108, as 00 00 00 6C. Bytes not set here stay 0, the
    // program count among them.
    PutBE(image, 0, kSysAttrSize, 4);
    image[57] = 1;                // counterclockwise
    PutBE(image, 90, 4191901, 4); // fixed value 00 3F F6 9D
    PutBE(image, 98, 3, 2);       // minimum RPM
    PutBE(image, 100, 500, 2);    // reserved, as the program writes it
    image[102] = 4;
    image[103] = 11;
    PutBE(image, 104, 360, 4); // scale factor
    return image;
}

bool LoadMemory(const std::string& path, SDeviceMemory& memory, bool& fileMissing,
                std::string& error)
{
    fileMissing = false;
    std::ifstream in(path);
    if (!in)
    {
        // Only ENOENT sets the flag; a file that exists but cannot be opened is reported as an
        // ordinary error.
        fileMissing = errno == ENOENT;
        error = std::strerror(errno);
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kStateTag)
    {
        error =
            "not a draxo-sim state file (first line must be \"" + std::string(kStateTag) + "\")";
        return false;
    }
    // A failure further on leaves the caller's memory as it was, and keys absent from the file
    // keep the defaults of SDeviceMemory.
    SDeviceMemory loaded;
    int number = 1;
    while (std::getline(in, line))
    {
        ++number;
        if (line.empty() || line[0] == '#')
            continue;
        // Without a space the whole line becomes the key and rest is empty, which stoul and stol
        // answer with an exception, caught below as a bad line.
        auto space = line.find(' ');
        std::string key = line.substr(0, space);
        std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        try
        {
            if (key == "running-from")
                loaded.byRunningFrom = static_cast<std::uint8_t>(std::stoul(rest) != 0);
            else if (key == "exec-revision")
            {
                // Expects one character, a space and a number up to 255, as in "A 1". The length
                // test comes first so that rest[1] and substr(2) are within the text.
                ok = rest.size() >= 3 && rest[1] == ' ';
                if (ok)
                {
                    loaded.byExecLetter = static_cast<std::uint8_t>(rest[0]);
                    unsigned long n = std::stoul(rest.substr(2));
                    ok = n <= 255;
                    loaded.byExecNumber = static_cast<std::uint8_t>(n);
                }
            }
            else if (key == "zero-offset")
                loaded.nZeroOffset = static_cast<std::int32_t>(std::stol(rest));
            else if (key == "sysattr")
                ok = FromHex(rest, loaded.sysAttr) && loaded.sysAttr.size() == kSysAttrSize;
            else if (key == "program")
            {
                // Each program line adds an image in file order, while a repeated line of another
                // key replaces the earlier value.
                Bytes image;
                // At least the smallest program image, and no more than one frame may not carry.
                ok = FromHex(rest, image) && image.size() >= 18 && image.size() <= 0xFFFFFF;
                loaded.programs.push_back(std::move(image));
            }
            else
                ok = false;
        }
        catch (const std::exception&)
        {
            ok = false;
        }
        if (!ok)
        {
            error = "line " + std::to_string(number) + " is not understood: " + line.substr(0, 60);
            return false;
        }
    }
    memory = std::move(loaded);
    return true;
}

bool SaveMemory(const std::string& path, const SDeviceMemory& memory, std::string& error)
{
    const std::string temp = path + ".tmp";
    {
        // The enclosing block closes the stream before the file is renamed.
        std::ofstream out(temp, std::ios::trunc);
        if (!out)
        {
            error = std::strerror(errno);
            return false;
        }
        out << kStateTag << "\n";
        out << "running-from " << int(memory.byRunningFrom) << "\n";
        // The casts make the letter print as a character and the revision as digits; a bare
        // uint8_t would print as a character.
        out << "exec-revision " << char(memory.byExecLetter) << ' ' << int(memory.byExecNumber)
            << "\n";
        out << "zero-offset " << memory.nZeroOffset << "\n";
        // An empty image has to be left out: LoadMemory refuses a sysattr line that does not hold
        // 108 bytes, and takes a missing line as empty.
        if (!memory.sysAttr.empty())
            out << "sysattr " << Hex(memory.sysAttr) << "\n";
        for (const auto& program : memory.programs)
            out << "program " << Hex(program) << "\n";
        // Pushes buffered text out now, so that a write error shows in the stream's state before
        // the rename replaces the old file.
        out.flush();
        if (!out)
        {
            error = std::strerror(errno);
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        error = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace draxosim
