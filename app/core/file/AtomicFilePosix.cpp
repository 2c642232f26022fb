#include "AtomicFile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <signal.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr size_t kFlushThreshold = 64 * 1024;
constexpr char kTempSuffix[] = ".tmp";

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

// The bytes of a file name kept in a temporary name, so that "." + kept + tag stays within the
// longest name the folder takes; a name is never cut inside a UTF-8 character.
std::string KeptName(const std::string& name, size_t tagLength)
{
    const size_t room = NAME_MAX > tagLength + 1 ? NAME_MAX - tagLength - 1 : 0;
    if (name.size() <= room)
        return name;
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

// ".<name>.<pid>.<random>.tmp": the writer's process number tells a later save whether the file
// is a leftover of a writer that is gone.
std::string NextTempName(const std::filesystem::path& target)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    char tag[48];
    std::snprintf(tag, sizeof tag, ".%ld.%08x%s", static_cast<long>(getpid()),
                  static_cast<unsigned>(random()), kTempSuffix);
    const std::string name = "." + KeptName(target.filename().string(), std::strlen(tag)) + tag;
    return (target.parent_path() / name).string();
}

// The process number in a temporary name made by NextTempName for `target`, or 0.
long TempNameWriter(const std::string& entry, const std::string& target)
{
    const std::string suffix = kTempSuffix;
    if (entry.size() < suffix.size() + 4 || entry[0] != '.' ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    // ".<kept>.<pid>.<8 hex digits>.tmp"
    const size_t hexDot = entry.size() - suffix.size() - 9;
    if (entry.size() < suffix.size() + 10 || entry[hexDot] != '.')
        return 0;
    for (size_t i = hexDot + 1; i < hexDot + 9; ++i)
    {
        if (!std::isxdigit(static_cast<unsigned char>(entry[i])))
            return 0;
    }
    const size_t pidDot = entry.rfind('.', hexDot - 1);
    if (pidDot == std::string::npos || pidDot == 0 || pidDot + 1 >= hexDot)
        return 0;
    long pid = 0;
    for (size_t i = pidDot + 1; i < hexDot; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(entry[i])) || pid > 1000000000L)
            return 0;
        pid = pid * 10 + (entry[i] - '0');
    }
    const std::string tag = entry.substr(pidDot);
    if (entry.substr(1, pidDot - 1) != KeptName(target, tag.size()))
        return 0;
    return pid;
}

// The same for the names earlier versions made: ".<target>.tmp<pid>-<counter>-<random>".
long LegacyTempNameWriter(const std::string& entry, const std::string& target)
{
    const std::string head = "." + target + ".tmp";
    if (entry.compare(0, head.size(), head) != 0)
        return 0;
    long pid = 0;
    int dashes = 0;
    bool digit = false;
    for (size_t i = head.size(); i < entry.size(); ++i)
    {
        const char c = entry[i];
        if (c == '-' && digit && dashes < 2)
        {
            ++dashes;
            digit = false;
        }
        else if (std::isdigit(static_cast<unsigned char>(c)))
        {
            if (dashes == 0)
            {
                if (pid > 1000000000L)
                    return 0;
                pid = pid * 10 + (c - '0');
            }
            digit = true;
        }
        else
        {
            return 0;
        }
    }
    return dashes == 2 && digit ? pid : 0;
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

bool CAtomicFile::s_bUnnamedTemporaries = true;

void CAtomicFile::UseUnnamedTemporaries(bool use)
{
    s_bUnnamedTemporaries = use;
}

int CAtomicFile::RemoveStaleTemporaries(const std::string& target)
{
    std::filesystem::path path(target);
    if (!path.has_parent_path())
        path = std::filesystem::path(".") / path;
    const std::string name = path.filename().string();
    DIR* dir = ::opendir(path.parent_path().c_str());
    if (dir == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
    {
        long pid = TempNameWriter(entry->d_name, name);
        if (pid == 0)
            pid = LegacyTempNameWriter(entry->d_name, name);
        // Only a file of this user whose writer no longer runs: a live save elsewhere keeps its
        // temporary file, and another user's files are none of our business.
        if (pid <= 0 || pid == static_cast<long>(getpid()) ||
            ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
            continue;
        const std::string stale = (path.parent_path() / entry->d_name).string();
        struct stat st
        {
        };
        if (::lstat(stale.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            ::unlink(stale.c_str()) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

void CAtomicFile::KeepOwnerAndMode(const struct stat& target)
{
    // A replaced file is a new inode: its owner, group and permissions are carried over as far
    // as this process may set them, but another hard link to the old file keeps the old contents.
    bool groupKept = ::fchown(m_fd, target.st_uid, target.st_gid) == 0;
    if (!groupKept)
        groupKept = ::fchown(m_fd, static_cast<uid_t>(-1), target.st_gid) == 0;
    mode_t mode = target.st_mode & 0777;
    // Group rights granted to the old group must not go to ours instead.
    if (!groupKept)
        mode &= ~static_cast<mode_t>(S_IRWXG);
    (void)::fchmod(m_fd, mode);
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
        // Non-blocking, so that a pipe nobody reads is refused instead of waiting for ever.
        int fd =
            ::open(m_strTarget.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd < 0)
            return Fail(errno);
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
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
    m_strTempFolder = path.parent_path().string();
    m_strTargetInFolder = path.string();
    // Temporary files of earlier saves that were killed would pile up otherwise (also those of a
    // save killed between naming its complete file and renaming it).
    RemoveStaleTemporaries(m_strTargetInFolder);

    // An unnamed file gets a name only once it is complete, so a crash leaves nothing behind.
    // Linking it in goes through /proc, which a chroot may lack.
    if (s_bUnnamedTemporaries && ::access("/proc/self/fd", X_OK) == 0)
    {
        // 0666 lets the umask decide, as for any new file the user saves.
        int fd = ::open(m_strTempFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            m_fd = fd;
            m_bUnnamed = true;
            if (exists && S_ISREG(target.st_mode))
                KeepOwnerAndMode(target);
            return true;
        }
        // Only a file system without unnamed files falls back to a named temporary file.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return Fail(errno);
    }

    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string temp = NextTempName(path);
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            m_fd = fd;
            m_strTemp = temp;
            if (exists && S_ISREG(target.st_mode))
                KeepOwnerAndMode(target);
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

bool CAtomicFile::LinkUnnamed()
{
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string temp = NextTempName(m_strTargetInFolder);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)
        {
            m_strTemp = temp;
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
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
    // The complete file gets its temporary name only now (rename cannot take an unnamed file).
    if (ok && m_bUnnamed)
        ok = LinkUnnamed();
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
    int dirFd = ::open(m_strTempFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
