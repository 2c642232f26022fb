#include "AtrFile.h"

#include "Brelix_DRAXO.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(_WIN32)
#include <io.h>
// Windows opens no pipes by file name here, so nothing can block; the bytes are read as they are
// (binary), and children do not inherit the file.
#define O_NONBLOCK 0
#define O_CLOEXEC (_O_NOINHERIT | _O_BINARY)
#endif

namespace
{
// Opens for reading without blocking on a pipe and refuses anything but a regular file.
int OpenRegular(const std::string& strPath)
{
    if (strPath.empty())
        return -1;
    const int fd = open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

namespace AtrFile
{
std::array<std::uint8_t, kSize> DefaultBytes()
{
    std::array<std::uint8_t, kSize> bytes{};
    bytes[0] = Plc_Mfg_Code;
    bytes[1] = Plc_Model_Code;
    bytes[2] = Plc_Protocol_code;
    return bytes;
}

bool Write(const std::string& strPath)
{
    if (strPath.empty())
        return false;
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (pFile == nullptr)
        return false;
    const auto bytes = DefaultBytes();
    const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), pFile) == bytes.size();
    const bool bClosed = std::fclose(pFile) == 0;
    return bWritten && bClosed;
}

bool Exists(const std::string& strPath)
{
    const int fd = OpenRegular(strPath);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool Matches(const std::string& strPath)
{
    const int fd = OpenRegular(strPath);
    if (fd < 0)
        return false;
    std::uint8_t header[3] = {};
    std::size_t nRead = 0;
    while (nRead < sizeof header)
    {
        const ssize_t n = read(fd, header + nRead, sizeof header - nRead);
        if (n <= 0)
            break;
        nRead += static_cast<std::size_t>(n);
    }
    close(fd);
    // Only maker and model decide; a file too short to hold both is not ours.
    return nRead >= 2 && header[0] == Plc_Mfg_Code && header[1] == Plc_Model_Code;
}
} // namespace AtrFile
