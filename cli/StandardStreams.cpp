/*
 * Lets "-" pass through code that opens files by name. An ordinary path is only remembered; for
 * "-" each class makes a temporary file, hands out its name through Path and removes it in the
 * destructor. Input is copied in by Open, whereas output is copied out by Finish, which must be
 * called after the file has been written and while the object still lives.
 */
#include "StandardStreams.h"

#include "CliTexts.h"
#include "Console.h"
#include "file/InputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

namespace
{
// A private file (mode 0600) in the temporary folder; its name in `path`, its descriptor returned.
int MakeTemporary(std::string& path, std::string& error)
{
    // An empty TMPDIR is treated like a missing one; otherwise the file would land in the root
    // folder.
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zorve-cli-XXXXXX";
    // mkstemp writes the chosen name over the X's in place, so `path` holds the real name
    // afterwards.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
    {
        error = CliTexts::NoTemporaryFile + std::string(std::strerror(errno));
        // An empty name tells the destructor that there is no file to remove.
        path.clear();
    }
    return fd;
}

// A write may take fewer bytes than offered: if 65536 of 100000 are taken, the next round offers
// the remaining 34464. A call interrupted by a signal is simply repeated.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0)
    {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    if (from.empty())
        return text;
    // The search goes on behind the inserted text, so a `to` that contains `from` cannot loop for
    // ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Messages name a file by its path or by its name alone.
std::string Replace(const std::string& text, const std::string& temp, const std::string& to)
{
    if (temp.empty())
        return text;
    // The full path is replaced first; starting with the bare name would leave the folder standing
    // in front of the replacement.
    return ReplaceAll(ReplaceAll(text, temp, to),
                      std::filesystem::path(temp).filename().string(), to);
}

void Remove(const std::string& path)
{
    if (!path.empty())
        ::unlink(path.c_str());
}
} // namespace

CStagedInput::~CStagedInput()
{
    Remove(m_strTemp);
}

bool CStagedInput::Open(const std::string& path, uint64_t limit, std::string& error)
{
    m_strPath = path;
    if (!StandardStreams::IsDash(path))
        return true;
    CInputFile in;
    std::string bytes;
    if (!in.Open(path, limit, true) || !in.ReadAll(bytes))
    {
        error = CliTexts::CannotReadStdin + in.Error();
        return false;
    }
    const int fd = MakeTemporary(m_strTemp, error);
    if (fd < 0)
        return false;
    const bool written = WriteAll(fd, bytes.data(), bytes.size());
    // Kept before close, which may change errno, so that the message tells why the write failed.
    const int saved = errno;
    ::close(fd);
    if (!written)
    {
        error = CliTexts::NoTemporaryFile + std::string(std::strerror(saved));
        return false;
    }
    m_strPath = m_strTemp;
    return true;
}

std::string CStagedInput::Shown(const std::string& text) const
{
    return Replace(text, m_strTemp, CliTexts::StandardInput);
}

CStagedOutput::~CStagedOutput()
{
    Remove(m_strTemp);
}

bool CStagedOutput::Open(const std::string& path, std::string& error)
{
    m_strPath = path;
    if (!StandardStreams::IsDash(path))
        return true;
    // Only the name is needed here, so the descriptor is closed at once and the writer opens the
    // file by its path.
    const int fd = MakeTemporary(m_strTemp, error);
    if (fd < 0)
        return false;
    ::close(fd);
    m_strPath = m_strTemp;
    return true;
}

bool CStagedOutput::Finish(std::string& error)
{
    // For an ordinary path there is nothing to copy, so callers can call Finish in either case.
    if (m_strTemp.empty())
        return true;
    // Opened again by name, because a writer that replaces its target leaves a new file under the
    // same name.
    std::FILE* in = std::fopen(m_strTemp.c_str(), "rb");
    if (in == nullptr)
    {
        error = CliTexts::CannotWrite + std::string("stdout: ") + std::strerror(errno);
        return false;
    }
    Console::SetBinary(stdout);
    char buffer[65536];
    bool ok = true;
    for (size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    {
        if (!WriteAll(STDOUT_FILENO, buffer, got))
        {
            ok = false;
            break;
        }
    }
    const int saved = errno;
    // fread returns 0 at the end of the file and on an error alike; ferror tells the two apart.
    ok = ok && std::ferror(in) == 0;
    std::fclose(in);
    if (!ok)
        error = CliTexts::CannotWrite + std::string("stdout: ") + std::strerror(saved);
    return ok;
}

std::string CStagedOutput::Shown(const std::string& text) const
{
    return Replace(text, m_strTemp, CliTexts::StandardOutput);
}
