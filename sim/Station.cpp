/*
 * Turns a frame received by one station into reply pieces, each with the time to wait before it.
 * Claims decides whether a frame's address concerns the station; Serve does not test the outer
 * address itself. Serve unwraps a pass-through frame if the station is a master, gets the reply
 * from the device or from MasterOwn, saves changed memory, and only then applies line faults and
 * timing. An empty result means that nothing is sent.
 */
#include "Station.h"

#include "Codes.h"
#include "Texts.h"

#include <cstdio>

namespace draxosim
{
namespace
{

const Bytes kGarbage{0x00, 0x55, 0x13, 0xFF, 0x7E};
// The pause before the second and before the third piece of a split reply.
constexpr std::chrono::milliseconds kSplitGap{20};

} // namespace

CStation::CStation(const SOptions& options, SDeviceMemory memory, CFrameLog& log, bool anyDirect)
    : m_options(options), m_device(m_options, std::move(memory)), m_log(log),
      m_bAnyDirect(anyDirect)
{
}

bool CStation::Claims(const SFrame& frame) const
{
    // A pass-through frame must carry the master's exact address. For other codes m_bAnyDirect
    // lets the master accept any address.
    if (m_options.bMaster)
        return frame.byCode == kCodePassThrough
                   ? frame.wAddress == m_options.wAddress
                   : m_bAnyDirect || frame.wAddress == m_options.wAddress;
    // A card attached directly is always addressed 1,1 once the host has detected it (and behind
    // a master too), so it answers 1,1 as well as its own address.
    return frame.wAddress == m_options.wAddress || frame.wAddress == kInnerAddress;
}

bool CStation::TakeFault(EFault kind, int innerCode, std::uint8_t outerCode,
                         std::uint8_t* errorNumber)
{
    // innerCode is -1 when nothing is wrapped. The wrapped code is tried first and the outer one
    // after it, so a fault set for either code takes effect.
    if (innerCode >= 0 &&
        m_options.faults.Take(kind, static_cast<std::uint8_t>(innerCode), errorNumber))
        return true;
    return m_options.faults.Take(kind, outerCode, errorNumber);
}

std::chrono::microseconds CStation::ByteTime(std::size_t count) const
{
    // Baud 0 turns line timing off and would otherwise divide by zero. At 9600 baud, 12 bytes take
    // 12 * 10 * 1000000 / 9600 = 12500 microseconds.
    if (m_options.dwBaud == 0)
        return std::chrono::microseconds(0);
    // Ten bits a byte: start bit, eight data bits, stop bit.
    return std::chrono::microseconds(count * 10ull * 1000000ull / m_options.dwBaud);
}

Bytes CStation::MasterOwn(const SFrame& request, std::string& note)
{
    std::uint8_t error = 0;
    if (m_options.faults.Take(EFault::Error, request.byCode, &error))
    {
        note = "error " + std::to_string(error) + ": fault error";
        return BuildFrame(m_options.eChecksum, request.wAddress, 0, Bytes{request.byCode, error});
    }
    if (request.byCode == kMsgGetInfo)
    {
        note = "master information";
        return BuildFrame(m_options.eChecksum, request.wAddress, request.byCode,
                          m_device.InfoRecord('S'));
    }
    note = "error 7: a master serves only the information request directly";
    return BuildFrame(m_options.eChecksum, request.wAddress, 0,
                      Bytes{request.byCode, kErrInvalidMessageNumber});
}

void CStation::SaveStateIfChanged()
{
    // The change flag is collected first, so it is cleared even when no state file is set.
    if (!m_device.TakeChanged() || m_options.strStateFile.empty())
        return;
    std::string error;
    // A failed save is only reported and the reply still goes out. The next attempt comes with the
    // next change.
    if (!SaveMemory(m_options.strStateFile, m_device.Memory(), error))
        std::fprintf(stderr, "draxo-sim: %s%s: %s\n", texts::kCannotWriteState,
                     m_options.strStateFile.c_str(), error.c_str());
}

std::vector<SPiece> CStation::Serve(const std::string& endpoint, const Bytes& raw,
                                    const SFrame& frame, std::chrono::microseconds sinceFirstByte)
{
    SFrame inner;
    Bytes innerRaw;
    bool wrapped = false;
    if (frame.byCode == kCodePassThrough && m_options.bMaster)
    {
        innerRaw = frame.data;
        if (ParseFrame(m_options.eChecksum, innerRaw.data(), innerRaw.size(), inner) != EParse::Ok)
        {
            m_log.Write(endpoint, "rx", raw, "wrapped frame corrupt, ignored");
            return {};
        }
        // The card behind a master is reached only as 1,1; anything else gets no answer at all.
        if (inner.wAddress != kInnerAddress)
        {
            m_log.Write(endpoint, "rx", raw, "wrapped frame not addressed 1,1, ignored");
            return {};
        }
        wrapped = true;
    }
    const int innerCode = wrapped ? inner.byCode : -1;
    m_log.Write(endpoint, "rx", raw,
                wrapped ? "pass-through of code " + std::to_string(innerCode) : std::string());

    std::string note;
    Bytes reply;
    // An echoed request never reaches the device, so no state changes.
    if (TakeFault(EFault::Echo, innerCode, frame.byCode))
    {
        reply = raw;
        note = "fault echo";
    }
    else if (std::uint8_t error = 0;
             wrapped && m_options.faults.Take(EFault::Error, kCodePassThrough, &error))
    {
        // The master itself refuses the pass-through frame.
        note = "error " + std::to_string(error) + ": fault error";
        reply = BuildFrame(m_options.eChecksum, frame.wAddress, 0, Bytes{kCodePassThrough, error});
    }
    else if (wrapped)
    {
        // The device's whole frame, with its own checksum, becomes the data of the outer frame. A
        // refusal by the card therefore arrives inside a normal pass-through reply.
        Bytes innerReply = m_device.Serve(innerRaw, inner, m_options.faults, note);
        reply = BuildFrame(m_options.eChecksum, frame.wAddress, kCodePassThrough, innerReply);
    }
    else if (m_options.bMaster)
        reply = MasterOwn(frame, note);
    else if (frame.byCode == kCodePassThrough)
    {
        note = "error 7: not a master";
        reply = BuildFrame(m_options.eChecksum, frame.wAddress, 0,
                           Bytes{frame.byCode, kErrInvalidMessageNumber});
    }
    else
        reply = m_device.Serve(raw, frame, m_options.faults, note);
    // Saving comes before the drop below: the device has done the work even if its reply is lost.
    SaveStateIfChanged();

    // The device has already stored this reply, so a retry can get it without the work being done
    // twice.
    if (TakeFault(EFault::Drop, innerCode, frame.byCode))
    {
        m_log.Write(endpoint, "drop", reply, note.empty() ? "fault drop" : note + "; fault drop");
        return {};
    }
    if (TakeFault(EFault::BadCrc, innerCode, frame.byCode))
    {
        // This spoils only the outgoing copy; the reply the device keeps for a retry stays intact.
        reply.back() ^= 0x5A;
        note += note.empty() ? "fault badcrc" : "; fault badcrc";
    }
    if (TakeFault(EFault::Garbage, innerCode, frame.byCode))
    {
        reply.insert(reply.begin(), kGarbage.begin(), kGarbage.end());
        note += note.empty() ? "fault garbage" : "; fault garbage";
    }

    std::chrono::microseconds wait = std::chrono::milliseconds(m_options.faults.DelayMs());
    if (m_options.dwBaud)
    {
        // The reply starts when the request has fully crossed the line, and is whole only when
        // its last byte has.
        auto requestTime = ByteTime(raw.size());
        // Time already spent receiving is not waited for again: if the request takes 12500
        // microseconds and 4000 have passed, 8500 are added.
        if (requestTime > sinceFirstByte)
            wait += requestTime - sinceFirstByte;
        wait += ByteTime(reply.size());
    }

    std::vector<SPiece> pieces;
    // More than 4 bytes are needed for the third piece to hold anything: 10 bytes split into 1, 3
    // and 6. The full wait goes before the first piece.
    if (TakeFault(EFault::Split, innerCode, frame.byCode) && reply.size() > 4)
    {
        note += note.empty() ? "fault split" : "; fault split";
        pieces.push_back(SPiece{wait, Bytes(reply.begin(), reply.begin() + 1)});
        pieces.push_back(SPiece{kSplitGap, Bytes(reply.begin() + 1, reply.begin() + 4)});
        pieces.push_back(SPiece{kSplitGap, Bytes(reply.begin() + 4, reply.end())});
    }
    else
        pieces.push_back(SPiece{wait, reply});
    m_log.Write(endpoint, "tx", reply, note);
    return pieces;
}

} // namespace draxosim
