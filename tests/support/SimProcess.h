#pragma once

#include "TempDir.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace zorve::test
{

// Which endpoints CSimProcess opens for the simulator.
struct SSimEndpoints
{
    bool bTcp = true;
    bool bPty = true;
};

// Runs build/bin/draxo-sim as a child process for the length of a test.
//
//   CSimProcess sim({"--master", "--address", "2,5"});
//   ASSERT_TRUE(sim.IsRunning()) << sim.Error();
//   link.m_wIPPort = sim.TcpPort();            // TCP on 127.0.0.1
//   link.OpenPath(sim.PtyLink());              // or the pseudo-terminal
//
// By default the simulator gets "--tcp 127.0.0.1:0" and "--pty <Dir()>/tty" in front of the extra
// arguments, so every instance has its own free port and its own pseudo-terminal; tests can run in
// parallel. Files a test wants the simulator to write (--log, --state, --firmware-out) can go into
// Dir(), which lives as long as this object, or into a CTempDir of the test when they must outlive
// one simulator run (a state file shared by two runs). Should the test process die without
// running the destructor (a crash), the simulator ends by itself: its standard input is a pipe
// from this process, and it is started with --exit-with-stdin. To wait for something the
// simulator did (a frame served, a fault applied), give it "--log" and follow that file with
// CSimLog (SimLog.h) instead of sleeping.
class CSimProcess
{
public:
    explicit CSimProcess(const std::vector<std::string>& args = {}, SSimEndpoints endpoints = {},
                         std::chrono::milliseconds startTimeout = std::chrono::seconds(10));
    // Stops the simulator (SIGTERM, then SIGKILL if it does not end within a few seconds).
    ~CSimProcess();
    CSimProcess(const CSimProcess&) = delete;
    CSimProcess& operator=(const CSimProcess&) = delete;

    // True when the simulator started and reported "ready"; otherwise Error() says why.
    bool IsRunning() const { return m_bReady && m_pid > 0; }
    const std::string& Error() const { return m_strError; }

    const std::string& TcpHost() const { return m_strTcpHost; }     // "127.0.0.1"
    std::uint16_t TcpPort() const { return m_wTcpPort; }            // 0 without a TCP endpoint
    const std::string& PtyLink() const { return m_strPtyLink; }     // symlink to the device
    const std::string& PtyDevice() const { return m_strPtyDevice; } // "/dev/pts/N"

    // Every endpoint line the simulator printed before "ready" ("tcp 127.0.0.1:43210", ...).
    const std::vector<std::string>& EndpointLines() const { return m_endpointLines; }

    const std::string& Dir() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    pid_t Pid() const { return m_pid; }

    // Ends the simulator with SIGTERM and returns its exit status (0 for a clean exit), or -1 when
    // it had to be killed or was not running. Later calls return the same value.
    int Stop();

    // The simulator binary: the build's own draxo-sim, or the one next to the running test program.
    static std::string ExecutablePath();

private:
    void Start(const std::vector<std::string>& args, SSimEndpoints endpoints,
               std::chrono::milliseconds startTimeout);
    bool WaitForReady(int fd, std::chrono::milliseconds timeout);
    bool WaitForExit(std::chrono::milliseconds timeout, int& status);

    CTempDir m_dir;
    pid_t m_pid = -1;
    int m_pidFd = -1;
    int m_nStdinFd = -1; // write end of the simulator's standard input
    bool m_bReady = false;
    bool m_bStopped = false;
    int m_nExitStatus = -1;
    std::string m_strError;
    std::string m_strTcpHost;
    std::uint16_t m_wTcpPort = 0;
    std::string m_strPtyLink;
    std::string m_strPtyDevice;
    std::vector<std::string> m_endpointLines;
};

} // namespace zorve::test
