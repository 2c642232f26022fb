#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr size_t kFlushThreshold = 64 * 1024;

std::string ErrorText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// The file a symbolic link finally names, also when that file does not exist yet (a new file is
// created where the link points, as writing through the link would).
std::string LinkDestination(const std::string& link)
{
    std::filesystem::path path(link);
    std::error_code ec;
    for (int hop = 0; hop < 40 && std::filesystem::is_symlink(path, ec); ++hop)
    {
        std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path.string();
}

std::string NextTempName(const std::filesystem::path& target)
{
    static std::atomic<unsigned> counter{0};
    static thread_local std::mt19937 random{std::random_device{}()};
    std::string name = "." + target.filename().string() + ".tmp" + std::to_string(getpid()) + "-" +
                       std::to_string(counter++) + "-" + std::to_string(random() % 1000000);
    return (target.parent_path() / name).string();
}
} // namespace

CAtomicFile::CAtomicFile(std::string target) : m_strTarget(std::move(target)) {}

CAtomicFile::~CAtomicFile()
{
    if (!m_bCommitted)
        Discard();
}

bool CAtomicFile::Fail(int error)
{
    if (m_strError.empty())
        m_strError = ErrorText(error);
    return false;
}

bool CAtomicFile::Open()
{
    if (m_strTarget.empty())
        return Fail(ENOENT);
    struct stat target
    {
    };
    const bool exists = ::stat(m_strTarget.c_str(), &target) == 0; // through any links
    // A device, pipe or socket has no contents to keep, and renaming over it would put a plain
    // file in its place: such a target is written directly.
    if (exists && !S_ISREG(target.st_mode) && !S_ISDIR(target.st_mode))
    {
        int fd = ::open(m_strTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return Fail(errno);
        m_fd = fd;
        m_bDirect = true;
        return true;
    }
    // Replacing a symbolic link would cut it; write where it points instead.
    std::error_code ec;
    if (std::filesystem::is_symlink(m_strTarget, ec))
        m_strTarget = LinkDestination(m_strTarget);
    // Renaming over a file would replace it even when it is write-protected; respect that.
    if (exists && ::access(m_strTarget.c_str(), W_OK) != 0)
        return Fail(errno);
    std::filesystem::path path(m_strTarget);
    if (!path.has_parent_path())
        path = std::filesystem::path(".") / path;

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string temp = NextTempName(path);
        // 0666 lets the umask decide, as for any new file the user saves.
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            m_fd = fd;
            m_strTemp = temp;
            if (exists && S_ISREG(target.st_mode))
                (void)::fchmod(fd, target.st_mode & 07777);
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

bool CAtomicFile::Flush()
{
    size_t done = 0;
    while (done < m_buffer.size())
    {
        ssize_t n = ::write(m_fd, m_buffer.data() + done, m_buffer.size() - done);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            m_buffer.clear();
            return Fail(errno);
        }
        done += static_cast<size_t>(n);
    }
    m_buffer.clear();
    return true;
}

bool CAtomicFile::Write(const void* data, size_t size)
{
    if (Failed())
        return false;
    if (m_fd < 0)
        return Fail(EBADF);
    m_buffer.append(static_cast<const char*>(data), size);
    if (m_buffer.size() >= kFlushThreshold)
        return Flush();
    return true;
}

bool CAtomicFile::Commit()
{
    if (Failed() || m_fd < 0)
    {
        if (!Failed())
            Fail(EBADF);
        Discard();
        return false;
    }
    bool ok = Flush();
    // A pipe or terminal cannot be synced; its bytes are gone to the reader once written.
    if (ok && ::fsync(m_fd) != 0 && !(m_bDirect && (errno == EINVAL || errno == EROFS)))
        ok = Fail(errno);
    int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && ok)
        ok = Fail(errno);
    if (m_bDirect)
    {
        m_bCommitted = ok;
        return ok;
    }
    if (ok && ::rename(m_strTemp.c_str(), m_strTarget.c_str()) != 0)
        ok = Fail(errno);
    if (!ok)
    {
        Discard();
        return false;
    }
    m_strTemp.clear();
    m_bCommitted = true;
    // Make the new name itself durable; a failure here no longer endangers either file.
    std::filesystem::path folder = std::filesystem::path(m_strTarget).parent_path();
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void CAtomicFile::Discard()
{
    if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.empty())
    {
        ::unlink(m_strTemp.c_str());
        m_strTemp.clear();
    }
    m_buffer.clear();
}
