// The option grammar every program shares, on its own: what a line yields and what it is refused
// for.
#include "CommandLine.h"

#include <gtest/gtest.h>

namespace
{
namespace Texts = CommandLineTexts;

// A grammar like a device command's: a value option, a repeatable one, switches with letters.
SCommandGrammar Grammar()
{
    // The fields are long name, short letter (0 for none), value label (nullptr for a switch) and
    // whether the option may repeat. Only "unit" repeats, and "port" and "unit" have no letter.
    // The cases below depend on this table and on the limit of two operands.
    SCommandGrammar grammar;
    grammar.options = {{"port", 0, "PORT"},
                       {"unit", 0, "U", true},
                       {"quiet", 'q', nullptr},
                       {"verbose", 'v', nullptr},
                       {"out", 'o', "FILE"}};
    grammar.minOperands = 0;
    grammar.maxOperands = 2;
    return grammar;
}

// "name=value" per option use, in order, then the operands after a '|'.
std::string Summary(const CCommandLine& line)
{
    // A switch has an empty value, so -qv followed by the operand a gives "quiet= verbose= | a".
    // With no options the text starts at the '|'.
    std::string text;
    for (const SOptionUse& use : line.Uses())
        text += use.name + "=" + use.value + " ";
    text += "|";
    for (const std::string& operand : line.Operands())
        text += " " + operand;
    return text;
}

struct SGoodCase
{
    // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
    // digits or underscores.
    const char* name;
    std::vector<std::string> args;
    std::string summary;
};

class CommandLineAccepts : public testing::TestWithParam<SGoodCase>
{
};

TEST_P(CommandLineAccepts, Yields)
{
    CCommandLine line;
    std::string error;
    // Stops here on a refusal, since the summary means something only after a successful parse.
    ASSERT_TRUE(line.Parse(GetParam().args, Grammar(), error)) << error;
    EXPECT_FALSE(line.Help());
    EXPECT_EQ(Summary(line), GetParam().summary);
}

// The value cases fix where a name ends and what counts as a value. "--port=a=b" splits at the
// first '=', leaving "a=b", and "--port=" is an empty value, not a missing one. As the next word,
// "-" and "-5" are accepted as values, while "--quiet" is refused in the other suite. In
// "-oout.pdf" the rest of the word after the letter is the value.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineAccepts,
    testing::Values(
        SGoodCase{"ValueAsNextWord", {"--port", "COM2", "a"}, "port=COM2 | a"},
        SGoodCase{"ValueAfterEquals", {"a", "--port=tcp:h:1"}, "port=tcp:h:1 | a"},
        SGoodCase{"EmptyValueAfterEquals", {"--port="}, "port= |"},
        SGoodCase{"EqualsInsideTheValue", {"--port=a=b"}, "port=a=b |"},
        SGoodCase{"DashIsAnOperand", {"-", "--out", "-"}, "out=- | -"},
        SGoodCase{"NegativeNumberIsAValue", {"--port", "-5"}, "port=-5 |"},
        SGoodCase{"DoubleDashEndsOptions", {"--", "-x.zrv", "--port"}, "| -x.zrv --port"},
        SGoodCase{"RepeatableKeepsOrder", {"--unit", "1,2", "--unit=3,4"}, "unit=1,2 unit=3,4 |"},
        SGoodCase{"ShortSwitchesCluster", {"-qv"}, "quiet= verbose= |"},
        SGoodCase{"ShortValueAttached", {"-oout.pdf"}, "out=out.pdf |"},
        SGoodCase{"ShortValueNextWord", {"-q", "-o", "x"}, "quiet= out=x |"}),
    [](const testing::TestParamInfo<SGoodCase>& param) { return std::string(param.param.name); });

struct SBadCase
{
    const char* name;
    std::vector<std::string> args;
    // The whole message, compared for equality, so it also fixes which word of the line gets the
    // blame.
    std::string error;
};

class CommandLineRefuses : public testing::TestWithParam<SBadCase>
{
};

