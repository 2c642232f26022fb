#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace zorve::test
{

// Follows a draxo-sim log file (--log) while the simulator writes it, so that a test can wait for
// what the simulator reports having done (a frame served, a connection dropped) instead of
// sleeping and hoping. Waits sleep on an inotify descriptor and end when the line is there.
//
//   CSimProcess sim({"--log", dir.File("sim.log")});
//   CSimLog log(dir.File("sim.log"));
//   ASSERT_TRUE(log.WaitForCount(" tcp rx ", 3, std::chrono::seconds(5)));
class CSimLog
{
public:
    explicit CSimLog(std::string path);
    ~CSimLog();
    CSimLog(const CSimLog&) = delete;
    CSimLog& operator=(const CSimLog&) = delete;

    // Every complete line written so far.
    const std::vector<std::string>& Lines();
    // Lines written so far that contain text.
    std::size_t Count(const std::string& text);
    // Waits until at least count lines contain text; false when the time-out passes first.
    bool WaitForCount(const std::string& text, std::size_t count,
                      std::chrono::milliseconds timeout);
    bool WaitFor(const std::string& text, std::chrono::milliseconds timeout)
    {
        return WaitForCount(text, 1, timeout);
    }

private:
    void ReadNew();

    std::string m_strPath;
    int m_nNotifyFd = -1;
    std::size_t m_nOffset = 0;
    std::string m_strPartial;
    std::vector<std::string> m_lines;
};

} // namespace zorve::test
