#pragma once

#include "Frame.h"
#include "Log.h"
#include "Line.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace draxosim
{

// The endpoints and the one-thread event loop that moves their bytes. Every wait sleeps in poll()
// and ends at once when SIGTERM or SIGINT arrives.
class CServer
{
public:
    CServer(CLine& line, CFrameLog& log, std::uint32_t baud, bool exitWithStdin = false);
    ~CServer();
    CServer(const CServer&) = delete;
    CServer& operator=(const CServer&) = delete;

    // Blocks SIGTERM and SIGINT for the process and takes them through a descriptor instead.
    bool CatchSignals(std::string& error);
    bool ListenTcp(const std::string& hostPort, std::string& line, std::string& error);
    bool OpenPty(const std::string& link, std::string& line, std::string& error);
    // Runs until a signal arrives.
    void Run();

private:
    struct SStream
    {
        int fd = -1;
        std::string name;
        bool bPty = false;
        int ptySlave = -1; // our own hold on the slave side, for dropping replies nobody read
        CFrameAssembler assembler;
        std::chrono::steady_clock::time_point lastActive{};
    };
    struct SPty
    {
        int master = -1;
        int slave = -1; // held open so the master never sees a hang-up between clients
        std::string link;
        std::string device;
    };

    void Accept(std::size_t listener);
    // Closes the TCP connection idle the longest; false when there is none.
    bool CloseOldestConnection();
    // One read, so that a client that never stops sending cannot hold the loop or fill memory.
    // False when the stream has ended and is to be closed.
    bool ReadStream(SStream& stream);
    // False when a reply could not be sent.
    bool ServeFrames(SStream& stream);
    bool SendPieces(SStream& stream, const std::vector<SPiece>& pieces);
    bool WriteAll(SStream& stream, const Bytes& bytes);
    // Sleeps for the time given or until a signal; false on a signal.
    bool Wait(std::chrono::microseconds time);
    bool SignalPending();
    std::chrono::milliseconds GapTimeout() const;

    CLine& m_line;
    CFrameLog& m_log;
    std::uint32_t m_dwBaud;
    bool m_bExitWithStdin;
    int m_signalFd = -1;
    bool m_bStop = false;
    std::vector<int> m_listeners;
    // A listener whose accept failed for want of descriptors rests until then instead of waking
    // the loop again at once.
    std::vector<std::chrono::steady_clock::time_point> m_listenerRest;
    std::vector<SPty> m_ptys;
    std::vector<std::unique_ptr<SStream>> m_streams;
};

} // namespace draxosim
