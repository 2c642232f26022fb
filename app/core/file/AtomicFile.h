#pragma once
// Writes a file so that the previous file of that name survives every failure: the bytes go to a
// temporary file in the same folder, which replaces the target only after all of them are on disk.

#include <cstddef>
#include <string>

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

    bool Failed() const { return !m_strError.empty(); }
    // "<reason>" of the first failure (the system's text for the error).
    const std::string& Error() const { return m_strError; }
    // The file that is finally written (the target, with a symbolic link followed).
    const std::string& TargetPath() const { return m_strTarget; }

private:
    bool Flush();
    bool Fail(int error);

    std::string m_strTarget;
    std::string m_strTemp;
    std::string m_buffer;
    std::string m_strError;
    int m_fd = -1;
    bool m_bCommitted = false;
    // The target is a device, pipe or socket, written in place (there is nothing to rename).
    bool m_bDirect = false;
};
