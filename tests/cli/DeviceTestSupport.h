#pragma once
// Running zorve-cli's device commands against draxo-sim: a private settings file per test (the
// user's own settings are never read), the connection arguments for each way to reach the
// simulator, and a child process whose output can be read while it runs (--watch, prompts).

#include "CliRunner.h"
#include "SimProcess.h"

#include <chrono>
#include <ostream>
#include <string>
#include <sys/types.h>
#include <vector>

namespace devicetest
{
// How a test reaches the simulator.
enum class ELine
{
    Pty,
    Tcp,
};

inline const char* LineName(ELine line)
{
    return line == ELine::Pty ? "Pty" : "Tcp";
}

inline void PrintTo(ELine line, std::ostream* out)
{
    *out << LineName(line);
}

// "--port" and its value for the line.
std::vector<std::string> PortArgs(const zorve::test::CSimProcess& sim, ELine line);

// A way from the command line to the DRAXO: the line, and whether a master unit at 2,5 passes
// the requests on.
struct SRoute
{
    ELine line = ELine::Pty;
    bool master = false;
};
std::string RouteName(const SRoute& route);
inline void PrintTo(const SRoute& route, std::ostream* out)
{
    *out << RouteName(route);
}
std::vector<SRoute> AllRoutes();
// The simulator's options for the route, followed by `extra`.
std::vector<std::string> SimArgs(const SRoute& route, std::vector<std::string> extra = {});
// `command` and its arguments, then the connection options of the route.
std::vector<std::string> CliArgs(const zorve::test::CSimProcess& sim, const SRoute& route,
                                 std::vector<std::string> command);

std::vector<std::string> Concat(std::vector<std::string> head,
                                const std::vector<std::string>& tail);

// A test's environment: its own folder and its own settings file (ZORVE_SETTINGS).
class CDeviceEnv
{
public:
    CDeviceEnv();

    std::string Str(const std::string& name) const { return m_dir.Str(name); }
    std::filesystem::path Path(const std::string& name) const { return m_dir.Path(name); }
    const std::string& SettingsPath() const { return m_settings; }
    // Writes the settings file as the desktop program leaves it after saving a project.
    void WriteSettings(const std::string& comSettingsBody) const;

    // "NAME=value" entries for the child besides ZORVE_SETTINGS.
    std::vector<std::string> extraEnv;
    // A program that runs zorve-cli (its arguments, then zorve-cli's path and arguments follow).
    std::vector<std::string> wrapper;
    // The zorve-cli that runs: the build's, or a copy another user can reach.
    std::string program = ZORVE_CLI_PATH;

    CliResult Run(const std::vector<std::string>& args, const std::string& stdinText = {}) const;
    std::vector<std::string> Environment() const;

    // A project file from the fixtures, built with "zorve-cli build".
    std::string BuildProject(const std::string& fixture, const std::string& name) const;

private:
    CTempDir m_dir;
    std::string m_settings;
};

// Copies zorve-cli with the shared libraries beside it (it finds them next to itself) into
// `folder` and returns the copy's path: another user cannot load the build's own when the build
// tree lies in a folder only its owner may enter, such as root's home.
std::string CopyCliInto(const std::filesystem::path& folder);

// zorve-cli running in the background, its output read as it comes.
class CCliChild
{
public:
    enum class EMode
    {
        Pipe,     // stdin empty, stdout a pipe, stderr a file
        Terminal, // stdin, stdout and stderr one pseudo-terminal
    };

    CCliChild(const std::vector<std::string>& args, const std::vector<std::string>& environment,
              EMode mode);
    ~CCliChild();
    CCliChild(const CCliChild&) = delete;
    CCliChild& operator=(const CCliChild&) = delete;

    bool Started() const { return m_pid > 0; }
    // The next whole line of stdout (terminal: of the terminal), without its newline.
    bool ReadLine(std::string& line, std::chrono::milliseconds timeout);
    // Reads until the output so far holds `text`.
    bool ReadUntil(const std::string& text, std::chrono::milliseconds timeout);
    void Write(const std::string& text);
    void Signal(int signal);
    // The exit status, or -1 when it did not end in time (it is killed then).
    int Wait(std::chrono::milliseconds timeout);
    // Everything read so far.
    const std::string& Output() const { return m_output; }
    // stderr (pipe mode).
    std::string Err() const;

private:
    bool ReadMore(std::chrono::steady_clock::time_point deadline);

    CTempDir m_dir;
    pid_t m_pid = -1;
    int m_readFd = -1;
    int m_writeFd = -1;
    std::string m_output;
    size_t m_consumed = 0;
    int m_status = -1;
    bool m_bEnded = false;
};
} // namespace devicetest
