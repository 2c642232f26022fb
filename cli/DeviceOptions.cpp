/*
 * Turns the command line of a device command into SDeviceOptions. Grammar builds the list of
 * accepted options from the command's flags, and Read walks the parsed uses in order, storing each
 * value and stopping at the first error. The checks that concern several options run after the
 * last use, because options may come in any order. Both steps must be given the same syntax, which
 * Parse does for its callers. On failure the options may be half filled and only the error text
 * counts.
 */
#include "DeviceOptions.h"

#include "DeviceCommandTexts.h"

#include <charconv>

namespace DeviceOptions
{
namespace
{
constexpr int MaxGroup = 15;
constexpr int MaxUnit = 4095;
// 3600000 ms is one hour; 0 is accepted too.
constexpr int MaxIntervalMs = 3600000;

// The meaning of each option; the grammar has already refused every option the command does not
// take, a missing value and a switch given a value.
class CReader
{
public:
    // The reader keeps references only, so the syntax, options and error text must outlive it.
    // Read uses it as a temporary within one expression.
    CReader(const SDeviceSyntax& syntax, SDeviceOptions& options, std::string& error)
        : m_syntax(syntax), m_options(options), m_error(error)
    {
    }

    bool Run(const CCommandLine& line)
    {
        // Uses are handled in the order they were typed, so with several mistakes the first one is
        // reported.
        for (const SOptionUse& use : line.Uses())
        {
            if (!Option(use))
                return false;
        }
        m_options.files = line.Operands();
        return Finish();
    }

private:
    bool Fail(const std::string& text)
    {
        m_error = text;
        return false;
    }

    bool Takes(unsigned flag) const { return (m_syntax.flags & flag) != 0; }

    // Stores a number only after it passed the range check; on failure the target stays as it was.
    // The message names the option, both limits and the rejected text.
    bool Number(const SOptionUse& use, int low, int high, std::optional<int>& target)
    {
        int number = 0;
        if (!ParseNumber(use.value, low, high, number))
            return Fail("--" + use.name + DeviceCommandTexts::ExpectsNumber + std::to_string(low) +
                        DeviceCommandTexts::And + std::to_string(high) + DeviceCommandTexts::Got +
                        use.value);
        target = number;
        return true;
    }

    // The comma alone decides the form: "5" is a plain unit number that goes with --group, while
    // "2,5" names group and unit together.
    bool Unit(const SOptionUse& use)
    {
        if (use.value.find(',') != std::string::npos)
            return Station(use);
        if (m_sawStation)
            return Fail(DeviceCommandTexts::UnitFormsMixed);
        // The grammar lets --unit repeat for the sake of the G,U form, so a repeated plain number
        // has to be refused here.
        if (m_options.unit)
            return Fail("--unit" + std::string(DeviceCommandTexts::GivenTwice));
        return Number(use, 0, MaxUnit, m_options.unit);
    }

    bool Station(const SOptionUse& use)
    {
        // Parsed into a local first, since ParseStation may have written the group before it finds
        // the unit wrong.
        SDeviceStation station;
        if (!ParseStation(use.value, station))
            return Fail("--unit" + std::string(DeviceCommandTexts::ExpectsStation) + use.value);
        // Together with the check in Unit this refuses a mix of both forms, whichever comes first.
        if (m_options.unit)
            return Fail(DeviceCommandTexts::UnitFormsMixed);
        m_sawStation = true;
        // Compares the numbers and not the text, so "2,5" and "2,05" count as the same unit.
        for (const SDeviceStation& known : m_options.stations)
        {
            if (known.group == station.group && known.unit == station.unit)
                return Fail(DeviceCommandTexts::UnitTwicePrefix + use.value +
                            DeviceCommandTexts::UnitTwiceSuffix);
        }
        m_options.stations.push_back(station);
        return true;
    }

    // An empty argument counts as a missing value here, so a stored port or backup folder is not
    // an empty string.
    bool NonEmpty(const SOptionUse& use, std::optional<std::string>& target)
    {
        if (use.value.empty())
            return Fail("--" + use.name + DeviceCommandTexts::NeedsValue);
        target = use.value;
        return true;
    }

    bool Option(const SOptionUse& use)
    {
        const std::string& name = use.name;
        if (name == "port")
            return NonEmpty(use, m_options.port);
        if (name == "group")
            return Number(use, 0, MaxGroup, m_options.group);
        if (name == "unit")
            return Unit(use);
        if (name == "interval")
            return Number(use, 0, MaxIntervalMs, m_options.intervalMs);
        if (name == "backup")
            return NonEmpty(use, m_options.backupFolder);
        // The switches.
        bool SDeviceOptions::*const target = name == "json"        ? &SDeviceOptions::json
                                             : name == "yes"       ? &SDeviceOptions::yes
                                             : name == "watch"     ? &SDeviceOptions::watch
                                             : name == "no-backup" ? &SDeviceOptions::noBackup
                                             : name == "stored"    ? &SDeviceOptions::storedOnly
                                             : name == "quiet"     ? &SDeviceOptions::quiet
                                             : name == "verbose"   ? &SDeviceOptions::verbose
                                             : name == "trace"     ? &SDeviceOptions::trace
                                             : name == "verify"    ? &SDeviceOptions::verify
                                                                   : nullptr;
        // A command's own options (its grammar took them) are the command's to read.
        if (target != nullptr)
            m_options.*target = true;
        return true;
    }

