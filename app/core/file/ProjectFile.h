#pragma once
// Reading and saving a whole project file for theApp's project, without any user interface: the
// busy-window texts go to theApp's progress observer and every message to its message service.
// A document class only connects its New/Open/Save to these.

#include "ByteBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

class CProjectFile
{
public:
    enum class Result
    {
        Loaded,     // the whole file was read
        Incomplete, // the head was read, the rest only in part; the user has been told what
        Refused,    // nothing was read (missing file, wrong tag, short head); the user was told
    };

    // A full project with long descriptions stays far below this; a file beyond it is refused
    // before anything is read.
    static constexpr uint64_t MaxFileSize = 16 * 1024 * 1024;

    CProjectFile() = default;
    virtual ~CProjectFile() = default;

    // Resets the project and reads the file at `path` into it. A file that cannot be opened at
    // all leaves the project untouched. On Loaded and Incomplete m_strProjectPath becomes the
    // file's full path.
    Result Open(const std::string& path);
    // The reading algorithm on bytes already in memory, into a project the caller has reset.
    // `fileName` is what the busy window and the messages call the file.
    Result Read(const uint8_t* data, size_t size, const std::string& fileName);
    Result Read(const ByteString& bytes, const std::string& fileName)
    {
        return Read(bytes.data(), bytes.size(), fileName);
    }

    // Writes the project to `path` through a temporary file in the same folder, so the previous
    // file survives any failure. True when every byte reached the disk; then m_bModified is 0 and
    // m_strProjectPath the full path. A failure is shown and left in theApp.m_strLastError.
    bool Save(const std::string& path);

    // The bytes of theApp's project as a file holds them (sections 1, 2 and 3).
    static ByteString Encode();

    // What the last Open/Read could not load (empty after a complete read): the damage, then
    // one line per program left out. The same text was shown in one message.
    const std::string& Problems() const { return m_strProblems; }
    // The refusal or save failure text of the last call, as shown.
    const std::string& Error() const { return m_strError; }

private:
    Result Refuse(const std::string& text);

    std::string m_strProblems;
    std::string m_strError;
};
