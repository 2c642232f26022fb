#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace draxosim
{

enum class EFault
{
    Drop,      // the request is served but its reply is lost
    Echo,      // the line sends the request back instead of a reply
    BadCrc,    // the reply's checksum is wrong
    Error,     // the request is refused with an error reply
    Split,     // the reply goes out in pieces with pauses between them
    Garbage,   // junk bytes precede the reply
    BadSeq,    // a program-read reply carries the wrong sequence number
    Delay,     // every reply waits before it goes out
    Short,     // a reply carries one data byte fewer than the host needs
    NoLast,    // program-read replies never carry the last flag
    Overcount, // the system attributes read back announce more programs than the device holds
    Hollow,    // program-read replies say "more blocks" and carry no program bytes
    Blank,     // the device holds that many more programs, each an empty image
};

struct SFault
{
    EFault eKind = EFault::Drop;
    int nCode = -1;           // message code it applies to, -1 for every code
    std::uint8_t byError = 0; // error number for EFault::Error
    long nRemaining = -1;     // requests it still applies to, -1 for no limit
    std::uint32_t dwDelayMs = 0;
    std::uint16_t wExtraPrograms = 0; // for EFault::Overcount and EFault::Blank
    int nStation = -1; // address word of the one station it applies to ("@G,U"), -1 for all
};

// Parses one --fault argument; nullopt with a reason on a bad one.
std::optional<SFault> ParseFault(const std::string& text, std::string& error);

class CFaults
{
public:
    void Add(const SFault& fault) { m_faults.push_back(fault); }
    bool Empty() const { return m_faults.empty() && (!m_pShared || m_pShared->Empty()); }
    const std::vector<SFault>& All() const { return m_faults; }
    // Faults of the whole line, consulted after a station's own; their counts are shared by every
    // station, so "drop:35:1" loses one reply on the line, not one per station.
    void SetShared(CFaults* shared) { m_pShared = shared; }
    // True when a fault of this kind applies to a request with this code; uses up one count.
    // The error number of an error fault goes to errorNumber.
    bool Take(EFault kind, std::uint8_t code, std::uint8_t* errorNumber = nullptr);
    std::uint32_t DelayMs() const;
    // Programs the system attributes announce beyond those the device holds.
    std::uint16_t ExtraPrograms() const;
    // Empty programs the device answers beyond those it holds (announced as well).
    std::uint16_t BlankPrograms() const;

private:
    std::vector<SFault> m_faults;
    CFaults* m_pShared = nullptr;
};

} // namespace draxosim
