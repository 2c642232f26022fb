/*
 * Starts zorve-cli with its standard streams redirected to files in a temporary folder, waits for
 * it to end, and returns the exit code with both outputs as strings. RunCli forwards to RunCliIn,
 * which takes the folder from CTempDir and uses the byte helpers to fill and read the files. The
 * folder is removed when RunCliIn returns, so the results are copied out before that.
 */
#include "CliRunner.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CTempDir::CTempDir()
{
    // mkdtemp overwrites the X's in place, so the string must be mutable and afterwards holds the
    // real path.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorve-cli-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

CTempDir::~CTempDir()
{
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    // A file that can't be opened gives "", the same as an empty one; tests that care check
    // exists().
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path SourcePath(const std::string& relative)
{
    return std::filesystem::path(ZORVE_SOURCE_DIR) / relative;
}

CliResult RunCli(const std::vector<std::string>& args, const std::string& stdinText)
{
    return RunCliIn({}, args, stdinText);
}

CliResult RunCliIn(const std::filesystem::path& folder, const std::vector<std::string>& args,
                   const std::string& stdinText)
{
    // Output goes through files rather than pipes: no reader threads, no risk of a full pipe.
    CTempDir io;
    WriteFileBytes(io.Path("stdin"), stdinText);

    // argv points into these strings, so argvText must not change or go away before the spawn.
    std::vector<std::string> argvText{ZORVE_CLI_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argvText)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The temporary path strings end with the statement; addopen keeps its own copy.
    posix_spawn_file_actions_addopen(&actions, 0, io.Str("stdin").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, io.Str("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, io.Str("stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Actions run in the order added, so the streams are opened before the folder changes. An
    // empty folder keeps the parent's.
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, ZORVE_CLI_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " ZORVE_CLI_PATH);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    CliResult result;
    // A child killed by a signal gets the shell's code: SIGSEGV, 11, gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFileBytes(io.Path("stdout"));
    result.err = ReadFileBytes(io.Path("stderr"));
    return result;
}
