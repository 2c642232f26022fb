// zorve-cli transfer keeps the DRAXO's project before it replaces it: in the data folder or the
// folder of --backup, one backup per unit, none with --no-backup, and nothing cleared when the
// project cannot be read.
#include "DeviceCommandTexts.h"
#include "DeviceTestSupport.h"
#include "BackupTexts.h"
#include "DeviceTexts.h"
#include "TextUtil.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace
{
using namespace devicetest;
using zorve::test::CSimProcess;

// Writes a project with one program and returns its path. minimumRpm feeds both the system
// attributes and the setpoint, so two calls differ in both places: 5 gives an off angle of 25, 9
// gives 29. A failed build is only recorded here, and the path is returned all the same.
std::string Build(const CDeviceEnv& env, const std::string& name, int minimumRpm)
{
    const nlohmann::json project = {
        {"system", {{"scaleFactor", 360}, {"minimumRPM", minimumRpm}}},
        {"programs",
         {{{"number", 4},
           {"name", "Cam"},
           {"setpoints", {{{"channel", 1}, {"on", 10}, {"off", 20 + minimumRpm}}}}}}}};
    const std::string path = env.Str(name);
    // The "-" stands where an input file would be named; the JSON text is handed over as the
    // second argument.
    const CliResult built = RunCli({"build", "-", path}, project.dump());
    EXPECT_EQ(built.exitCode, 0) << built.err;
    return path;
}

// The backups in a folder, by name.
std::vector<std::string> Backups(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    // With the error code, a folder that does not exist yields an empty range instead of an
    // exception, so "no folder" and "no backup" look the same to the callers. Entries ending in
    // .images are left out of the count.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() != ".images")
            names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; the tests index the result, so it has to be
    // sorted.
    std::sort(names.begin(), names.end());
    return names;
}

bool StartsWith(const std::string& text, const std::string& head)
{
    // Searching backwards from position 0 can only match at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(head, 0) == 0;
}

class DeviceBackupTest : public testing::TestWithParam<ELine>
{
};
} // namespace

