/*
 * Parses fault texts such as "error:18:7:2@1,5" into SFault records and tells which faults apply.
 * ParseFault takes off an optional station and leaves the rest to ParseFaultBody, which splits it
 * at the colons; a refused text gives nullopt and sets the error. CFaults combines its own
 * m_faults with those of m_pShared, if set. Take uses up counted faults, own ones first, while the
 * delay and program totals add both lists and change nothing.
 */
#include "Faults.h"

#include "Texts.h"

#include <algorithm>
#include <charconv>

namespace draxosim
{
namespace
{

// Keeps empty parts, so "drop:" gives "drop" and "". There is at least one part even for empty
// text, which is why ParseFaultBody can read parts[0] unchecked.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;)
    {
        auto pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos - start));
        if (pos == std::string::npos)
            return parts;
        start = pos + 1;
    }
}

// Takes decimal or 0x hex, so "18" and "0x12" both give 18. The whole text must be used up and lie
// in 0 to max. After a false result value may already hold the number that was out of range.
bool ParseNumber(const std::string& text, long max, long& value)
{
    int base = 10;
    std::string digits = text;
    // from_chars does not accept the prefix, so it is cut off here. A bare "0x" stays decimal and
    // fails at the x.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        base = 16;
        digits = digits.substr(2);
    }
    if (digits.empty())
        return false;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    return ec == std::errc() && end == digits.data() + digits.size() && value >= 0 && value <= max;
}

// "@G,U" at the end of a fault: the address word of the station it is limited to.
bool ParseStation(const std::string& text, int& station)
{
    auto comma = text.find(',');
    long group = 0, unit = 0;
    if (comma == std::string::npos || !ParseNumber(text.substr(0, comma), 15, group) ||
        !ParseNumber(text.substr(comma + 1), 4095, unit))
        return false;
    // The limits 15 and 4095 keep the group in the top 4 bits and the unit in the low 12: "1,5"
    // gives 4096 + 5 = 4101.
    station = static_cast<int>(group << 12 | unit);
    return true;
}

std::optional<SFault> ParseFaultBody(const std::string& text, std::string& error);

} // namespace

std::optional<SFault> ParseFault(const std::string& text, std::string& error)
{
    auto at = text.rfind('@');
    if (at == std::string::npos)
        return ParseFaultBody(text, error);
    int station = -1;
    if (!ParseStation(text.substr(at + 1), station))
    {
        error = texts::kBadFault + text;
        return std::nullopt;
    }
    auto fault = ParseFaultBody(text.substr(0, at), error);
    if (!fault)
    {
        // ParseFaultBody saw only the part before the '@', so its message is replaced by one that
        // quotes the whole text.
        error = texts::kBadFault + text;
        return std::nullopt;
    }
    fault->nStation = station;
    return fault;
}

