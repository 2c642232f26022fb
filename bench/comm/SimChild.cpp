/*
 * Starts the simulator with a temporary directory of its own, reads the addresses it prints and
 * stops it again. The constructor waits until the "ready" line, the end of the output or a
 * deadline; on failure it stores a text and leaves the object not ready, so callers check IsReady
 * before using the port or link. The destructor undoes as much as was set up.
 */
#include "SimChild.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

CSimChild::CSimChild(const std::string& strExe, const std::vector<std::string>& extra)
{
    // A writable array, because mkdtemp puts the real name in place of the X's.
    char tmpl[] = "/tmp/draxocomm-bench-XXXXXX";
    if (!::mkdtemp(tmpl))
    {
        m_strError = "no temporary directory";
        return;
    }
    m_strDir = tmpl;
    // Port 0 lets the system pick a free one; the simulator's "tcp" line tells which.
    std::vector<std::string> args = {strExe, "--tcp", "127.0.0.1:0", "--pty", m_strDir + "/tty"};
    args.insert(args.end(), extra.begin(), extra.end());
    // These pointers lead into `args`, which must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
    {
        m_strError = "no pipe";
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    // Returns the error number itself.
    const int rc = ::posix_spawn(&m_pid, strExe.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (rc != 0)
    {
        m_pid = -1;
        ::close(out[0]);
        m_strError = "cannot start " + strExe + ": " + std::strerror(rc);
        return;
    }
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!m_bReady && std::chrono::steady_clock::now() < deadline)
    {
        pollfd p = {out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0)
            continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        // The parent's write end is closed, so 0 means the simulator closed its output.
        if (n <= 0)
            break;
        // A read may end mid-line; the rest waits in `text`.
        text.append(buf, static_cast<std::size_t>(n));
        std::size_t pos = 0;
        while ((pos = text.find('\n')) != std::string::npos)
        {
            const std::string line = text.substr(0, pos);
            text.erase(0, pos + 1);
            if (line.rfind("tcp ", 0) == 0)
                m_wPort = static_cast<std::uint16_t>(std::atoi(line.c_str() + line.rfind(':') + 1));
            else if (line.rfind("pty ", 0) == 0)
                m_strLink = line.substr(4, line.find(' ', 4) - 4);
            else if (line == "ready")
                m_bReady = true;
        }
    }
    ::close(out[0]);
    if (!m_bReady)
        m_strError = "draxo-sim did not report ready";
}

CSimChild::~CSimChild()
{
    if (m_pid > 0)
    {
        ::kill(m_pid, SIGTERM);
        // Waiting first keeps the simulator from using the directory during removal.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
    if (!m_strDir.empty())
    {
        std::error_code ec;
        std::filesystem::remove_all(m_strDir, ec);
    }
}
