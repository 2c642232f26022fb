#include "Server.h"

#include <algorithm>

namespace draxosim
{
namespace
{
// Replies held for a client that does not read them; one more and the client is dropped. A host
// that reads holds one reply of at most 255 bytes at a time.
constexpr std::size_t kMaxQueue = 64 * 1024;
} // namespace

std::chrono::milliseconds CServer::GapTimeout() const
{
    // A torn frame is given up after half a second, or fifty byte times on a slow line.
    std::chrono::milliseconds gap(500);
    if (m_dwBaud)
        gap = std::max(gap, std::chrono::milliseconds(50ull * 10 * 1000 / m_dwBaud));
    return gap;
}

std::size_t CServer::Connections() const
{
    std::size_t count = 0;
    for (const auto& stream : m_streams)
        count += stream->bPty || !stream->endReason.empty() ? 0 : 1;
    return count;
}

void CServer::ServeFrames(SStream& stream)
{
    Bytes frame;
    while (!m_bStop && stream.endReason.empty() && stream.assembler.Next(frame))
    {
        stream.bSentFrame = true;
        auto since = std::chrono::duration_cast<std::chrono::microseconds>(
            Clock::now() - stream.assembler.FrameStartTime());
        Enqueue(stream, m_line.Receive(stream.name, frame, since));
    }
}

void CServer::Enqueue(SStream& stream, const std::vector<SPiece>& pieces)
{
    std::size_t size = 0;
    for (const auto& piece : pieces)
        size += piece.bytes.size();
    if (!stream.bPty && stream.queuedBytes + size > kMaxQueue)
    {
        Close(stream, "reply queue full (" + std::to_string(stream.queuedBytes) +
                          " bytes): the client takes no replies; closed");
        return;
    }
    // A reply cannot leave before the one ahead of it has: the line carries one at a time.
    auto due = std::max(Clock::now(), stream.lastDue);
    for (const auto& piece : pieces)
    {
        due += piece.delay;
        stream.queue.push_back(SOutgoing{due, piece.bytes});
        stream.queuedBytes += piece.bytes.size();
    }
    stream.lastDue = due;
}

bool CServer::CloseIdlest()
{
    SStream* victim = nullptr;
    for (int tier = 0; tier < 2 && !victim; ++tier)
        for (auto& stream : m_streams)
        {
            SStream& s = *stream;
            if (s.bPty || !s.endReason.empty() || s.bSentFrame != (tier == 1) || !s.queue.empty() ||
                (tier == 1 && s.assembler.HasPartial()))
                continue;
            if (!victim || s.lastActive < victim->lastActive)
                victim = &s;
        }
    if (!victim)
        return false;
    Close(*victim, victim->bSentFrame ? "idle after its exchanges; closed to make room"
                                      : "never sent a frame; closed to make room");
    return true;
}

} // namespace draxosim
