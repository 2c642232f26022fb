#pragma once
// The option grammar every ZORVE program reads its command line with:
//   --name value  and  --name=value   an option with a value
//   --name                            a switch
//   -x                                a short switch; several may share one word (-qv)
//   --                                ends the options: every later word is an operand
//   -                                 an operand (standard input or output, where a command says so)
// -h/--help and -V/--version are known to every grammar. A word that starts with '-' and names no
// option of the grammar is refused, never taken for a file name.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct SOptionRule
{
    std::string name;         // without the dashes: "port"
    char shortName = 0;       // 'q' for -q; 0 when there is none
    const char* value = nullptr; // "PORT" when the option takes a value; null for a switch
    bool repeatable = false;  // may be given more than once (all values are kept, in order)
};

struct SCommandGrammar
{
    std::vector<SOptionRule> options;
    size_t minOperands = 0;
    size_t maxOperands = 0;
    static constexpr size_t Unbounded = static_cast<size_t>(-1);
};

// One option as given: its long name, and its value where it takes one.
struct SOptionUse
{
    std::string name;
    std::string value;
};

class CCommandLine
{
public:
    // Reads `args` (the words after the program or command name). False with the reason in
    // `error` (a sentence that names the word at fault) when the line is wrong. -h/--help before
    // any "--" wins over everything else: Help() is then true and nothing else is checked.
    bool Parse(const std::vector<std::string>& args, const SCommandGrammar& grammar,
               std::string& error);

    bool Help() const { return m_bHelp; }
    bool Version() const { return m_bVersion; }
    bool Has(const std::string& name) const;
    // The value of a non-repeatable option, when given.
    std::optional<std::string> Value(const std::string& name) const;
    // Every value of an option, in the order given.
    std::vector<std::string> Values(const std::string& name) const;
    // Every option in the order given.
    const std::vector<SOptionUse>& Uses() const { return m_uses; }
    const std::vector<std::string>& Operands() const { return m_operands; }

private:
    bool Long(const std::vector<std::string>& args, size_t& index, const SCommandGrammar& grammar,
              std::string& error);
    bool Short(const std::vector<std::string>& args, size_t& index, const SCommandGrammar& grammar,
               std::string& error);
    bool Add(const SOptionRule& rule, const std::string& value, std::string& error);

    bool m_bHelp = false;
    bool m_bVersion = false;
    std::vector<SOptionUse> m_uses;
    std::vector<std::string> m_operands;
};

namespace CommandLineTexts
{
inline constexpr const char* UnknownOption = "unknown option ";
inline constexpr const char* NeedsValue = " needs a value";
inline constexpr const char* TakesNoValue = " takes no value";
inline constexpr const char* GivenTwice = " given twice";
inline constexpr const char* WrongArguments = "wrong number of arguments";
} // namespace CommandLineTexts
