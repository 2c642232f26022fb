/*
 * Starts draxo-sim as a child process, reads its standard output until the line "ready", and ends
 * it again by signal. The constructor runs Start, which spawns the child and passes the read end
 * of its output to WaitForReady, where the endpoint members are filled in on the way. A failure in
 * Start leaves m_bReady false and a text in m_strError, and the constructor then calls Stop to
 * clean up. WaitForExit reaps the child and sets m_pid to -1, which tells the other methods that
 * there is no process left to signal.
 */
#include "SimProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zorve::test
{
namespace
{

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative time-out as a wait without limit; with 0 it checks once
// and returns.
int RemainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

std::string ErrnoText(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

} // namespace

std::string CSimProcess::ExecutablePath()
{
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
    {
        auto beside = self.parent_path() / "draxo-sim";
        if (std::filesystem::exists(beside, ec))
            return beside.string();
    }
#ifdef DRAXO_SIM_PATH
    return DRAXO_SIM_PATH;
#else
    return "draxo-sim";
#endif
}

CSimProcess::CSimProcess(const std::vector<std::string>& args, SSimEndpoints endpoints,
                         std::chrono::milliseconds startTimeout)
{
    if (m_dir.Path().empty())
    {
        m_strError = "cannot create a temporary directory for draxo-sim";
        return;
    }
    Start(args, endpoints, startTimeout);
    if (!m_bReady)
        Stop();
}

CSimProcess::~CSimProcess()
{
    Stop();
}

void CSimProcess::Start(const std::vector<std::string>& args, SSimEndpoints endpoints,
                        std::chrono::milliseconds startTimeout)
{
    std::vector<std::string> argv{ExecutablePath()};
    if (endpoints.bTcp)
    {
        argv.push_back("--tcp");
        argv.push_back("127.0.0.1:0");
    }
    if (endpoints.bPty)
    {
        argv.push_back("--pty");
        argv.push_back(m_dir.File("tty"));
    }
    // The simulator's standard input is a pipe only this process writes to: if the test dies
    // without stopping it (a crash), the pipe ends and the simulator goes too, instead of living
    // on and holding the test runner's output open.
    argv.push_back("--exit-with-stdin");
    argv.insert(argv.end(), args.begin(), args.end());

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
    {
        m_strError = ErrnoText("pipe");
        return;
    }
    int in[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child, while the copies made by
    // dup2 on 0 and 1 stay open. If the child held in[1] itself, its standard input would not end
    // with this process.
    if (::pipe2(in, O_CLOEXEC) != 0)
    {
        m_strError = ErrnoText("pipe");
        ::close(out[0]);
        ::close(out[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    // Descriptors the test left inheritable (a port it holds open, say) stay out of the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // These pointers lead into the strings of argv, so argv must stay unchanged until the spawn is
    // done.
    std::vector<char*> cargv;
    for (auto& a : argv)
        cargv.push_back(a.data());
    cargv.push_back(nullptr);

    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    // The closes that follow drop the child's ends here: with out[1] still open in this process, a
    // read on out[0] would not see the end of output when the child dies.
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(in[0]);
    if (rc != 0)
    {
        ::close(in[1]);
        ::close(out[0]);
        // posix_spawn returns its error number instead of setting errno, so the text is made from
        // rc.
        m_strError = "cannot start " + argv[0] + ": " + std::strerror(rc);
        return;
    }
    m_pid = pid;
    m_nStdinFd = in[1];
    // A pidfd turns readable when the process ends, which lets poll wait for the exit with a
    // time-out; waitpid has none.
    m_pidFd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));

    m_bReady = WaitForReady(out[0], startTimeout);
    ::close(out[0]);
}

bool CSimProcess::WaitForReady(int fd, std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    std::string pending;
    char buffer[512];
    for (;;)
    {
        // One read can bring several lines or part of one, so only complete lines are taken and
        // the rest stays in pending.
        std::size_t eol;
        while ((eol = pending.find('\n')) != std::string::npos)
        {
            std::string line = pending.substr(0, eol);
            pending.erase(0, eol + 1);
            if (line == "ready")
                return true;
            m_endpointLines.push_back(line);
            if (line.rfind("tcp ", 0) == 0 && m_wTcpPort == 0)
            {
                auto colon = line.rfind(':');
                m_strTcpHost = line.substr(4, colon - 4);
                m_wTcpPort = static_cast<std::uint16_t>(std::stoul(line.substr(colon + 1)));
            }
            else if (line.rfind("pty ", 0) == 0 && m_strPtyLink.empty())
            {
                auto space = line.find(' ', 4);
                // With no second space the length runs past the end and substr cuts it there: the
                // link is the whole rest and the device stays empty.
                m_strPtyLink = line.substr(4, space - 4);
                if (space != std::string::npos)
                    m_strPtyDevice = line.substr(space + 1);
            }
        }
        pollfd p{fd, POLLIN, 0};
        int n = ::poll(&p, 1, RemainingMs(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            m_strError = "draxo-sim did not report \"ready\" in time";
            return false;
        }
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            int status = 0;
            WaitForExit(std::chrono::seconds(5), status);
            m_strError = "draxo-sim ended before it was ready (exit status " +
                         std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) +
                         "; see its message on stderr)";
            return false;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
    }
}

// Returns true when the child is reaped or there was none, and in the latter case leaves status as
// the caller set it. After false m_pid is kept, so a later call can still reap the child.
bool CSimProcess::WaitForExit(std::chrono::milliseconds timeout, int& status)
{
    if (m_pid <= 0)
        return true;
    if (m_pidFd >= 0)
    {
        pollfd p{m_pidFd, POLLIN, 0};
        const auto deadline = Clock::now() + timeout;
        int n;
        do
            n = ::poll(&p, 1, RemainingMs(deadline));
        while (n < 0 && errno == EINTR);
        if (n <= 0)
            return false;
    }
    // Without a pidfd (old kernels) the wait blocks; the callers send SIGKILL before that case.
    pid_t r;
    do
        r = ::waitpid(m_pid, &status, 0);
    while (r < 0 && errno == EINTR);
    // The system may give a reaped process number to another process, so it must not be signalled
    // again.
    m_pid = -1;
    if (m_pidFd >= 0)
    {
        ::close(m_pidFd);
        m_pidFd = -1;
    }
    return true;
}

int CSimProcess::Stop()
{
    if (m_bStopped)
        return m_nExitStatus;
    m_bStopped = true;
    if (m_pid > 0)
    {
        int status = 0;
        ::kill(m_pid, SIGTERM);
        // Without a pidfd the wait could block for good on a child that ignores SIGTERM, so
        // SIGKILL follows at once.
        if (m_pidFd < 0 || !WaitForExit(std::chrono::seconds(5), status))
        {
            ::kill(m_pid, SIGKILL);
            WaitForExit(std::chrono::seconds(5), status);
            m_nExitStatus = -1;
        }
        else
            m_nExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (m_nStdinFd >= 0)
    {
        ::close(m_nStdinFd);
        m_nStdinFd = -1;
    }
    return m_nExitStatus;
}

} // namespace zorve::test