namespace
{

// Accepts kind:code with an optional repeat count, error:code:number with the same, and overcount,
// blank or delay with a single number. Those last three return early, as they have neither a code
// nor a count.
std::optional<SFault> ParseFaultBody(const std::string& text, std::string& error)
{
    auto parts = Split(text, ':');
    const std::string& kind = parts[0];
    SFault fault;
    // Index of the optional repeat count: "drop:18:3" has it in parts[2], "error:18:7:3" in
    // parts[3].
    std::size_t countIndex = 2;
    if (kind == "drop")
        fault.eKind = EFault::Drop;
    else if (kind == "echo")
        fault.eKind = EFault::Echo;
    else if (kind == "badcrc")
        fault.eKind = EFault::BadCrc;
    else if (kind == "error")
    {
        fault.eKind = EFault::Error;
        countIndex = 3;
    }
    else if (kind == "split")
        fault.eKind = EFault::Split;
    else if (kind == "garbage")
        fault.eKind = EFault::Garbage;
    else if (kind == "badseq")
        fault.eKind = EFault::BadSeq;
    else if (kind == "short")
        fault.eKind = EFault::Short;
    else if (kind == "nolast")
        fault.eKind = EFault::NoLast;
    else if (kind == "hollow")
        fault.eKind = EFault::Hollow;
    else if (kind == "overcount" || kind == "blank")
    {
        long extra = 0;
        // An amount of 0 is refused here, whereas a delay of 0 is accepted below.
        if (parts.size() != 2 || !ParseNumber(parts[1], 65535, extra) || extra == 0)
        {
            error = texts::kBadFault + text;
            return std::nullopt;
        }
        fault.eKind = kind == "blank" ? EFault::Blank : EFault::Overcount;
        fault.wExtraPrograms = static_cast<std::uint16_t>(extra);
        return fault;
    }
    else if (kind == "delay")
    {
        long ms = 0;
        if (parts.size() != 2 || !ParseNumber(parts[1], 600000, ms))
        {
            error = texts::kBadFault + text;
            return std::nullopt;
        }
        fault.eKind = EFault::Delay;
        fault.dwDelayMs = static_cast<std::uint32_t>(ms);
        return fault;
    }
    else
    {
        error = texts::kBadFault + text;
        return std::nullopt;
    }

    long value = 0;
    // Allows the count to be absent or present and nothing more. It also guarantees that parts[1],
    // and parts[2] for an error fault, exist for the reads below.
    if (parts.size() < countIndex || parts.size() > countIndex + 1)
    {
        error = texts::kBadFault + text;
        return std::nullopt;
    }
    // Take compares codes only when nCode is 0 or more, so -1 matches every code.
    if (parts[1] == "any" || parts[1] == "*")
        fault.nCode = -1;
    else if (ParseNumber(parts[1], 255, value))
        fault.nCode = static_cast<int>(value);
    else
    {
        error = texts::kBadFault + text;
        return std::nullopt;
    }
    if (fault.eKind == EFault::Error)
    {
        if (!ParseNumber(parts[2], 255, value))
        {
            error = texts::kBadFault + text;
            return std::nullopt;
        }
        fault.byError = static_cast<std::uint8_t>(value);
    }
    if (parts.size() == countIndex + 1)
    {
        // A count of 0 is refused because Take would skip such a fault from the start.
        if (!ParseNumber(parts[countIndex], 1000000000, value) || value == 0)
        {
            error = texts::kBadFault + text;
            return std::nullopt;
        }
        fault.nRemaining = value;
    }
    return fault;
}

} // namespace

// Uses the first fault in list order that matches kind and code and is not used up. With a count
// of 2 it answers twice, then later entries and the shared list get their turn. errorNumber may be
// null and is written only on a match.
bool CFaults::Take(EFault kind, std::uint8_t code, std::uint8_t* errorNumber)
{
    for (auto& fault : m_faults)
    {
        if (fault.eKind != kind || fault.nRemaining == 0)
            continue;
        if (fault.nCode >= 0 && fault.nCode != code)
            continue;
        // A negative nRemaining is never counted down, so that fault keeps applying.
        if (fault.nRemaining > 0)
            --fault.nRemaining;
        if (errorNumber)
            *errorNumber = fault.byError;
        return true;
    }
    return m_pShared && m_pShared->Take(kind, code, errorNumber);
}

// Delays add up rather than replace each other: 200 and 300 give 500, and asking does not use them
// up.
std::uint32_t CFaults::DelayMs() const
{
    std::uint32_t total = 0;
    for (const auto& fault : m_faults)
        if (fault.eKind == EFault::Delay)
            total += fault.dwDelayMs;
    return m_pShared ? total + m_pShared->DelayMs() : total;
}

// Adds in a wider type and caps at the end, so 60000 and 10000 give 65535 instead of wrapping
// round to 4464.
std::uint16_t CFaults::BlankPrograms() const
{
    unsigned total = m_pShared ? m_pShared->BlankPrograms() : 0;
    for (const auto& fault : m_faults)
        if (fault.eKind == EFault::Blank)
            total += fault.wExtraPrograms;
    return static_cast<std::uint16_t>(std::min(total, 65535u));
}

// Sums the Overcount faults in the same way, with the same cap.
std::uint16_t CFaults::ExtraPrograms() const
{
    unsigned total = m_pShared ? m_pShared->ExtraPrograms() : 0;
    for (const auto& fault : m_faults)
        if (fault.eKind == EFault::Overcount)
            total += fault.wExtraPrograms;
    return static_cast<std::uint16_t>(std::min(total, 65535u));
}

} // namespace draxosim
