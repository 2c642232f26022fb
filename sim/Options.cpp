/*
 * Turns the command line into an SOptions record or a reason for refusing it. ParseOptions keeps a
 * table that maps each option with a value to a setter; the same table fills the grammar for
 * CCommandLine, and the parsed uses are then run through the setters in turn. A setter judges one
 * value by itself, so rules that span several options are tested after the last one. The record
 * should arrive with its defaults, since options not given leave their fields alone, and after a
 * false return it may be partly filled.
 */
#include "Options.h"

#include "Texts.h"

#include "CommandLine.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <map>

namespace draxosim
{
namespace
{

bool ParseInteger(const std::string& text, long long min, long long max, long long& value)
{
    std::string digits = text;
    bool negative = false;
    // The sign comes off before the 0x test, so -0x10 is read as -16.
    if (!digits.empty() && digits[0] == '-')
    {
        negative = true;
        digits = digits.substr(1);
    }
    int base = 10;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
    {
        base = 16;
        digits = digits.substr(2);
    }
    if (digits.empty())
        return false;
    unsigned long long magnitude = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
    // The whole text must be used up, so 12a fails, and so does a bare 0x, which is read as
    // decimal and stops at the x. The cap of 2^40 lies above the ranges asked for here and lets
    // the sign be applied without overflow.
    if (ec != std::errc() || end != digits.data() + digits.size() || magnitude > (1ull << 40))
        return false;
    value = negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
    // value is already written when the range test fails, so callers must look at the result
    // first.
    return value >= min && value <= max;
}

bool ParseAddress(const std::string& text, std::uint16_t& address)
{
    auto comma = text.find(',');
    long long g = 0, u = 0;
    // Both parts are range-checked before they are packed, so neither spills into the other: 2,5
    // becomes 0x2005, while 16,1 and 1,2,3 are refused.
    if (comma == std::string::npos || !ParseInteger(text.substr(0, comma), 0, 15, g) ||
        !ParseInteger(text.substr(comma + 1), 0, 4095, u))
        return false;
    address = static_cast<std::uint16_t>(g << 12 | u);
    return true;
}

std::string AddressText(std::uint16_t address)
{
    return std::to_string(address >> 12) + "," + std::to_string(address & 0x0FFF);
}

bool ParseRevision(const std::string& text, std::uint8_t& letter, std::uint8_t& number)
{
    long long n = 0;
    // The shortest form has three characters, as in B.7, and the size test also guards text[1].
    // The first character is taken as it is; the number must fit a byte.
    if (text.size() < 3 || text[1] != '.' || !ParseInteger(text.substr(2), 0, 255, n))
        return false;
    letter = static_cast<std::uint8_t>(text[0]);
    number = static_cast<std::uint8_t>(n);
    return true;
}

} // namespace

bool ParseOptions(int argc, char** argv, SOptions& o, std::string& error)
{
    using Setter = std::function<bool(const std::string&)>;
    auto integer = [](auto& target, long long min, long long max)
    {
        return Setter(
            [&target, min, max](const std::string& v)
            {
                long long n = 0;
                if (!ParseInteger(v, min, max, n))
                    return false;
                // The setter holds a reference into o and must not outlive it. The limits given
                // with each option keep this cast from losing bits.
                target = static_cast<std::remove_reference_t<decltype(target)>>(n);
                return true;
            });
    };
    const std::map<std::string, Setter> withValue = {
        {"--tcp",
         [&](const std::string& v)
         {
             // The last colon splits off the port, so a host part with colons of its own passes.
             // An empty host is refused, port 0 is accepted, and the text is stored whole.
             auto colon = v.rfind(':');
             long long port = 0;
             if (colon == std::string::npos || colon == 0 ||
                 !ParseInteger(v.substr(colon + 1), 0, 65535, port))
                 return false;
             o.tcp.push_back(v);
             return true;
         }},
        {"--pty",
         [&](const std::string& v)
         {
             if (v.empty())
                 return false;
             o.pty.push_back(v);
             return true;
         }},
        {"--address",
         [&](const std::string& v)
         {
             // Set even when the value equals the default, because the later check against
             // --station asks whether the option was used.
             o.bAddressGiven = true;
             return ParseAddress(v, o.wAddress);
         }},
        {"--station",
         [&](const std::string& v)
         {
             std::uint16_t address = 0;
             if (!ParseAddress(v, address))
                 return false;
             o.stations.push_back(address);
             return true;
         }},
        {"--checksum",
         [&](const std::string& v)
         {
             static const std::map<std::string, EChecksum> names = {{"none", EChecksum::None},
                                                                    {"crc16", EChecksum::Crc16},
                                                                    {"xor", EChecksum::Xor},
                                                                    {"or", EChecksum::Or},
                                                                    {"sum", EChecksum::Sum}};
             auto it = names.find(v);
             if (it == names.end())
                 return false;
             o.eChecksum = it->second;
             return true;
         }},
        {"--state",
         [&](const std::string& v)
         {
             o.strStateFile = v;
             return !v.empty();
         }},
        {"--log",
         [&](const std::string& v)
         {
             o.strLogFile = v;
             return !v.empty();
         }},
        {"--firmware-out",
         [&](const std::string& v)
         {
             o.strFirmwareOut = v;
             return !v.empty();
         }},
        {"--baud", integer(o.dwBaud, 1, 10000000)},
        {"--fault",
         [&](const std::string& v)
         {
             std::string reason;
             auto fault = ParseFault(v, reason);
             if (!fault)
                 return false;
             o.faults.Add(*fault);
             return true;
         }},
        {"--type",
         [&](const std::string& v)
         {
             long long n = 0;
             // One character stands for its own character code, even a digit: 5 gives 53, while 05
             // or 0x5 gives the number 5.
             if (v.size() == 1)
                 o.info.byType = static_cast<std::uint8_t>(v[0]);
             else if (ParseInteger(v, 0, 255, n))
                 o.info.byType = static_cast<std::uint8_t>(n);
             else
                 return false;
             return true;
         }},
        {"--boot-rev", [&](const std::string& v)
         { return ParseRevision(v, o.info.byBootLetter, o.info.byBootNumber); }},
        {"--exec-rev",
         [&](const std::string& v)
         {
             o.bExecRevisionGiven = true;
             return ParseRevision(v, o.info.byExecLetter, o.info.byExecNumber);
         }},
        {"--exec-memory", integer(o.info.dwExecMemoryKb, 0, 0xFFFFFFFFll)},
        {"--user-memory", integer(o.info.dwUserMemoryKb, 0, 0xFFFFFFFFll)},
        {"--running-from",
         [&](const std::string& v)
         {
             if (v != "boot" && v != "exec")
                 return false;
             o.info.byRunningFrom = v == "exec" ? 1 : 0;
             o.bRunningFromGiven = true;
             return true;
         }},
        {"--hardware", integer(o.info.byHardware, 0, 255)},
        {"--io-mode", integer(o.io.byMode, 0, 255)},
        {"--io-rpm", integer(o.io.wRpm, 0, 65535)},
        {"--io-position", integer(o.io.nPosition, INT32_MIN, INT32_MAX)},
        {"--io-inputs", integer(o.io.byInputs, 0, 255)},
        {"--io-outputs", integer(o.io.dwOutputs, 0, 0xFFFFFFFFll)},
        {"--io-zero",
         [&](const std::string& v)
         {
             long long n = 0;
             if (!ParseInteger(v, INT32_MIN, INT32_MAX, n))
                 return false;
             o.io.nZeroOffset = static_cast<std::int32_t>(n);
             o.bZeroOffsetGiven = true;
             return true;
         }},
        {"--io-step", integer(o.io.nStep, INT32_MIN, INT32_MAX)},
    };

    // Endpoints, stations and faults add up; every other option is given at most once.
    SCommandGrammar grammar;
    for (const auto& [name, setter] : withValue)
    {
        // The parser learns its value options from the table, so a new one needs just an entry
        // there, plus a place in this list if it may be repeated.
        const bool repeatable =
            name == "--tcp" || name == "--pty" || name == "--station" || name == "--fault";
        grammar.options.push_back({name.substr(2), 0, "VALUE", repeatable});
    }
    grammar.options.push_back({"master", 0, nullptr});
    grammar.options.push_back({"exit-with-stdin", 0, nullptr});
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    CCommandLine line;
    if (!line.Parse(args, grammar, error))
        return false;
    // Help and version return before the checks below, so they work without an endpoint; with both
    // given, help wins.
    if (line.Help() || line.Version())
    {
        o.bHelp = line.Help();
        o.bVersion = !line.Help();
        return true;
    }
    for (const SOptionUse& use : line.Uses())
    {
        const std::string arg = "--" + use.name;
        if (arg == "--master")
        {
            o.bMaster = true;
            continue;
        }
        if (arg == "--exit-with-stdin")
        {
            o.bExitWithStdin = true;
            continue;
        }
        if (!withValue.at(arg)(use.value))
        {
            if (arg == "--fault")
                error = texts::kBadFault + use.value;
            else
                error = std::string(texts::kBadValue) + arg + ": " + use.value;
            return false;
        }
    }
    if (o.tcp.empty() && o.pty.empty())
    {
        error = texts::kNoEndpoint;
        return false;
    }
    // Build gives each station its own address and makes it a master, so the other two options
    // would have no effect beside --station.
    if (!o.stations.empty() && (o.bMaster || o.bAddressGiven))
    {
        error = texts::kStationWithMaster;
        return false;
    }
    // Each address is compared with those before it, so a repeat is reported at its second place.
    // Two stations with one address would also get the same state and firmware file names.
    for (std::size_t i = 0; i < o.stations.size(); ++i)
        for (std::size_t k = 0; k < i; ++k)
            if (o.stations[i] == o.stations[k])
            {
                error = texts::kDuplicateStation + AddressText(o.stations[i]);
                return false;
            }
    // Tested once all options are read, because a --fault may come before the --station it names.
    // Without this, a fault for an unknown station would match no unit in Build and silently do
    // nothing. With no --station, wAddress is the one address that counts: a fault for 2,1 is
    // refused while the unit sits at 1,1.
    for (const auto& fault : o.faults.All())
    {
        if (fault.nStation < 0)
            continue;
        const auto station = static_cast<std::uint16_t>(fault.nStation);
        const bool known = o.stations.empty() ? station == o.wAddress
                                              : std::find(o.stations.begin(), o.stations.end(),
                                                          station) != o.stations.end();
        if (!known)
        {
            error = texts::kFaultStationUnknown + AddressText(station);
            return false;
        }
    }
    return true;
}

} // namespace draxosim