    bool Finish()
    {
        // Tests whether the option was given, not its value: "--interval 0" without --watch is
        // refused as well.
        if (m_options.intervalMs && !m_options.watch)
            return Fail(DeviceCommandTexts::IntervalNeedsWatch);
        if (m_options.backupFolder && m_options.noBackup)
            return Fail(DeviceCommandTexts::BackupOptionsMixed);
        if (m_options.quiet && m_options.verbose)
            return Fail(DeviceCommandTexts::QuietAndVerbose);
        // Must come before the short form is unfolded below, because that step sets the group
        // itself and would then look like a mix.
        if (m_sawStation && m_options.group)
            return Fail(DeviceCommandTexts::UnitFormsMixed);
        // Where one unit is meant, "--unit G,U" is a short form of "--group G --unit U".
        if (!Takes(FlagStations) && !m_options.stations.empty())
        {
            if (m_options.stations.size() > 1)
                return Fail(DeviceCommandTexts::OneUnitOnly);
            // "--unit 2,5" ends as group 2, unit 5 and an empty station list, so a command without
            // FlagStations needs to look only at group and unit.
            m_options.group = m_options.stations.front().group;
            m_options.unit = m_options.stations.front().unit;
            m_options.stations.clear();
        }
        return true;
    }

    const SDeviceSyntax& m_syntax;
    SDeviceOptions& m_options;
    std::string& m_error;
    // Set once a G,U form was accepted; it marks the form in use for the later checks.
    bool m_sawStation = false;
};
} // namespace

SCommandGrammar Grammar(unsigned flags, size_t fileCount)
{
    SCommandGrammar grammar;
    // Equal limits demand exactly this many operands, which lets a command index its files without
    // checking the count.
    grammar.minOperands = fileCount;
    grammar.maxOperands = fileCount;
    // A short name of 0 means there is none, and a null value name makes the option a switch.
    auto add = [&grammar](const char* name, char shortName, const char* value, bool repeatable)
    { grammar.options.push_back({name, shortName, value, repeatable}); };
    if ((flags & FlagNoConnection) == 0)
    {
        add("port", 0, "PORT", false);
        add("group", 0, "G", false);
        // Once as U (with --group), or as G,U once per unit; Read tells the forms apart.
        add("unit", 0, "U", true);
        add("quiet", 'q', nullptr, false);
        add("verbose", 'v', nullptr, false);
        add("trace", 0, nullptr, false);
    }
    if ((flags & FlagJson) != 0)
        add("json", 0, nullptr, false);
    if ((flags & FlagYes) != 0)
        add("yes", 0, nullptr, false);
    if ((flags & FlagWatch) != 0)
    {
        add("watch", 0, nullptr, false);
        add("interval", 0, "MS", false);
    }
    if ((flags & FlagBackup) != 0)
    {
        add("backup", 0, "DIR", false);
        // Only a command that makes a backup can leave it out; listing them keeps none.
        if ((flags & FlagNoConnection) == 0)
            add("no-backup", 0, nullptr, false);
    }
    if ((flags & FlagStored) != 0)
        add("stored", 0, nullptr, false);
    if ((flags & FlagVerify) != 0)
        add("verify", 0, nullptr, false);
    return grammar;
}

// Writes the value only on success, so a caller's default survives a bad text.
bool ParseNumber(const std::string& text, int low, int high, int& value)
{
    int number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    // from_chars takes a minus sign, so without this test "-0" would pass where low is 0.
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    const auto [stop, problem] = std::from_chars(begin, end, number);
    // A number too large for int is reported in the error code, and trailing text such as in "12x"
    // leaves stop short of the end.
    if (problem != std::errc() || stop != end || number < low || number > high)
        return false;
    value = number;
    return true;
}

bool ParseStation(const std::string& text, SDeviceStation& station)
{
    const size_t comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    // Splits at the first comma, so "2,5,7" fails on the rest "5,7" and "2," on its empty unit.
    // The group may already be written when the unit is refused.
    return ParseNumber(text.substr(0, comma), 0, MaxGroup, station.group) &&
           ParseNumber(text.substr(comma + 1), 0, MaxUnit, station.unit);
}

bool Read(const CCommandLine& line, const SDeviceSyntax& syntax, SDeviceOptions& options,
          std::string& error)
{
    // Starts from the defaults, so nothing from an earlier read of the same object remains.
    options = SDeviceOptions();
    return CReader(syntax, options, error).Run(line);
}

bool Parse(const std::vector<std::string>& args, const SDeviceSyntax& syntax,
           SDeviceOptions& options, std::string& error)
{
    CCommandLine line;
    // Read runs only when the grammar accepted the arguments; the reader relies on that and does
    // not report unknown options.
    return line.Parse(args, Grammar(syntax.flags, syntax.fileCount), error) &&
           Read(line, syntax, options, error);
}
} // namespace DeviceOptions
