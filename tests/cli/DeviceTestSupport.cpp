/*
 * Starts the command-line program for device tests, either to completion or as a background child,
 * and collects its exit status and output. The argument helpers turn a route into matching options
 * for the simulator and the client. A `CDeviceEnv` supplies the environment: its `Run` goes
 * through files and blocks until the child ends, while a `CCliChild` takes the same kind of
 * environment and reads through a pipe or pseudo-terminal. In `CCliChild`, reading a line,
 * searching and waiting share one growing output buffer, so bytes fetched by one call stay
 * available to the others.
 */
#include "DeviceTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace devicetest
{
namespace
{
using Clock = std::chrono::steady_clock;

// Clamped at 0 because `poll` takes a negative timeout as "wait forever". A deadline already past
// therefore still lets a caller pick up data that is ready, without waiting.
int RemainingMs(Clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Builds the null-terminated array that `posix_spawn` expects. The pointers lead into `texts`, so
// the vector must outlive the array and must not be changed once this has run.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// This process's environment with `extra` put over it (same name: extra wins).
std::vector<std::string> Merge(const std::vector<std::string>& extra)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        // Whole names are compared, so an extra `HOME=/x` replaces `HOME=/root` but leaves
        // `HOMEPAGE=y` alone.
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& mine : extra)
            replaced = replaced || mine.substr(0, mine.find('=')) == name;
        if (!replaced)
            merged.push_back(text);
    }
    merged.insert(merged.end(), extra.begin(), extra.end());
    return merged;
}

// Follows the shell's convention: an exit with 3 gives 3, a death by SIGKILL (9) gives 128 + 9 =
// 137. The `waitpid` calls here don't ask for stopped children, so a status that isn't an exit is
// a signal.
int ExitCode(int status)
{
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
} // namespace

std::vector<std::string> PortArgs(const zorve::test::CSimProcess& sim, ELine line)
{
    if (line == ELine::Pty)
        return {"--port", sim.PtyLink()};
    return {"--port", "tcp:" + sim.TcpHost() + ":" + std::to_string(sim.TcpPort())};
}

// Gives names such as `PtyThroughMaster` or `TcpDirect`.
std::string RouteName(const SRoute& route)
{
    return std::string(LineName(route.line)) + (route.master ? "ThroughMaster" : "Direct");
}

std::vector<SRoute> AllRoutes()
{
    return {{ELine::Pty, false}, {ELine::Pty, true}, {ELine::Tcp, false}, {ELine::Tcp, true}};
}

