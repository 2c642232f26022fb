/*
 * Writes a file so that the old content stays in place until the new content is complete. Open
 * creates a hidden temporary beside the target, Write gathers bytes in m_buffer, Flush passes them
 * to m_fd, and Commit syncs, closes and moves the temporary over the target. The calls must come
 * in that order; without a successful Commit, the destructor deletes the temporary. The first
 * error stays in m_strError, and after it Write refuses and Commit discards. Open also clears
 * temporaries left by writers that ended without cleaning up.
 */
#include "AtomicFile.h"

#include "WideName.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <windows.h>

namespace
{
constexpr size_t kFlushThreshold = 64 * 1024;
constexpr char kTempSuffix[] = ".tmp";

std::string ErrorText(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

// ".<name>.<pid>.<random>.tmp", as on other systems: the writer's process number tells a later
// save whether the file is a leftover of a writer that is gone.
std::string NextTempName(const std::filesystem::path& target)
{
    static thread_local std::mt19937 random{std::random_device{}()};
    char tag[48];
    // At most 24 characters go into the tag: a dot, ten digits, a dot, eight hex digits and the
    // suffix. The zero padding matters, because TempNameWriter accepts exactly eight hex digits.
    std::snprintf(tag, sizeof tag, ".%lu.%08x%s", static_cast<unsigned long>(::GetCurrentProcessId()),
                  static_cast<unsigned>(random()), kTempSuffix);
    return Utf8FromPath(target.parent_path() / PathFromUtf8("." + Utf8FromPath(target.filename()) + tag));
}

// The process number in a temporary name made by NextTempName for `target`, or 0.
unsigned long TempNameWriter(const std::string& entry, const std::string& target)
{
    const std::string head = "." + target + ".";
    const std::string suffix = kTempSuffix;
    // The 10 is the shortest possible middle: one digit, a dot and eight hex digits.
    if (entry.size() < head.size() + 10 + suffix.size() || entry.compare(0, head.size(), head) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    const std::string middle = entry.substr(head.size(), entry.size() - head.size() - suffix.size());
    const size_t dot = middle.find('.');
    // For target "a.prj", ".a.prj.4120.0a1b2c3d.tmp" leaves "4120.0a1b2c3d": the dot is at 4 and
    // 13 - 4 - 1 = 8, so it goes on. For target "a" the same entry leaves "prj.4120.0a1b2c3d",
    // with 13 characters after the first dot, so another file's temporary is not claimed.
    if (dot == std::string::npos || dot == 0 || middle.size() - dot - 1 != 8)
        return 0;
    unsigned long pid = 0;
    for (size_t i = 0; i < dot; ++i)
    {
        if (!std::isdigit(static_cast<unsigned char>(middle[i])) || pid > 1000000000UL)
            return 0;
        pid = pid * 10 + static_cast<unsigned long>(middle[i] - '0');
    }
    for (size_t i = dot + 1; i < middle.size(); ++i)
    {
        if (!std::isxdigit(static_cast<unsigned char>(middle[i])))
            return 0;
    }
    return pid;
}

// A process handle becomes signalled when the process ends, so a wait of zero that times out means
// it still runs. Opening the handle proves too little, since an ended process can be opened while
// others hold handles to it. A reused number counts as running, which only leaves the leftover in
// place.
bool ProcessRuns(unsigned long pid)
{
    HANDLE h = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (h == nullptr)
        return ::GetLastError() == ERROR_ACCESS_DENIED; // someone else's: leave it
    const bool running = ::WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    ::CloseHandle(h);
    return running;
}

// Lets a failed move go through Fail, which words errno values; codes not listed become a general
// I/O error.
int ErrnoFromWin32(DWORD error)
{
    switch (error)
    {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    default:
        return EIO;
    }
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
    // Only the first error is kept, so a failure that follows from it cannot hide the cause.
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
    std::filesystem::path path = PathFromUtf8(target);
    // A bare name such as "a.prj" has an empty parent, which cannot be listed; "./a.prj" names the
    // same file.
    if (!path.has_parent_path())
        path = std::filesystem::path(".") / path;
    const std::string name = Utf8FromPath(path.filename());
    std::error_code ec;
    int removed = 0;
    // With ec given, a folder that cannot be opened yields no entries, so the cleanup does nothing
    // and the save can go on.
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), ec))
    {
        const unsigned long pid = TempNameWriter(Utf8FromPath(entry.path().filename()), name);
        // Our own number is skipped as well: another CAtomicFile in this process may be writing
        // the same target.
        if (pid == 0 || pid == ::GetCurrentProcessId() || ProcessRuns(pid))
            continue;
        std::error_code removeError;
        if (entry.is_regular_file(removeError) && std::filesystem::remove(entry.path(), removeError))
            ++removed;
    }
    return removed;
}

