/*
 * Keeps a device's raw images in a text file beside a project file and reads them back only while
 * the two still belong together. Write puts a format line first, then a hash of the project file's
 * bytes, the system attributes and one line per program. Read goes through the same order and
 * gives up at the first line that does not fit, so the two functions must be changed together.
 */
#include "DeviceImagesFile.h"

#include "Program.h"
#include "SystemAttributes.h"
#include "file/AtomicFile.h"
#include "file/InputFile.h"
#include "file/ProjectFile.h"

#include <cstdio>
#include <sstream>

namespace DeviceImagesFile
{
namespace
{
// Read compares the whole line, so changing this text makes existing images files unreadable.
constexpr const char* MAGIC = "zorve-device-images 1";
// Large enough for a project's worth of images written as text.
constexpr std::size_t MAX_IMAGES_FILE = 1024 * 1024;

std::uint64_t Fnv1a(const std::uint8_t* data, std::size_t size)
{
    // The starting value and the multiplier are part of the file format: with either changed,
    // hashes already stored would no longer match. The arithmetic is unsigned and wraps by
    // definition.
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < size; ++i)
    {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string HashText(std::uint64_t hash)
{
    // Sixteen digits and the terminator need 17 characters. The zero padding and upper case matter
    // because Read compares this as text.
    char text[20] = {};
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(hash));
    return text;
}

std::string HexLine(const char* tag, const std::vector<std::uint8_t>& bytes)
{
    std::string line = tag;
    // A space, two digits and the terminator fill the buffer exactly; byte 10 is written as 0A.
    char pair[4] = {};
    for (const std::uint8_t byte : bytes)
    {
        std::snprintf(pair, sizeof pair, " %02X", byte);
        line += pair;
    }
    return line + "\n";
}

bool ParseHex(std::istringstream& words, std::vector<std::uint8_t>& bytes)
{
    // Reads what is left of the line after its tag. A line with no bytes succeeds and gives an
    // empty list, which the caller has to judge.
    for (std::string word; words >> word;)
    {
        if (word.size() != 2)
            return false;
        char* end = nullptr;
        const unsigned long value = std::strtoul(word.c_str(), &end, 16);
        // Conversion stops at the first character that is no hex digit, so 0G ends after one
        // character and is refused.
        if (end != word.c_str() + 2)
            return false;
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}
} // namespace

std::string PathFor(const std::string& projectPath)
{
    return projectPath + ".images";
}

bool Write(const std::string& projectPath, const ByteString& projectBytes,
           const SDeviceImages& images, std::string& error)
{
    std::string text = std::string(MAGIC) + "\n";
    text += "file " + HashText(Fnv1a(projectBytes.data(), projectBytes.size())) + "\n";
    text += HexLine("sysattr", images.sysAttr);
    for (const std::vector<std::uint8_t>& program : images.programs)
        text += HexLine("program", program);
    CAtomicFile file(PathFor(projectPath));
    if (!file.Open() || !file.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()) ||
        !file.Commit())
    {
        error = PathFor(projectPath) + ": " + file.Error();
        return false;
    }
    return true;
}

bool Read(const std::string& projectPath, SDeviceImages& images)
{
    // Emptied first, but a later failure can leave part of the images here, so they count only
    // when the result is true.
    images = SDeviceImages();
    CInputFile project;
    std::string projectBytes;
    if (!project.Open(projectPath, CProjectFile::MaxFileSize) || !project.ReadAll(projectBytes))
        return false;
    CInputFile in;
    std::string text;
    if (!in.Open(PathFor(projectPath), MAX_IMAGES_FILE) || !in.ReadAll(text))
        return false;
    std::istringstream lines(text);
    std::string line;
    // A project file edited since the backup gives another hash, and its images are then refused
    // as no longer belonging to it.
    if (!std::getline(lines, line) || line != MAGIC || !std::getline(lines, line) ||
        line != "file " + HashText(Fnv1a(reinterpret_cast<const std::uint8_t*>(
                                               projectBytes.data()),
                                           projectBytes.size())))
        return false;
    bool sawSysAttr = false;
    while (std::getline(lines, line))
    {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        std::vector<std::uint8_t> bytes;
        if (!ParseHex(words, bytes))
            return false;
        // The attributes must come once and before the programs; a second sysattr line or an
        // unknown tag ends in the refusal below.
        if (tag == "sysattr" && !sawSysAttr)
        {
            images.sysAttr = std::move(bytes);
            sawSysAttr = true;
        }
        else if (tag == "program" && sawSysAttr)
        {
            // One damaged program rejects the whole set, as a restore with a gap would not be what
            // the device held.
            if (!IsProgramImageIntact(bytes.data(), bytes.size()))
                return false;
            images.programs.push_back(std::move(bytes));
        }
        else
            return false;
    }
    // Decoding serves as a check here and its result is dropped; the caller gets the raw image.
    CSystemAttributes attr;
    return sawSysAttr && images.sysAttr.size() == SYSATTR_IMAGE_SIZE &&
           attr.DecodeImage(images.sysAttr.data(), images.sysAttr.size());
}
} // namespace DeviceImagesFile
