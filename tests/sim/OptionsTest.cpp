/*
 * Runs the command line parser in-process and holds it against the help text, so that the two
 * cannot drift apart unnoticed. One test collects the option names from the help and compares them
 * with a table of samples, each of which must also parse; another does the same for the fault
 * forms. The remaining tests pin down how values are converted, which command lines are refused
 * and what the short options do. The tables here are kept by hand, so a new option or fault needs
 * an entry in them too.
 */
#include "Options.h"
#include "Texts.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>
#include <sstream>

using namespace draxosim;

namespace
{

// Builds an argv as main would get it. The program name goes in first because argv[0] is not an
// argument, and the pointers are taken after that insertion, which may move the strings. args is a
// copy, so the parser gets writable text that lives until the call returns.
bool Parse(std::vector<std::string> args, SOptions& options, std::string& error)
{
    args.insert(args.begin(), "draxo-sim");
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    return ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

} // namespace

// Every option the help text names is one the parser takes, and the other way round.
TEST(SimOptions, HelpDocumentsEveryOption)
{
    const std::map<std::string, std::vector<std::string>> samples = {
        {"--tcp", {"127.0.0.1:0"}},
        {"--pty", {"/tmp/x"}},
        {"--address", {"2,5"}},
        {"--master", {}},
        {"--station", {"2,5"}},
        {"--checksum", {"xor"}},
        {"--type", {"S"}},
        {"--boot-rev", {"B.2"}},
        {"--exec-rev", {"C.3"}},
        {"--exec-memory", {"256"}},
        {"--user-memory", {"64"}},
        {"--running-from", {"boot"}},
        {"--hardware", {"4"}},
        {"--io-mode", {"1"}},
        {"--io-rpm", {"300"}},
        {"--io-position", {"-2"}},
        {"--io-inputs", {"0x05"}},
        {"--io-outputs", {"0x80000001"}},
        {"--io-zero", {"-7"}},
        {"--io-step", {"5"}},
        {"--state", {"/tmp/s"}},
        {"--firmware-out", {"/tmp/f"}},
        {"--log", {"/tmp/l"}},
        {"--baud", {"9600"}},
        {"--fault", {"drop:18:2"}},
        {"--exit-with-stdin", {}},
        {"--help", {}},
        {"--version", {}},
    };
    std::set<std::string> documented;
    const std::string help = texts::kHelp;
    // Finds names by scanning for two dashes and taking the lower-case letters and inner dashes
    // after them. A name such as --exec-rev=B.2 would end at the equals sign.
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2))
    {
        std::size_t end = at + 2;
        while (end < help.size() && (std::islower(static_cast<unsigned char>(help[end])) ||
                                     (help[end] == '-' && end > at + 2)))
            ++end;
        // Needs at least two characters after the dashes, so a bare -- or a ruled line of dashes
        // is not taken for an option.
        if (end > at + 3)
            documented.insert(help.substr(at, end - at));
    }
    for (const auto& name : documented)
        EXPECT_TRUE(samples.count(name)) << name << " is in the help but not tested here";
    for (const auto& [name, value] : samples)
    {
        SCOPED_TRACE(name);
        EXPECT_TRUE(documented.count(name)) << "not in the help text";
        SOptions options;
        std::string error;
        std::vector<std::string> args{name};
        args.insert(args.end(), value.begin(), value.end());
        // A command line without an endpoint is refused, so one is added here. --tcp and --pty are
        // endpoints themselves, and --help and --version must work without one.
        if (name != "--tcp" && name != "--pty" && name != "--help" && name != "--version")
            args.insert(args.end(), {"--tcp", "127.0.0.1:0"});
        EXPECT_TRUE(Parse(args, options, error)) << error;
    }
}