std::vector<std::string> Concat(std::vector<std::string> head, const std::vector<std::string>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The address 2,5 has to agree with the `--group 2 --unit 5` that `CliArgs` adds for the same
// route.
std::vector<std::string> SimArgs(const SRoute& route, std::vector<std::string> extra)
{
    if (!route.master)
        return extra;
    return Concat({"--master", "--address", "2,5"}, extra);
}

std::vector<std::string> CliArgs(const zorve::test::CSimProcess& sim, const SRoute& route,
                                 std::vector<std::string> command)
{
    command = Concat(std::move(command), PortArgs(sim, route.line));
    if (route.master)
        command = Concat(std::move(command), {"--group", "2", "--unit", "5"});
    return command;
}

// `m_settings` is built from `m_dir`, which works because `m_dir` is declared first in the class.
// Only the path is set here; the file is written by `WriteSettings`.
CDeviceEnv::CDeviceEnv() : m_settings(m_dir.Str("settings.conf")) {}

void CDeviceEnv::WriteSettings(const std::string& comSettingsBody) const
{
    WriteFileBytes(m_settings, "[COM%20Settings]\n" + comSettingsBody +
                                   "\n[LastUsedDateTime]\nDateTime=18.12.2026 10:00:00\n");
}

std::vector<std::string> CDeviceEnv::Environment() const
{
    // The test's own entries win over the private settings file.
    std::vector<std::string> extra = extraEnv;
    bool ownSettings = false;
    bool ownData = false;
    for (const std::string& entry : extraEnv)
    {
        // `rfind` with position 0 tests for a prefix. The `=` belongs to it, so a longer name that
        // merely begins the same way doesn't count.
        ownSettings = ownSettings || entry.rfind("ZORVE_SETTINGS=", 0) == 0;
        ownData = ownData || entry.rfind("XDG_DATA_HOME=", 0) == 0;
    }
    if (!ownSettings)
        extra.push_back(std::string("ZORVE_SETTINGS=") + m_settings);
    // The transfer's backups land in the test's folder, never in the user's data folder.
    if (!ownData)
        extra.push_back("XDG_DATA_HOME=" + m_dir.Str("data"));
    return Merge(extra);
}

// stdin, stdout and stderr are files in a folder made for this call, so the child can't block on a
// full pipe and successive runs don't mix their output. There is no timeout: the call lasts as
// long as the child.
CliResult CDeviceEnv::Run(const std::vector<std::string>& args, const std::string& stdinText) const
{
    CTempDir io;
    WriteFileBytes(io.Path("stdin"), stdinText);
    std::vector<std::string> argvText = wrapper;
    argvText.push_back(program);
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText = Environment();
    // Taken only after the argument list is complete, since another `push_back` could move the
    // strings and leave these pointers dangling.
    std::vector<char*> argv = Pointers(argvText);
    std::vector<char*> envp = Pointers(envText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, io.Str("stdin").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, io.Str("stdout").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, io.Str("stderr").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // The first element is the wrapper's program if there is one, otherwise `program`.
    // `posix_spawn` doesn't search PATH, so it has to be a path.
    const int spawned =
        posix_spawn(&pid, argvText[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + argvText[0]);
    int status = 0;
    // A signal arriving in this process can interrupt the wait, which is then simply resumed.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    CliResult result;
    result.exitCode = ExitCode(status);
    result.out = ReadFileBytes(io.Path("stdout"));
    result.err = ReadFileBytes(io.Path("stderr"));
    return result;
}

// `folder` must not already hold these files: neither copy call is told to overwrite, so an
// existing name throws.
std::string CopyCliInto(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const fs::path cli = ZORVE_CLI_PATH;
    fs::create_directories(folder);
    for (const fs::directory_entry& entry : fs::directory_iterator(cli.parent_path()))
    {
        const std::string name = entry.path().filename().string();
        // Links are copied as links, so a chain like `libx.so` to `libx.so.1` keeps its shape
        // beside the copied program.
        if (name.rfind("lib", 0) == 0 && name.find(".so") != std::string::npos)
            fs::copy(entry.path(), folder / name, fs::copy_options::copy_symlinks);
    }
    const fs::path copy = folder / cli.filename();
    fs::copy_file(cli, copy);
    // Mode 0755 lets other users enter and list `folder`. Directories above it keep their own
    // modes.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
}

// Goes through `RunCli`, not `Run`, so `wrapper`, `program` and `extraEnv` play no part. A failed
// build throws with the program's stderr.
std::string CDeviceEnv::BuildProject(const std::string& fixture, const std::string& name) const
{
    const std::string path = Str(name);
    const CliResult built =
        RunCli({"build", SourcePath("tests/cli/fixtures/" + fixture).string(), path});
    if (built.exitCode != 0)
        throw std::runtime_error("cannot build " + fixture + ": " + built.err);
    return path;
}

// `environment` is the child's whole environment, not an addition to this process's. A failed
// spawn doesn't throw; it shows as `Started()` being false.
CCliChild::CCliChild(const std::vector<std::string>& args,
                     const std::vector<std::string>& environment, EMode mode)
{
    std::vector<std::string> argvText{ZORVE_CLI_PATH};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<std::string> envText = environment;
    std::vector<char*> argv = Pointers(argvText);
    std::vector<char*> envp = Pointers(envText);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int childEnd = -1;
    if (mode == EMode::Terminal)
    {
        // O_NOCTTY keeps the terminal from becoming this process's controlling one. O_CLOEXEC
        // keeps the original descriptors out of the child, which gets just the copies made by
        // `dup2`. The other side can be opened only after `grantpt` and `unlockpt`.
        m_readFd = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_readFd < 0 || grantpt(m_readFd) != 0 || unlockpt(m_readFd) != 0)
            throw std::runtime_error("no pseudo-terminal");
        // One descriptor serves both directions, which is why the destructor closes `m_readFd`
        // alone. In pipe mode `m_writeFd` stays -1 and `Write` does nothing.
        m_writeFd = m_readFd;
        childEnd = open(ptsname(m_readFd), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (childEnd < 0)
            throw std::runtime_error("cannot open the pseudo-terminal");
        for (int fd = 0; fd < 3; ++fd)
            posix_spawn_file_actions_adddup2(&actions, childEnd, fd);
    }
    else
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            throw std::runtime_error("no pipe");
        m_readFd = fds[0];
        childEnd = fds[1];
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, childEnd, 1);
        posix_spawn_file_actions_addopen(&actions, 2, m_dir.Str("stderr").c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    const int spawned =
        posix_spawn(&m_pid, ZORVE_CLI_PATH, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While this process held the child's end open, reading would never report the end of the
    // output.
    close(childEnd);
    if (spawned != 0)
        m_pid = -1;
}

CCliChild::~CCliChild()
{
    // Both conditions matter: `kill` with -1 would signal every process it may reach, and the
    // number of a child already collected may belong to another process. The wait after SIGKILL
    // keeps a zombie from being left behind.
    if (m_pid > 0 && !m_bEnded)
    {
        kill(m_pid, SIGKILL);
        int status = 0;
        while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR)
        {
        }
    }
    if (m_readFd >= 0)
        close(m_readFd);
}

// Appends at most one chunk of up to 4096 bytes; callers loop until they have what they need.
// False means that nothing more was read, be it through timeout, end of output or error.
bool CCliChild::ReadMore(Clock::time_point deadline)
{
    pollfd watch{m_readFd, POLLIN, 0};
    if (poll(&watch, 1, RemainingMs(deadline)) <= 0)
        return false;
    char buffer[4096];
    const ssize_t got = read(m_readFd, buffer, sizeof buffer);
    if (got <= 0)
        return false; // the end of the output, or the terminal's other side closed (EIO)
    m_output.append(buffer, static_cast<size_t>(got));
    return true;
}

// Buffered text is searched before anything is read. With `a\r\nb` buffered, the newline is at 2,
// `line` becomes `a` and `m_consumed` becomes 3; `b` stays until its newline arrives. On false,
// `line` and `m_consumed` are unchanged.
bool CCliChild::ReadLine(std::string& line, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;)
    {
        const size_t newline = m_output.find('\n', m_consumed);
        if (newline != std::string::npos)
        {
            line = m_output.substr(m_consumed, newline - m_consumed);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            m_consumed = newline + 1;
            return true;
        }
        if (!ReadMore(deadline))
            return false;
    }
}

// Searches all output from the start, including lines `ReadLine` has already returned, and doesn't
// move `m_consumed`. Text that appeared earlier therefore matches at once.
bool CCliChild::ReadUntil(const std::string& text, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (m_output.find(text) == std::string::npos)
    {
        if (!ReadMore(deadline))
            return false;
    }
    return true;
}

void CCliChild::Write(const std::string& text)
{
    if (m_writeFd >= 0)
    {
        [[maybe_unused]] const ssize_t written = write(m_writeFd, text.data(), text.size());
    }
}

void CCliChild::Signal(int signal)
{
    if (m_pid > 0 && !m_bEnded)
        kill(m_pid, signal);
}

// A timeout returns -1 and leaves the child running, so a later call can still collect it;
// otherwise the destructor kills it. Once collected, the stored status is returned again, because
// a child can be waited for only once.
int CCliChild::Wait(std::chrono::milliseconds timeout)
{
    if (m_pid <= 0)
        return -1;
    if (m_bEnded)
        return m_status;
    const Clock::time_point deadline = Clock::now() + timeout;
    // A pidfd becomes readable when the process exits, so a single `poll` can watch both the
    // output and the exit.
    const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    bool outputOpen = true;
    for (;;)
    {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid)
        {
            // The child may have written just before it ended. A deadline of now fetches what is
            // already buffered without waiting for more.
            while (ReadMore(Clock::now()))
            {
            }
            m_bEnded = true;
            m_status = ExitCode(status);
            break;
        }
        if (Clock::now() >= deadline)
            break;
        // Keep the output flowing, or a child blocked on a full pipe or terminal never ends.
        // Without a pidfd (old kernels) the exit is looked for every 20 ms.
        pollfd watch[2] = {{outputOpen ? m_readFd : -1, POLLIN, 0}, {pidFd, POLLIN, 0}};
        // `poll` skips negative descriptors, so a closed output or a missing pidfd drops out of
        // the set. The 60000 ms cap only causes another turn of the loop.
        const int waitMs = std::min(RemainingMs(deadline), pidFd >= 0 ? 60000 : 20);
        // A pipe whose writer is gone can report POLLHUP without POLLIN; the read then returns 0
        // and the output is marked closed, which keeps the loop from spinning on it.
        if (poll(watch, 2, waitMs) > 0 && (watch[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            char buffer[4096];
            const ssize_t got = read(m_readFd, buffer, sizeof buffer);
            if (got > 0)
                m_output.append(buffer, static_cast<size_t>(got));
            else
                outputOpen = false; // closed: only the exit is left to wait for
        }
    }
    if (pidFd >= 0)
        close(pidFd);
    return m_bEnded ? m_status : -1;
}

// In terminal mode stderr goes to the pseudo-terminal and so ends up in `Output()` instead.
std::string CCliChild::Err() const
{
    return ReadFileBytes(m_dir.Path("stderr"));
}
} // namespace devicetest
