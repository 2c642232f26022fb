#pragma once
// "-" as a file operand: standard input where a command reads a file, standard output where it
// writes one. The file layers below open files by name (and write them beside their target), so a
// "-" is carried through a private temporary file: the input is copied in first, with the same
// ceiling the file's reader applies; the output is copied out once it is complete.

#include <cstdint>
#include <string>

namespace StandardStreams
{
inline constexpr const char* Dash = "-";
inline bool IsDash(const std::string& path)
{
    return path == Dash;
}
} // namespace StandardStreams

class CStagedInput
{
public:
    CStagedInput() = default;
    virtual ~CStagedInput();
    CStagedInput(const CStagedInput&) = delete;
    CStagedInput& operator=(const CStagedInput&) = delete;

    // `path` itself, or for "-" standard input (at most `limit` bytes) in a temporary file.
    // False with the reason in `error`.
    bool Open(const std::string& path, uint64_t limit, std::string& error);
    // The name to open.
    const std::string& Path() const { return m_strPath; }
    // A message of the layers below with the temporary file's name put back as the user gave it.
    std::string Shown(const std::string& text) const;

private:
    std::string m_strPath;
    std::string m_strTemp;
};

class CStagedOutput
{
public:
    CStagedOutput() = default;
    virtual ~CStagedOutput();
    CStagedOutput(const CStagedOutput&) = delete;
    CStagedOutput& operator=(const CStagedOutput&) = delete;

    // `path` itself, or for "-" a temporary file whose bytes Finish copies to standard output.
    bool Open(const std::string& path, std::string& error);
    const std::string& Path() const { return m_strPath; }
    // Standard output gets the whole file, or nothing when the write failed before.
    bool Finish(std::string& error);
    std::string Shown(const std::string& text) const;

private:
    std::string m_strPath;
    std::string m_strTemp;
};