TEST(SimOptions, ValuesAreTakenAndBadOnesRefused)
{
    SOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--tcp", "127.0.0.1:0", "--address", "3,258", "--type", "0x53",
                       "--exec-rev=B.7", "--user-memory", "1", "--io-position", "-2"},
                      options, error))
        << error;
    // The group fills the top four bits and the unit the lower twelve: 3 and 258 (0x102) give
    // 0x3102.
    EXPECT_EQ(options.wAddress, 0x3102);
    EXPECT_EQ(options.info.byType, 'S');
    EXPECT_EQ(options.info.byExecLetter, 'B');
    EXPECT_EQ(options.info.byExecNumber, 7);
    EXPECT_TRUE(options.bExecRevisionGiven);
    // A value that starts with a dash must be taken as the value of --io-position, not as an
    // option.
    EXPECT_EQ(options.io.nPosition, -2);

    SOptions line;
    ASSERT_TRUE(Parse({"--pty", "/tmp/x", "--station", "2,5", "--station=15,4095", "--fault",
                       "drop:35:1@15,4095", "--fault", "badcrc:any"},
                      line, error))
        << error;
    // 15,4095 is the highest address there is, all sixteen bits set. Both spellings, with a space
    // and with an equals sign, add to the same list in order.
    EXPECT_EQ(line.stations, (std::vector<std::uint16_t>{0x2005, 0xFFFF}));
    ASSERT_EQ(line.faults.All().size(), 2u);
    EXPECT_EQ(line.faults.All()[0].nStation, 0xFFFF);
    EXPECT_EQ(line.faults.All()[0].nRemaining, 1);
    // A fault without @ is bound to no station. The marker -1 lies outside the sixteen-bit
    // addresses, so it cannot be confused with 0xFFFF above.
    EXPECT_EQ(line.faults.All()[1].nStation, -1);

    // After the first three entries, which spoil the endpoint itself, each line has a valid
    // endpoint and one mistake, so a refusal can be put down to that mistake. Keep it so when
    // adding entries.
    const std::vector<std::vector<std::string>> bad = {
        {},                                              // no endpoint
        {"--tcp", "nohost"},                             // no port
        {"--tcp", "127.0.0.1:70000"},                    // port out of range
        {"--tcp", "127.0.0.1:0", "--address", "16,1"},   // group out of range
        {"--tcp", "127.0.0.1:0", "--address", "1,4096"}, // unit out of range
        {"--tcp", "127.0.0.1:0", "--fault", "drop"},
        {"--tcp", "127.0.0.1:0", "--fault", "error:18"},
        {"--tcp", "127.0.0.1:0", "--fault", "drop:18:0"},
        {"--tcp", "127.0.0.1:0", "--fault", "delay:x"},
        {"--tcp", "127.0.0.1:0", "--fault", "flip:18"},
        {"--tcp", "127.0.0.1:0", "--running-from", "flash"},
        {"--tcp", "127.0.0.1:0", "--exec-rev", "7"},
        {"--tcp", "127.0.0.1:0", "--baud"},
        {"--tcp", "127.0.0.1:0", "--colour", "red"},
        {"--tcp", "127.0.0.1:0", "--station", "2"},
        {"--tcp", "127.0.0.1:0", "--station", "2,5", "--master"},
        {"--tcp", "127.0.0.1:0", "--address", "2,5", "--station", "2,5"},
        {"--tcp", "127.0.0.1:0", "--station", "2,5", "--station", "2,5"},
        {"--tcp", "127.0.0.1:0", "--station", "2,5", "--fault", "drop:35@3,3"},
        {"--tcp", "127.0.0.1:0", "--fault", "drop:35@2,5"}, // the one unit is 1,1
        {"--tcp", "127.0.0.1:0", "--station", "2,5", "--fault", "drop:35@2"},
        // The grammar every ZORVE program shares.
        {"--tcp", "127.0.0.1:0", "--baud", "9600", "--baud=300"}, // given twice
        {"--tcp", "127.0.0.1:0", "--master=yes"},                 // a switch takes no value
        {"--tcp", "127.0.0.1:0", "-x"},                           // unknown short option
        {"--tcp", "127.0.0.1:0", "stray"},                        // no operands
        {"--tcp", "127.0.0.1:0", "--", "--master"},
    };
    for (const auto& args : bad)
    {
        SOptions o;
        // Cleared each time, so that a message left by the entry before cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(Parse(args, o, error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

TEST(SimOptions, ShortHelpAndVersionAreKnown)
{
    for (const char* word : {"-h", "-V"})
    {
        SOptions options;
        std::string error;
        ASSERT_TRUE(Parse({word}, options, error)) << word << ": " << error;
        // Both flags are checked for both words, so -h must leave the version flag unset and -V
        // the help flag.
        EXPECT_EQ(options.bHelp, word[1] == 'h') << word;
        EXPECT_EQ(options.bVersion, word[1] == 'V') << word;
    }
}

// Every fault the help text shows is one the parser takes, written as the help writes it, and
// every fault the parser knows is in the help.
TEST(SimOptions, HelpDocumentsEveryFault)
{
    const std::map<std::string, std::string> placeholders = {
        {"CODE", "18"}, {"ERRNO", "7"}, {"[:N]", ":2"}, {"MS", "5"}, {"K", "3"}};
    // Compared for equality at the end, so a fault missing from the help fails the test just as an
    // unlisted one does.
    const std::set<std::string> known = {"drop",   "echo",      "badcrc", "error",
                                         "split",  "garbage",   "badseq", "short",
                                         "nolast", "overcount", "delay",
                                         "hollow", "blank"};
    std::set<std::string> documented;
    std::istringstream help(texts::kHelp);
    std::string line;
    while (std::getline(help, line))
    {
        const std::string tag = "  --fault ";
        if (line.rfind(tag, 0) != 0)
            continue;
        // The form runs from the tag to the next space, or to the end of the line if there is
        // none.
        std::string sample = line.substr(tag.size(), line.find(' ', tag.size()) - tag.size());
        documented.insert(sample.substr(0, sample.find(':')));
        // Turns a form into something that parses: drop:CODE[:N] would become drop:18:2. The loop
        // ends because no replacement contains its own placeholder.
        for (const auto& [name, value] : placeholders)
            for (auto at = sample.find(name); at != std::string::npos; at = sample.find(name))
                sample.replace(at, name.size(), value);
        SCOPED_TRACE(line);
        std::string error;
        EXPECT_TRUE(ParseFault(sample, error)) << sample << ": " << error;
        // ParseFault judges the form alone. Whether station 2,5 exists is a matter for
        // ParseOptions, which refuses a fault for a station not on the line.
        EXPECT_TRUE(ParseFault(sample + "@2,5", error)) << sample << "@2,5: " << error;
    }
    EXPECT_EQ(documented, known);
}