TEST_P(CommandLineRefuses, NamingTheWord)
{
    CCommandLine line;
    std::string error;
    EXPECT_FALSE(line.Parse(GetParam().args, Grammar(), error));
    EXPECT_EQ(error, GetParam().error);
}

// The message names the option without its value: "--loud=3" is reported as "--loud". A bad letter
// in a cluster blames the whole word, "-qz". Repeats are counted per option and not per spelling,
// so "-q --quiet" is refused and names the second use. In the last case "--" itself is no operand,
// but "c" after it is the third where two are allowed.
INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineRefuses,
    testing::Values(
        SBadCase{"UnknownLong", {"--loud"}, Texts::UnknownOption + std::string("--loud")},
        SBadCase{"UnknownLongWithValue", {"--loud=3"}, Texts::UnknownOption + std::string("--loud")},
        // Never taken for a file name.
        SBadCase{"UnknownShortWord", {"-x.zrv"}, Texts::UnknownOption + std::string("-x.zrv")},
        SBadCase{"UnknownLetterInCluster", {"-qz"}, Texts::UnknownOption + std::string("-qz")},
        SBadCase{"MissingValueAtEnd", {"--port"}, "--port" + std::string(Texts::NeedsValue)},
        SBadCase{"OptionTakenForValue", {"--port", "--quiet"},
                 "--port" + std::string(Texts::NeedsValue)},
        SBadCase{"ShortMissingValue", {"-o"}, "-o" + std::string(Texts::NeedsValue)},
        SBadCase{"SwitchWithValue", {"--quiet=yes"}, "--quiet" + std::string(Texts::TakesNoValue)},
        SBadCase{"GivenTwice", {"--port", "a", "--port=b"},
                 "--port" + std::string(Texts::GivenTwice)},
        SBadCase{"ShortAndLongTwice", {"-q", "--quiet"}, "--quiet" + std::string(Texts::GivenTwice)},
        SBadCase{"TooManyOperands", {"a", "b", "--", "c"}, Texts::WrongArguments}),
    [](const testing::TestParamInfo<SBadCase>& param) { return std::string(param.param.name); });

TEST(CommandLineHelpAndVersion, HelpWinsBeforeDoubleDashOnly)
{
    std::string error;
    // Each line would be refused without the help option: an unknown option, three operands where
    // two are allowed, and a --port whose value is missing. Help has to win even when the error
    // comes first on the line.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--loud", "-h"}, {"a", "b", "c", "--help"}, {"--port", "--help"}})
    {
        CCommandLine line;
        EXPECT_TRUE(line.Parse(args, Grammar(), error)) << args.front();
        EXPECT_TRUE(line.Help()) << args.front();
    }
    // After "--" the same word is an ordinary operand, so no help is requested.
    CCommandLine afterDashes;
    EXPECT_TRUE(afterDashes.Parse({"--", "--help"}, Grammar(), error)) << error;
    EXPECT_FALSE(afterDashes.Help());
    EXPECT_EQ(afterDashes.Operands(), std::vector<std::string>{"--help"});
}

TEST(CommandLineHelpAndVersion, VersionInEitherFormSkipsTheOperandCount)
{
    // Exactly one operand is required and the lines below give none, so they pass only because a
    // version request skips that check.
    SCommandGrammar oneFile;
    oneFile.minOperands = oneFile.maxOperands = 1;
    std::string error;
    for (const char* word : {"-V", "--version"})
    {
        CCommandLine line;
        EXPECT_TRUE(line.Parse({word}, oneFile, error)) << word << ": " << error;
        EXPECT_TRUE(line.Version()) << word;
    }
    // --version is a switch like any other here: a value is refused with the usual message.
    CCommandLine withValue;
    EXPECT_FALSE(withValue.Parse({"--version=2"}, oneFile, error));
    EXPECT_EQ(error, "--version" + std::string(Texts::TakesNoValue));
}
} // namespace
