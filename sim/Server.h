#pragma once

#include "Frame.h"
#include "Line.h"
#include "Log.h"

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace draxosim
{

// The endpoints and the one-thread event loop that moves their bytes. Nothing in the loop blocks:
// replies wait in a queue of their connection until they are due and the client takes them, so a
// client that does not read holds up nobody but itself. Every wait sleeps in poll() and ends at
// once when SIGTERM or SIGINT arrives (on Windows: in WSAPoll, and Ctrl-C ends it within a tenth of
// a second; TCP only there, no pseudo-terminals).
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
    using Clock = std::chrono::steady_clock;

    struct SOutgoing
    {
        Clock::time_point due;
        Bytes bytes;
        std::size_t sent = 0;
    };
    struct SStream
    {
        int fd = -1;
        std::string name;
        std::string peer; // the client's address and port, for the log
        bool bPty = false;
        int ptySlave = -1; // our own hold on the slave side, for dropping replies nobody read
        CFrameAssembler assembler;
        Clock::time_point lastActive{};
        bool bSentFrame = false;  // a whole frame has come in on this connection
        bool bInputEnded = false; // the client has closed its sending side
        std::deque<SOutgoing> queue;
        std::size_t queuedBytes = 0;
        Clock::time_point lastDue{}; // replies leave in order, each after the one before
        bool bHeld = false;          // the client stopped taking replies (logged once)
        std::string endReason;       // set when the connection is to be closed
    };
    struct SPty
    {
        int master = -1;
        int slave = -1; // held open so the master never sees a hang-up between clients
        std::string link;
        std::string device;
    };

    void Accept(std::size_t listener);
    std::size_t Connections() const;
    // Closes a connection to make room for a new one: the longest idle that never sent a frame,
    // else one that has finished its exchanges; never one with a request waiting or replies
    // under way. False when there is none.
    bool MakeRoom();
    // The choosing half of MakeRoom, the same on every system: closes the connection chosen.
    bool CloseIdlest();
    // One read, so that a client that never stops sending cannot hold the loop or fill memory.
    // False when the connection failed and is to be closed.
    bool ReadStream(SStream& stream);
    void ServeFrames(SStream& stream);
    void Enqueue(SStream& stream, const std::vector<SPiece>& pieces);
    // Writes what is due without blocking; false when the connection failed.
    bool Flush(SStream& stream);
    void Close(SStream& stream, const std::string& reason);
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
    std::vector<Clock::time_point> m_listenerRest;
    std::vector<SPty> m_ptys;
    std::vector<std::unique_ptr<SStream>> m_streams;
};

} // namespace draxosim