// Transfers twice to the same two units: the first finds them empty, the second has to save the
// first project of each before replacing it.
TEST_P(DeviceBackupTest, EachUnitKeepsItsOwnBackup)
{
    CDeviceEnv env;
    CSimProcess sim({"--station", "2,5", "--station", "3,7"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::vector<std::string> port = PortArgs(sim, GetParam());
    const std::string first = Build(env, "first.zrv", 5);
    const std::string second = Build(env, "second.zrv", 9);
    const std::vector<std::string> units = {"--unit", "2,5", "--unit", "3,7"};

    // Empty units: nothing to keep.
    const CliResult sent = env.Run(Concat(Concat({"transfer", first}, units), port));
    ASSERT_EQ(sent.exitCode, 0) << sent.err;
    const std::filesystem::path folder = env.Path("kept");
    // This transfer named no backup folder, so a backup taken by mistake would land in the data
    // folder.
    EXPECT_TRUE(Backups(env.Path("data/DRAXO/1.0/backups")).empty());

    const CliResult again =
        env.Run(Concat(Concat({"transfer", second, "--backup", folder.string()}, units), port));
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // Stdout holds just one result line per unit, in the order of the --unit options.
    EXPECT_EQ(again.out, "2,5 ok\n3,7 ok\n");
    const std::vector<std::string> kept = Backups(folder);
    // An ASSERT, because the next lines index both entries. Sorting puts 2-5 before 3-7.
    ASSERT_EQ(kept.size(), 2u) << again.err;
    EXPECT_TRUE(StartsWith(kept[0], "draxo-2-5-")) << kept[0];
    EXPECT_TRUE(StartsWith(kept[1], "draxo-3-7-")) << kept[1];
    // Each backup is what its unit held: the first project, as the device stores it.
    for (const std::string& name : kept)
    {
        // Exit status 0 means no difference. A backup taken too late would hold minimum RPM 9
        // instead of 5 and fail here.
        const CliResult diff = env.Run({"diff", "--stored", first, (folder / name).string()});
        EXPECT_EQ(diff.exitCode, 0) << name << ": " << diff.out << diff.err;
        EXPECT_NE(again.err.find((folder / name).string()), std::string::npos) << again.err;
    }
    // --backup replaces the data folder rather than adding to it.
    EXPECT_TRUE(Backups(env.Path("data/DRAXO/1.0/backups")).empty());

    // The listing names both, with one program each.
    const CliResult list = env.Run({"backups", "--backup", folder.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    for (const std::string& name : kept)
    {
        // "draxo-" is six characters long, so the three from index 6 are the unit: "draxo-2-5-"
        // gives "2-5", listed as "2,5". This holds only while group and unit have one digit each.
        const std::string unit = name.substr(6, 3) == "2-5" ? "2,5" : "3,7";
        const std::string path = (folder / name).string();
        // Matches from the first tab on: unit, number of programs, file size, path. What stands
        // before that tab is left unchecked.
        EXPECT_NE(list.out.find("\t" + unit + "\t1\t" +
                                std::to_string(std::filesystem::file_size(path)) + "\t" + path +
                                "\n"),
                  std::string::npos)
            << list.out;
    }
    // Two line ends for two backups: the listing has no heading or summary line.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2) << list.out;
}

TEST_P(DeviceBackupTest, TheDataFolderByDefaultAndNoneWhenAskedNot)
{
    CDeviceEnv env;
    CSimProcess sim;
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::vector<std::string> port = PortArgs(sim, GetParam());
    const std::string first = Build(env, "first.zrv", 5);
    // Fills the empty unit. The single backup counted after the second transfer also shows that
    // this one left none.
    ASSERT_EQ(env.Run(Concat({"transfer", first}, port)).exitCode, 0);

    const CliResult kept = env.Run(Concat({"transfer", Build(env, "second.zrv", 9)}, port));
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    const std::filesystem::path data = env.Path("data/DRAXO/1.0/backups");
    const std::vector<std::string> names = Backups(data);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(StartsWith(names[0], "draxo-1-1-")) << names[0];
    const std::string backup = (data / names[0]).string();
    // The whole of stderr is compared, so both the order and the absence of further lines count:
    // first the notice that the backup was kept, then the summary, each with the path.
    EXPECT_EQ(kept.err, "zorve-cli transfer: " + std::string(DeviceCommandTexts::BackupKept) +
                            backup + "\nzorve-cli transfer: 1 program transferred to DRAXO group 1, "
                            "unit 1; backup: " + backup + "\n");
    EXPECT_EQ(env.Run({"diff", "--stored", first, (data / names[0]).string()}).exitCode, 0);
    const CliResult list = env.Run({"backups"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    EXPECT_NE(list.out.find("\t1,1\t1\t"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find((data / names[0]).string() + "\n"), std::string::npos) << list.out;

    // The unit holds the second project now, so a backup would be due without --no-backup. The
    // folder must still hold just the earlier one afterwards.
    const CliResult without = env.Run(Concat({"transfer", first, "--no-backup"}, port));
    ASSERT_EQ(without.exitCode, 0) << without.err;
    EXPECT_EQ(without.err,
              "zorve-cli transfer: 1 program transferred to DRAXO group 1, unit 1; no backup taken\n");
    EXPECT_EQ(Backups(data).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(BothLines, DeviceBackupTest, testing::Values(ELine::Pty, ELine::Tcp),
                         [](const testing::TestParamInfo<ELine>& param)
                         { return std::string(LineName(param.param)); });

TEST(DeviceBackupFailure, AProjectThatCannotBeReadIsNotCleared)
{
    CDeviceEnv env;
    // The first transfer must succeed in spite of this fault, the second must fail on it, and the
    // compare at the end must read the unit undisturbed. The 7 is the device status whose text the
    // refusal has to show.
    CSimProcess sim({"--fault", "error:36:7:1"});
    ASSERT_TRUE(sim.IsRunning()) << sim.Error();
    const std::vector<std::string> port = PortArgs(sim, ELine::Tcp);
    const std::string first = Build(env, "first.zrv", 5);
    ASSERT_EQ(env.Run(Concat({"transfer", first}, port)).exitCode, 0);

    const CliResult refused = env.Run(Concat({"transfer", Build(env, "second.zrv", 9)}, port));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(DeviceText::StatusText(7)), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was cleared or sent"), std::string::npos) << refused.err;
    // The failed read must not leave a partial backup behind either.
    EXPECT_TRUE(Backups(env.Path("data/DRAXO/1.0/backups")).empty());
    // The DRAXO still holds the first project.
    const CliResult compare = env.Run(Concat({"compare", first}, port));
    EXPECT_EQ(compare.exitCode, 0) << compare.out << compare.err;
}

TEST(DeviceBackupOptions, WrongCommandLines)
{
    CDeviceEnv env;
    const std::string file = Build(env, "first.zrv", 5);
    // In order: two options that exclude each other, a missing value, an empty one, a value for a
    // switch, an option given twice, --no-backup on two commands that do not take it, and a file
    // name for a command that takes none.
    const std::vector<std::vector<std::string>> lines = {
        {"transfer", file, "--backup", env.Str("b"), "--no-backup"},
        {"transfer", file, "--backup"},
        {"transfer", file, "--backup="},
        {"transfer", file, "--no-backup=yes"},
        {"transfer", file, "--backup", env.Str("b"), "--backup", env.Str("c")},
        {"read", env.Str("out.zrv"), "--no-backup"},
        {"backups", "--no-backup"},
        {"backups", file},
    };
    for (const auto& line : lines)
    {
        const CliResult result = env.Run(line);
        // No simulator runs here; status 2 marks a wrong command line, where a failure at the
        // device gives 1.
        EXPECT_EQ(result.exitCode, 2) << testing::PrintToString(line) << result.err;
    }
}

namespace
{
// The words of the command line the failed transfer printed to restore its backup.
std::vector<std::string> RestoreLine(const std::string& err)
{
    // The head includes the program name, so the words that follow can be passed to env.Run as
    // they are.
    const std::string head = "To put it back, run: zorve-cli ";
    const std::size_t at = err.find(head);
    if (at == std::string::npos)
        return {};
    // Takes the rest of that line. If no line end follows, the length comes out larger than what
    // is left and substr stops at the end of the text.
    std::istringstream words(err.substr(at + head.size(), err.find('\n', at) - at - head.size()));
    std::vector<std::string> args;
    // Splits at white space without regard to quotes, so a path with a space would come out as
    // several words.
    for (std::string word; words >> word;)
        args.push_back(word);
    return args;
}

// One way to fail a transfer, with the texts expected from the failure and from the retry after
// it.
struct SClearFault
{
    const char* name;
    std::vector<std::string> simArgs;
    std::string state; // what the message says the DRAXO holds now
    std::string retry; // what the retry says of the backup
};

// A transfer that fails at or after the clear says what the DRAXO holds now and prints the
// command that restores the backup it took; the retry is not refused for the project it left,
// and the printed command puts the first project back.
TEST(DeviceBackupRecovery, AFailurePastTheClearTellsHowToRestore)
{
    // The first case gets past the system attributes but not the program, so the retry finds an
    // incomplete project. The other two leave an empty unit. In the last the clear took effect and
    // only its answer was lost: the failure can only say "maybe", while the retry sees that the
    // unit is empty.
    const std::vector<SClearFault> faults = {
        {"program refused", {"--fault", "error:35:6"},
         StrFormat(BackupText::RecoveryCleared, 1, 1, 0, 1),
         StrFormat(BackupText::IncompleteSkipped, 0, 1)},
        {"system attributes refused", {"--fault", "error:33:21"},
         StrFormat(BackupText::RecoveryCleared, 1, 1, 0, 1), BackupText::SummaryWasEmpty},
        {"no answer to the clear", {"--fault", "drop:11"},
         StrFormat(BackupText::RecoveryMaybeCleared, 1, 1), BackupText::SummaryWasEmpty},
    };
    for (const SClearFault& fault : faults)
    {
        SCOPED_TRACE(fault.name);
        // A new environment per case gives each its own data folder, on which the counts of one
        // backup depend.
        CDeviceEnv env;
        // This file carries the device's memory through three simulators run one after the other:
        // one to load the first project, one with the fault, one without.
        const std::string state = env.Str("device.state");
        const std::string first = Build(env, "first.zrv", 5);
        const std::string second = Build(env, "second.zrv", 9);
        {
            CSimProcess sim({"--state", state});
            ASSERT_TRUE(sim.IsRunning()) << sim.Error();
            ASSERT_EQ(env.Run({"transfer", first, "--port", sim.PtyLink()}).exitCode, 0);
        }
        // Declared outside the block because the command is run after the faulty simulator is
        // gone.
        std::vector<std::string> restore;
        {
            CSimProcess sim(Concat({"--state", state}, fault.simArgs));
            ASSERT_TRUE(sim.IsRunning()) << sim.Error();
            const CliResult failed = env.Run({"transfer", second, "--port", sim.PtyLink()});
            EXPECT_EQ(failed.exitCode, 1);
            const std::filesystem::path data = env.Path("data/DRAXO/1.0/backups");
            ASSERT_EQ(Backups(data).size(), 1u);
            const std::string backup = (data / Backups(data)[0]).string();
            // In the order things happened: the backup, the failure, then the way back.
            const std::size_t kept = failed.err.find(DeviceCommandTexts::BackupKept);
            const std::size_t told = failed.err.find(fault.state);
            EXPECT_NE(kept, std::string::npos) << failed.err;
            EXPECT_NE(told, std::string::npos) << failed.err;
            // A text that is not found gives the largest position, so this comparison alone would
            // pass with the state message missing; hence the two checks before it.
            EXPECT_LT(kept, told) << failed.err;
            EXPECT_NE(failed.err.find(StrFormat(BackupText::RecoveryBackup, backup.c_str())),
                      std::string::npos)
                << failed.err;
            restore = RestoreLine(failed.err);
            // The printed command names the unit although the failed one did not, so it does not
            // depend on a default.
            EXPECT_EQ(restore, (std::vector<std::string>{"transfer", backup, "--port",
                                                         sim.PtyLink(), "--unit", "1,1"}))
                << failed.err;
        }
        CSimProcess sim({"--state", state});
        ASSERT_TRUE(sim.IsRunning()) << sim.Error();
        ASSERT_FALSE(restore.empty());
        // Index 3 is the value after --port. The new simulator has its own link, so the printed
        // one is replaced.
        restore[3] = sim.PtyLink();
        // The retry, as it comes: what the failure left is named and passed over, and the
        // earlier backup stays the only one.
        const CliResult retry = env.Run({"transfer", second, "--port", sim.PtyLink()});
        EXPECT_EQ(retry.exitCode, 0) << retry.err;
        EXPECT_NE(retry.err.find(fault.retry), std::string::npos) << retry.err;
        // Counted before the restore, which is itself a transfer over a project and is run without
        // --no-backup.
        EXPECT_EQ(Backups(env.Path("data/DRAXO/1.0/backups")).size(), 1u);
        const CliResult restored = env.Run(restore);
        EXPECT_EQ(restored.exitCode, 0) << restored.err;
        // The retry had put the second project on the unit, so a match with the first can only
        // come from the restore.
        const CliResult compare = env.Run({"compare", first, "--port", sim.PtyLink()});
        EXPECT_EQ(compare.exitCode, 0) << compare.out << compare.err;
    }
}
} // namespace
