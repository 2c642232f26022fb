#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// draxo-sim as a child process on a free TCP port and a pseudo-terminal of its own.
class CSimChild
{
public:
    CSimChild(const std::string& strExe, const std::vector<std::string>& extra);
    ~CSimChild();
    CSimChild(const CSimChild&) = delete;
    CSimChild& operator=(const CSimChild&) = delete;

    bool IsReady() const { return m_bReady; }
    const std::string& Error() const { return m_strError; }
    std::uint16_t TcpPort() const { return m_wPort; }
    const std::string& PtyLink() const { return m_strLink; }
    const std::string& Dir() const { return m_strDir; }

private:
    pid_t m_pid = -1;
    bool m_bReady = false;
    std::string m_strError;
    std::string m_strDir;
    std::string m_strLink;
    std::uint16_t m_wPort = 0;
};