void CAtomicFile::KeepOwnerAndMode(const struct stat&) {}

// Open creates a temporary that has a name from the start, so there is nothing to link here.
bool CAtomicFile::LinkUnnamed()
{
    return true;
}

bool CAtomicFile::Open()
{
    if (m_strTarget.empty())
        return Fail(ENOENT);
    const std::wstring wideTarget = WideName(m_strTarget);
    const DWORD attributes = ::GetFileAttributesW(wideTarget.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Fail(EISDIR);
    // Replacing would go over a read-only mark; respect it.
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return Fail(EACCES);
    std::filesystem::path path = PathFromUtf8(m_strTarget);
    if (!path.has_parent_path())
        path = std::filesystem::path(".") / path;
    m_strTempFolder = Utf8FromPath(path.parent_path());
    m_strTargetInFolder = Utf8FromPath(path);
    RemoveStaleTemporaries(m_strTargetInFolder);
    // _O_EXCL refuses a name that exists, so no other writer's file is ever opened. Only that
    // refusal is worth a new random name; any other error would come back and ends the loop at
    // once.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        std::string temp = NextTempName(path);
        const int fd = ::_wopen(WideName(temp).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                                _S_IREAD | _S_IWRITE);
        if (fd >= 0)
        {
            m_fd = fd;
            m_strTemp = temp;
            // The unfinished file stays out of sight in Explorer.
            ::SetFileAttributesW(WideName(temp).c_str(), FILE_ATTRIBUTE_HIDDEN);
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
        // _write takes an unsigned count but returns an int, so a chunk stays at 1 GiB; the loop
        // also carries on after a partial write.
        const size_t chunk = std::min<size_t>(m_buffer.size() - done, 0x40000000);
        const int n = ::_write(m_fd, m_buffer.data() + done, static_cast<unsigned>(chunk));
        if (n < 0)
        {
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
    // The whole buffer goes out once it reaches 65536 bytes; anything smaller waits for a later
    // Write or for Commit.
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
    // _commit is FlushFileBuffers: the bytes are on the disk before the name changes.
    if (ok && ::_commit(m_fd) != 0)
        ok = Fail(errno);
    const int fd = m_fd;
    // Cleared before the close, so that Discard cannot close the same descriptor again. The close
    // runs even after a failed flush, because an open file could be neither moved nor deleted.
    m_fd = -1;
    if (::_close(fd) != 0 && ok)
        ok = Fail(errno);
    if (ok)
    {
        const std::wstring temp = WideName(m_strTemp);
        const std::wstring target = WideName(m_strTarget);
        ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        // ReplaceFileW keeps the old file's attributes, security and streams; a target that is not
        // there yet, or a file system that cannot replace, takes a plain write-through move.
        const bool replaced =
            ::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES &&
            ::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        if (!replaced &&
            !::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            ok = Fail(ErrnoFromWin32(::GetLastError()));
    }
    if (!ok)
    {
        Discard();
        return false;
    }
    // The temporary is now the target; forgetting its name keeps a later Discard from trying to
    // delete it.
    m_strTemp.clear();
    m_bCommitted = true;
    return true;
}

// Closes before deleting, and resets each member it has dealt with, so that calling it again, as
// the destructor does after a failed Commit, does nothing.
void CAtomicFile::Discard()
{
    if (m_fd >= 0)
    {
        ::_close(m_fd);
        m_fd = -1;
    }
    if (!m_strTemp.empty())
    {
        const std::wstring temp = WideName(m_strTemp);
        ::SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(temp.c_str());
        m_strTemp.clear();
    }
    m_buffer.clear();
}
