#pragma once
// Runs the built zorve-cli as a child process and collects what it printed.

#include <filesystem>
#include <string>
#include <vector>

struct CliResult
{
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A fresh folder per test, removed with its contents afterwards; tests run in parallel.
class CTempDir
{
public:
    CTempDir();
    virtual ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    std::filesystem::path Path(const std::string& name) const { return m_path / name; }
    std::string Str(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Runs zorve-cli with the arguments; `stdinText` is fed to its standard input.
CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText = {});
// The same, run in `folder` (for relative names such as "-x.zrv").
CliResult RunCliIn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                   const std::string& stdinText = {});

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);
// The path of a file in the source tree (fixtures, the bundled example).
std::filesystem::path SourcePath(const std::string& relative);
