#pragma once

// A device stand-in for link tests: it reads request frames over a pseudo-terminal or a TCP
// listener and answers each with whatever its script says, so that line faults can be played
// exactly.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// A frame with a CRC-16 checksum (or none), as a device sends it.
Bytes MakeFrame(std::uint16_t wAddress, std::uint8_t byCode, const Bytes& data,
                bool bChecksum = true);
// The usual positive reply to a request: same address and code, the given data.
Bytes ReplyTo(const Bytes& request, const Bytes& data);
// A device error reply: code 0, the request's code, the error number.
Bytes ErrorReplyTo(const Bytes& request, std::uint8_t byError);
// The data bytes of a frame with a checksum.
Bytes DataOf(const Bytes& frame);

class CScriptedPeer
{
public:
    enum class EMedium
    {
        Pty,
        Tcp,
    };

    // Pieces to write for one request, in order; no pieces means no answer.
    using Script = std::function<std::vector<Bytes>(const Bytes& request, std::size_t index)>;

    CScriptedPeer(EMedium medium, Script script);
    ~CScriptedPeer();
    CScriptedPeer(const CScriptedPeer&) = delete;
    CScriptedPeer& operator=(const CScriptedPeer&) = delete;

    // Slave device path (pty) or the loopback port (TCP).
    const std::string& DevicePath() const { return m_strSlave; }
    std::uint16_t Port() const { return m_wPort; }

    std::vector<Bytes> Requests() const;
    std::size_t Connections() const;
    // Sleeps until n requests have come in; false when the time passed first.
    bool WaitForRequests(std::size_t n, std::chrono::milliseconds timeout) const;

private:
    void Run();
    void Serve(int fd, bool bStream);

    EMedium m_medium;
    Script m_script;
    int m_nListen = -1; // pty master or TCP listener
    int m_nSlaveKeep = -1;
    int m_nStop = -1;
    std::string m_strSlave;
    std::uint16_t m_wPort = 0;
    mutable std::mutex m_mx;
    mutable std::condition_variable m_cv;
    std::vector<Bytes> m_requests;
    std::size_t m_nConnections = 0;
    std::thread m_thread;
};

inline void PrintTo(CScriptedPeer::EMedium m, std::ostream* os)
{
    *os << (m == CScriptedPeer::EMedium::Pty ? "pty" : "tcp");
}
