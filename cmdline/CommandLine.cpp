/*
 * Turns the words of a command line into operands, option uses and the help and version flags,
 * guided by a grammar. Parse looks for help first, then walks the words once, handing each option
 * word to Long or Short. Both look up its rule, may take the following word through NextValue by
 * moving the shared index, and record the result through Add. Has, Value and Values then search
 * that list by long name. After a refusal, the object may hold the part read so far.
 */
#include "CommandLine.h"

namespace
{
namespace Texts = CommandLineTexts;

const SOptionRule* FindLong(const SCommandGrammar& grammar, const std::string& name)
{
    for (const SOptionRule& rule : grammar.options)
    {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

const SOptionRule* FindShort(const SCommandGrammar& grammar, char letter)
{
    for (const SOptionRule& rule : grammar.options)
    {
        // A shortName of 0 means the rule has no short form and must not match.
        if (rule.shortName != 0 && rule.shortName == letter)
            return &rule;
    }
    return nullptr;
}

bool IsHelpWord(const std::string& word)
{
    return word == "--help" || word == "-h";
}

// The next word as an option's value. A word that is itself a long option is taken for a value
// left out ("--port --json"), which "--port=--json" still allows on purpose.
bool NextValue(const std::vector<std::string>& args, size_t& index, std::string& value)
{
    // Only a leading double dash is refused, so "-" and "-5" are accepted as values.
    if (index + 1 >= args.size() || args[index + 1].rfind("--", 0) == 0)
        return false;
    // Moves the caller's index too, so that Parse does not read the value again as a word of its
    // own.
    value = args[++index];
    return true;
}
} // namespace

bool CCommandLine::Parse(const std::vector<std::string>& args, const SCommandGrammar& grammar,
                         std::string& error)
{
    *this = CCommandLine();
    for (const std::string& word : args)
    {
        // Words after "--" are operands, so a file named --help can still be given there.
        if (word == "--")
            break;
        // Whole words only: an h inside a group such as -qh is not help and needs a rule of its
        // own. The scan ignores context, so "-o -h" asks for help as well.
        if (IsHelpWord(word))
        {
            m_bHelp = true;
            return true;
        }
    }
    bool onlyOperands = false;
    for (size_t index = 0; index < args.size(); ++index)
    {
        const std::string& word = args[index];
        // An empty word is an operand; testing for it first also keeps word[0] meaningful.
        if (onlyOperands || word == "-" || word.empty() || word[0] != '-')
        {
            m_operands.push_back(word);
            continue;
        }
        if (word == "--")
        {
            onlyOperands = true;
            continue;
        }
        // word[1] exists, since a lone "-" was taken as an operand above.
        const bool ok = word[1] == '-' ? Long(args, index, grammar, error)
                                       : Short(args, index, grammar, error);
        if (!ok)
            return false;
    }
    // A version request needs no operands, so their count is not checked, but a wrong option has
    // been refused by now.
    if (m_bVersion)
        return true;
    if (m_operands.size() < grammar.minOperands || m_operands.size() > grammar.maxOperands)
    {
        error = Texts::WrongArguments;
        return false;
    }
    return true;
}

bool CCommandLine::Long(const std::vector<std::string>& args, size_t& index,
                        const SCommandGrammar& grammar, std::string& error)
{
    const std::string& word = args[index];
    const size_t equals = word.find('=');
    // Cut at the first equals sign: --port=80 has it at 6, so four characters from position 2 give
    // "port". In --name=a=b the value is a=b.
    const std::string name = word.substr(2, equals == std::string::npos ? std::string::npos
                                                                        : equals - 2);
    const std::string shown = "--" + name;
    // Handled before the lookup, so a grammar cannot give --version a meaning of its own.
    if (name == "version")
    {
        if (equals != std::string::npos)
        {
            error = shown + Texts::TakesNoValue;
            return false;
        }
        m_bVersion = true;
        return true;
    }
    const SOptionRule* rule = FindLong(grammar, name);
    if (rule == nullptr)
    {
        error = Texts::UnknownOption + shown;
        return false;
    }
    if (rule->value == nullptr)
    {
        if (equals != std::string::npos)
        {
            error = shown + Texts::TakesNoValue;
            return false;
        }
        return Add(*rule, std::string(), error);
    }
    std::string value;
    // "--name=" counts as a value that is given but empty; the next word is not taken then.
    if (equals != std::string::npos)
        value = word.substr(equals + 1);
    else if (!NextValue(args, index, value))
    {
        error = shown + Texts::NeedsValue;
        return false;
    }
    return Add(*rule, value, error);
}

bool CCommandLine::Short(const std::vector<std::string>& args, size_t& index,
                         const SCommandGrammar& grammar, std::string& error)
{
    const std::string word = args[index];
    // The whole word is checked first, so "-x.zrv" is named as given rather than as "-x".
    for (size_t at = 1; at < word.size(); ++at)
    {
        const char letter = word[at];
        const SOptionRule* rule = FindShort(grammar, letter);
        // V stands for the version only while the grammar has no rule with that letter.
        if (letter == 'V' && rule == nullptr)
            continue;
        if (rule == nullptr)
        {
            error = Texts::UnknownOption + word;
            return false;
        }
        // The rest of the word is this option's value, not letters to check.
        if (rule->value != nullptr)
            break;
    }
    for (size_t at = 1; at < word.size(); ++at)
    {
        const char letter = word[at];
        const SOptionRule* rule = FindShort(grammar, letter);
        // The first pass let only V through without a rule, so nothing else can arrive here.
        if (rule == nullptr)
        {
            m_bVersion = true;
            continue;
        }
        if (rule->value == nullptr)
        {
            if (!Add(*rule, std::string(), error))
                return false;
            continue;
        }
        // -oVALUE or -o VALUE: the rest of the word, else the next one.
        std::string value = word.substr(at + 1);
        // In -qoOUT the value of o is OUT; in "-qo OUT" the rest is empty and the next word is
        // taken. An equals sign is not special here: -o=x gives "=x".
        if (value.empty() && !NextValue(args, index, value))
        {
            error = std::string("-") + letter + Texts::NeedsValue;
            return false;
        }
        return Add(*rule, value, error);
    }
    return true;
}

bool CCommandLine::Add(const SOptionRule& rule, const std::string& value, std::string& error)
{
    // Uses are stored by long name, so a short and a long spelling of the same option also count
    // as given twice.
    if (!rule.repeatable && Has(rule.name))
    {
        error = "--" + rule.name + Texts::GivenTwice;
        return false;
    }
    m_uses.push_back({rule.name, value});
    return true;
}

bool CCommandLine::Has(const std::string& name) const
{
    for (const SOptionUse& use : m_uses)
    {
        if (use.name == name)
            return true;
    }
    return false;
}

std::optional<std::string> CCommandLine::Value(const std::string& name) const
{
    // Returns the first use, so Values is the one to call for a repeatable option. A switch that
    // was given yields an empty string, while nullopt means not given.
    for (const SOptionUse& use : m_uses)
    {
        if (use.name == name)
            return use.value;
    }
    return std::nullopt;
}

std::vector<std::string> CCommandLine::Values(const std::string& name) const
{
    // Stays empty when the option was not given.
    std::vector<std::string> values;
    for (const SOptionUse& use : m_uses)
    {
        if (use.name == name)
            values.push_back(use.value);
    }
    return values;
}
