#pragma once
// Writes a file so that the previous file of that name survives every failure: the bytes go to an
// unnamed temporary file in the same folder, which gets a name and replaces the target only after
// all of them are on disk. Where the file system has no unnamed files a named temporary file is
// used. Leftovers of earlier writers that were killed are removed.

#include <cstddef>
#include <string>

struct stat;

class CAtomicFile
{
public:
    explicit CAtomicFile(std::string target);
    virtual ~CAtomicFile(); // discards the temporary file unless Commit succeeded
    CAtomicFile(const CAtomicFile&) = delete;
    CAtomicFile& operator=(const CAtomicFile&) = delete;

    // Creates the temporary file beside the target. False with Error() set when it cannot.
    bool Open();
    // Buffered; the first failure sticks, later writes do nothing and Commit fails.
    bool Write(const void* data, size_t size);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes, syncs and closes the temporary file, then renames it over the target. A target
    // that is a device, pipe or socket is written directly instead (nothing there to keep).
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    // Removes the named temporary files of `target` whose writer process is gone; returns how
    // many. Open does this by itself.
    static int RemoveStaleTemporaries(const std::string& target);
    // Off: named temporary files only, as on a file system without unnamed ones (for tests).
    static void UseUnnamedTemporaries(bool use);

    bool Failed() const { return !m_strError.empty(); }
    // "<reason>" of the first failure (the system's text for the error).
    const std::string& Error() const { return m_strError; }
    // The file that is finally written (the target, with a symbolic link followed).
    const std::string& TargetPath() const { return m_strTarget; }

private:
    bool Flush();
    bool Fail(int error);
    bool LinkUnnamed();
    void KeepOwnerAndMode(const struct stat& target);

    static bool s_bUnnamedTemporaries;

    std::string m_strTarget;
    std::string m_strTemp; // the temporary file's name, once it has one
    std::string m_strTempFolder;
    std::string m_strTargetInFolder; // the target with its folder always given
    std::string m_buffer;
    std::string m_strError;
    int m_fd = -1;
    bool m_bCommitted = false;
    // The target is a device, pipe or socket, written in place (there is nothing to rename).
    bool m_bDirect = false;
    // The temporary file has no name yet.
    bool m_bUnnamed = false;
};
