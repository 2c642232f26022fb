#include "DeviceOptions.h"

#include "DeviceCommandTexts.h"

#include <charconv>

namespace DeviceOptions
{
namespace
{
constexpr int MaxGroup = 15;
constexpr int MaxUnit = 4095;
constexpr int MaxIntervalMs = 3600000;

struct SWord
{
    std::string name;  // "--port"
    std::string value; // after '=' when given that way
    bool hasValue = false;
};

SWord Split(const std::string& arg)
{
    SWord word;
    const size_t equals = arg.find('=');
    if (equals == std::string::npos)
    {
        word.name = arg;
        return word;
    }
    word.name = arg.substr(0, equals);
    word.value = arg.substr(equals + 1);
    word.hasValue = true;
    return word;
}

class CParser
{
public:
    CParser(const std::vector<std::string>& args, const SDeviceSyntax& syntax,
            SDeviceOptions& options, std::string& error)
        : m_args(args), m_syntax(syntax), m_options(options), m_error(error)
    {
    }

    bool Run()
    {
        bool onlyFiles = false;
        for (m_index = 0; m_index < m_args.size(); ++m_index)
        {
            const std::string& arg = m_args[m_index];
            if (onlyFiles || arg.size() < 2 || arg[0] != '-')
            {
                m_options.files.push_back(arg);
                continue;
            }
            if (arg == "--")
            {
                onlyFiles = true;
                continue;
            }
            if (!Option(Split(arg)))
                return false;
        }
        return Finish();
    }

private:
    bool Fail(const std::string& text)
    {
        m_error = text;
        return false;
    }

    bool Takes(unsigned flag) const { return (m_syntax.flags & flag) != 0; }

    // The value of an option that needs one: after '=' or the next word.
    bool Value(const SWord& word, std::string& value)
    {
        if (word.hasValue)
        {
            value = word.value;
            return true;
        }
        if (m_index + 1 >= m_args.size())
            return Fail(word.name + DeviceCommandTexts::NeedsValue);
        value = m_args[++m_index];
        return true;
    }

    bool Switch(const SWord& word, bool& target)
    {
        if (word.hasValue)
            return Fail(word.name + DeviceCommandTexts::TakesNoValue);
        target = true;
        return true;
    }

    bool Number(const SWord& word, int low, int high, std::optional<int>& target)
    {
        if (target)
            return Fail(word.name + DeviceCommandTexts::GivenTwice);
        std::string value;
        if (!Value(word, value))
            return false;
        int number = 0;
        if (!ParseNumber(value, low, high, number))
            return Fail(word.name + DeviceCommandTexts::ExpectsNumber + std::to_string(low) +
                        DeviceCommandTexts::And + std::to_string(high) + DeviceCommandTexts::Got +
                        value);
        target = number;
        return true;
    }

    bool Unit(const SWord& word)
    {
        std::string value;
        if (!Value(word, value))
            return false;
        if (value.find(',') != std::string::npos)
            return ParseStationValue(word, value);
        if (m_sawStation)
            return Fail(DeviceCommandTexts::UnitFormsMixed);
        if (m_options.unit)
            return Fail(word.name + DeviceCommandTexts::GivenTwice);
        int number = 0;
        if (!ParseNumber(value, 0, MaxUnit, number))
            return Fail(word.name + DeviceCommandTexts::ExpectsNumber + "0" +
                        DeviceCommandTexts::And + std::to_string(MaxUnit) +
                        DeviceCommandTexts::Got + value);
        m_options.unit = number;
        return true;
    }

    bool ParseStationValue(const SWord& word, const std::string& value)
    {
        SDeviceStation station;
        if (!ParseStation(value, station))
            return Fail(word.name + DeviceCommandTexts::ExpectsStation + value);
        if (m_options.unit)
            return Fail(DeviceCommandTexts::UnitFormsMixed);
        m_sawStation = true;
        for (const SDeviceStation& known : m_options.stations)
        {
            if (known.group == station.group && known.unit == station.unit)
                return Fail(DeviceCommandTexts::UnitTwicePrefix + value +
                            DeviceCommandTexts::UnitTwiceSuffix);
        }
        m_options.stations.push_back(station);
        return true;
    }

