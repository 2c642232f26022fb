/*
 * Turns the argument list into an SZorveCommandLine in one pass from left to right, and builds the
 * help text. Each argument is either a file name or an option; options are matched against the
 * program's own first and then against the toolkit table. A fault ends the pass at once through
 * Refuse, while a request for help or the version is only noted until the whole line has been
 * checked.
 */
#include "ZorveCommandLine.h"

#include "ShellTexts.h"
#include "TextUtil.h"

#include <array>

namespace
{
struct SToolkitOption
{
    const char* name; // without dashes
    bool takesValue;
};

// The toolkit's options a user may give the program (as its documentation lists them).
constexpr std::array<SToolkitOption, 19> kToolkitOptions = {{
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"display", true},
    {"geometry", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"style", true},
    {"stylesheet", true},
    {"session", true},
    {"qmljsdebugger", true},
    {"reverse", false},
    {"widgetcount", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
}};

// Matches the whole name, case included. The result points into the constant table, so it stays
// valid; null means the toolkit has no such option here.
const SToolkitOption* FindToolkitOption(const std::string& name)
{
    for (const SToolkitOption& option : kToolkitOptions)
        if (name == option.name)
            return &option;
    return nullptr;
}

// Starts from a fresh result, so a demo flag or toolkit options gathered before the fault do not
// reach the caller.
SZorveCommandLine Refuse(std::string error)
{
    SZorveCommandLine line;
    line.action = SZorveCommandLine::EAction::Error;
    line.error = std::move(error);
    return line;
}
} // namespace

SZorveCommandLine ParseZorveCommandLine(const std::vector<std::string>& args)
{
    SZorveCommandLine line;
    std::vector<std::string> files;
    bool options = true;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // After "--" even "-x" is a file name. A lone "-" comes here too, being shorter than two
        // characters, and is refused on either side of "--".
        if (!options || arg.size() < 2 || arg[0] != '-')
        {
            if (arg == "-")
                return Refuse(ShellText::UsageNoStdin);
            files.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            options = false;
            continue;
        }
        // "--name=value" and "--name value"; the toolkit's options also with one dash.
        const bool longForm = arg.compare(0, 2, "--") == 0;
        std::string name = arg.substr(longForm ? 2 : 1);
        std::string value;
        bool hasValue = false;
        // Only the first equals sign splits: "--title=a=b" gives the name "title" and the value
        // "a=b". With a single dash nothing is split, so "-style=x" is looked up whole and refused
        // as unknown.
        if (const size_t equals = name.find('='); longForm && equals != std::string::npos)
        {
            value = name.substr(equals + 1);
            name.resize(equals);
            hasValue = true;
        }
        const std::string shown = (longForm ? "--" : "-") + name;
        // The first of them answers; the rest of the line is still checked.
        auto answer = [&line](SZorveCommandLine::EAction action)
        {
            if (line.action == SZorveCommandLine::EAction::Run)
                line.action = action;
        };
        // The long names need both dashes: "-help" passes these tests by and ends as an unknown
        // option.
        if (arg == "-h" || (longForm && name == "help"))
            answer(SZorveCommandLine::EAction::Help);
        else if (longForm && name == "help-all")
            answer(SZorveCommandLine::EAction::HelpAll);
        else if (arg == "-V" || (longForm && name == "version"))
            answer(SZorveCommandLine::EAction::Version);
        else if (name == "demo" && longForm)
            line.demo = true;
        else if (const SToolkitOption* toolkit = FindToolkitOption(name))
        {
            if (toolkit->takesValue && !hasValue)
            {
                if (i + 1 >= args.size())
                    return Refuse(StrFormat(ShellText::UsageNeedsValue, shown.c_str()));
                // Moving i on keeps the value from being read again as a file or an option. It is
                // taken as it stands, even when it begins with a dash.
                value = args[++i];
                hasValue = true;
            }
            else if (!toolkit->takesValue && hasValue)
                return Refuse(StrFormat(ShellText::UsageTakesNoValue, shown.c_str()));
            // Both spellings are handed on in one form: "--platform=offscreen" becomes "-platform"
            // followed by "offscreen".
            line.toolkit.push_back("-" + name);
            if (toolkit->takesValue)
                line.toolkit.push_back(value);
            continue;
        }
        else
            return Refuse(StrFormat(ShellText::UsageUnknownOption, arg.c_str()));
        // Only the program's own options get this far, and none takes a value, so "--demo=1" is
        // refused.
        if (hasValue)
            return Refuse(StrFormat(ShellText::UsageTakesNoValue, shown.c_str()));
    }
    // Comes before the file count, so "--help a b" still shows the help.
    if (line.action != SZorveCommandLine::EAction::Run)
        return line;
    if (files.size() > 1)
        return Refuse(ShellText::UsageOneFile);
    if (!files.empty())
        line.file = files.front();
    return line;
}

std::string ZorveUsage(bool withToolkit)
{
    std::string text = ShellText::Usage;
    if (withToolkit)
        text += ShellText::UsageToolkit;
    return text;
}