    bool Option(const SWord& word)
    {
        const bool connection = !Takes(FlagNoConnection);
        if (connection && word.name == "--port")
        {
            if (m_options.port)
                return Fail(word.name + DeviceCommandTexts::GivenTwice);
            std::string value;
            if (!Value(word, value))
                return false;
            if (value.empty())
                return Fail(word.name + DeviceCommandTexts::NeedsValue);
            m_options.port = value;
            return true;
        }
        if (connection && word.name == "--group")
            return Number(word, 0, MaxGroup, m_options.group);
        if (connection && word.name == "--unit")
            return Unit(word);
        if (Takes(FlagJson) && word.name == "--json")
            return Switch(word, m_options.json);
        if (Takes(FlagYes) && word.name == "--yes")
            return Switch(word, m_options.yes);
        if (Takes(FlagWatch) && word.name == "--watch")
            return Switch(word, m_options.watch);
        if (Takes(FlagWatch) && word.name == "--interval")
            return Number(word, 0, MaxIntervalMs, m_options.intervalMs);
        if (Takes(FlagBackup) && word.name == "--backup")
        {
            if (m_options.backupFolder)
                return Fail(word.name + DeviceCommandTexts::GivenTwice);
            std::string value;
            if (!Value(word, value))
                return false;
            if (value.empty())
                return Fail(word.name + DeviceCommandTexts::NeedsValue);
            m_options.backupFolder = value;
            return true;
        }
        if (Takes(FlagBackup) && word.name == "--no-backup")
            return Switch(word, m_options.noBackup);
        if (Takes(FlagStored) && word.name == "--stored")
            return Switch(word, m_options.storedOnly);
        return Fail(DeviceCommandTexts::UnknownOption + word.name);
    }

    bool Finish()
    {
        if (m_options.intervalMs && !m_options.watch)
            return Fail(DeviceCommandTexts::IntervalNeedsWatch);
        if (m_options.backupFolder && m_options.noBackup)
            return Fail(DeviceCommandTexts::BackupOptionsMixed);
        if (m_sawStation && m_options.group)
            return Fail(DeviceCommandTexts::UnitFormsMixed);
        // Where one unit is meant, "--unit G,U" is a short form of "--group G --unit U".
        if (!Takes(FlagStations) && !m_options.stations.empty())
        {
            if (m_options.stations.size() > 1)
                return Fail(DeviceCommandTexts::OneUnitOnly);
            m_options.group = m_options.stations.front().group;
            m_options.unit = m_options.stations.front().unit;
            m_options.stations.clear();
        }
        if (m_options.files.size() != m_syntax.fileCount)
            return Fail(DeviceCommandTexts::WrongFileCount);
        return true;
    }

    const std::vector<std::string>& m_args;
    const SDeviceSyntax& m_syntax;
    SDeviceOptions& m_options;
    std::string& m_error;
    size_t m_index = 0;
    bool m_sawStation = false;
};
} // namespace

bool ParseNumber(const std::string& text, int low, int high, int& value)
{
    int number = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return false;
    const auto [stop, problem] = std::from_chars(begin, end, number);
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
    return ParseNumber(text.substr(0, comma), 0, MaxGroup, station.group) &&
           ParseNumber(text.substr(comma + 1), 0, MaxUnit, station.unit);
}

bool Parse(const std::vector<std::string>& args, const SDeviceSyntax& syntax,
           SDeviceOptions& options, std::string& error)
{
    options = SDeviceOptions();
    return CParser(args, syntax, options, error).Run();
}
} // namespace DeviceOptions
