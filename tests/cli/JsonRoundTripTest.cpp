/*
 * Builds project files from JSON with zorve-cli, dumps them back to JSON and compares the two,
 * both as values and as file bytes. The round trip over the fixtures shows that dump and build
 * lose nothing, and the tests after it pin down the key order, the defaults, the Latin-1 storage
 * of texts and input from stdin. Each test works in its own CTempDir, so no test needs files left
 * by another.
 */
#include "CliRunner.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
class DumpBuildRoundTrip : public testing::TestWithParam<const char*>
{
};

// build(fixture) -> dump -> build -> dump: the second dump equals the first, and the two files are
// the same bytes.
TEST_P(DumpBuildRoundTrip, ADumpOfAFileBuiltFromADumpIsTheSameDump)
{
    CTempDir dir;
    const std::string fixture =
        SourcePath(std::string("tests/cli/fixtures/") + GetParam()).string();
    ASSERT_EQ(RunCli({"build", fixture, dir.Str("first.zrv")}).exitCode, 0);
    const CliResult first = RunCli({"dump", dir.Str("first.zrv")});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // The dump is written back unchanged, so the second build reads just what the first dump
    // printed.
    WriteFileBytes(dir.Path("first.json"), first.out);

    const CliResult rebuilt = RunCli({"build", dir.Str("first.json"), dir.Str("second.zrv")});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err;
    const CliResult second = RunCli({"dump", dir.Str("second.zrv")});
    EXPECT_EQ(second.out, first.out);
    // Equal dumps alone would miss a difference that dump does not print, so the file bytes are
    // compared as well.
    EXPECT_EQ(ReadFileBytes(dir.Path("second.zrv")), ReadFileBytes(dir.Path("first.zrv")));

    // Every field the fixture gives comes back as given.
    const nlohmann::json given = nlohmann::json::parse(ReadFileBytes(fixture));
    const nlohmann::json dumped = nlohmann::json::parse(first.out);
    // The loop goes over the keys of the fixture and not those of the dump, because the dump also
    // holds fields that the fixture may leave to their defaults.
    for (const char* section : {"info", "system"})
    {
        for (const auto& [key, value] : given[section].items())
        {
            EXPECT_EQ(dumped[section][key], value) << section << "." << key;
        }
    }
    // The loop below indexes both arrays with the same i, so the test must stop here if the counts
    // differ.
    ASSERT_EQ(dumped["programs"].size(), given["programs"].size());
    for (size_t i = 0; i < given["programs"].size(); ++i)
    {
        for (const auto& [key, value] : given["programs"][i].items())
        {
            // Names may come back changed: build adds a space to a name of even length, so "Main"
            // is dumped as "Main ".
            if (key != "name")
            {
                EXPECT_EQ(dumped["programs"][i][key], value) << "programs[" << i << "]." << key;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DumpBuildRoundTrip, testing::Values("small.json", "rich.json"),
                         [](const testing::TestParamInfo<const char*>& param)
                         {
                             const std::string file = param.param;
                             return file.substr(0, file.find('.'));
                         });

// Takes ordered_json because the plain json type sorts its keys by name, which would hide the
// order they were printed in.
std::vector<std::string> Keys(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items())
        keys.push_back(item.key());
    return keys;
}

// Scripts read the dump by these names, in this order.
TEST(DumpBuild, TheDumpHasExactlyTheSchemaKeysInOrder)
{
    CTempDir dir;
    ASSERT_EQ(RunCli({"build", SourcePath("tests/cli/fixtures/small.json").string(),
                      dir.Str("small.zrv")})
                  .exitCode,
              0);
    const auto dump = nlohmann::ordered_json::parse(RunCli({"dump", dir.Str("small.zrv")}).out);
    using Names = std::vector<std::string>;
    EXPECT_EQ(Keys(dump), (Names{"info", "system", "programs"}));
    EXPECT_EQ(Keys(dump["info"]), (Names{"plant", "machine", "job", "comments"}));
    EXPECT_EQ(Keys(dump["system"]),
              (Names{"machineOffset", "scaleFactor", "direction", "ignoreModZ", "modZInput",
                     "fastDebounce", "speedCompUpdateTime", "minimumRPM", "password", "wideValues",
                     "reserved1", "reserved2", "programCount"}));
    // The second program is used because the first one in small.json has no setpoints whose keys
    // could be checked.
    const auto& program = dump["programs"][1];
    EXPECT_EQ(Keys(program), (Names{"number", "name", "description", "scaleFactor", "speedComp",
                                    "speedCompOn", "speedCompOff", "dwellType", "setpoints"}));
    EXPECT_EQ(Keys(program["setpoints"][0]), (Names{"channel", "on", "off"}));
    EXPECT_EQ(dump["system"]["ignoreModZ"].size(), 8u);
    EXPECT_EQ(dump["system"]["modZInput"].size(), 32u);
    EXPECT_EQ(dump["system"]["fastDebounce"].size(), 16u);
    EXPECT_EQ(program["speedCompOn"].size(), 16u);
    EXPECT_EQ(program["dwellType"].size(), 32u);
}

TEST(DumpBuild, NamesAreDumpedAsStoredAndMissingFieldsTakeTheirDefaults)
{
    CTempDir dir;
    WriteFileBytes(
        dir.Path("in.json"),
        R"({"system": {"scaleFactor": 500}, "programs": [{"number": 4, "name": "Main"}]})");
    ASSERT_EQ(RunCli({"build", dir.Str("in.json"), dir.Str("out.zrv")}).exitCode, 0);
    const nlohmann::json dump = nlohmann::json::parse(RunCli({"dump", dir.Str("out.zrv")}).out);
    const nlohmann::json& program = dump["programs"][0];
    EXPECT_EQ(program["name"], "Main ");    // an even length gets its trailing space
    EXPECT_EQ(program["scaleFactor"], 500); // the system's, as a new program takes it
    EXPECT_EQ(program["dwellType"], nlohmann::json(std::vector<int>(32, 1)));
    // An empty list must be dumped as [] and not as null or a missing key.
    EXPECT_EQ(program["setpoints"], nlohmann::json::array());
    EXPECT_EQ(dump["system"]["minimumRPM"], 3);
    EXPECT_EQ(dump["info"]["plant"], "");
}

TEST(DumpBuild, TextsAreSingleLatin1BytesInTheFile)
{
    CTempDir dir;
    // Every byte from 0x80 to 0xFF, as JSON escapes, in the 128 characters Comments may hold.
    std::string comments;
    std::string expectedBytes;
    for (int c = 0x80; c <= 0xFF; ++c)
    {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", c);
        comments += escape;
        // In Latin-1 the byte equals the code point: U+0080 is stored as the single byte 80.
        expectedBytes += static_cast<char>(c);
    }
    WriteFileBytes(dir.Path("in.json"),
                   R"({"info": {"plant": "Café", "comments": ")" + comments + R"("}})");
    const CliResult built = RunCli({"build", dir.Str("in.json"), dir.Str("out.zrv")});
    ASSERT_EQ(built.exitCode, 0) << built.err;
    const std::string file = ReadFileBytes(dir.Path("out.zrv"));
    // The length 5 is given because the text contains a null: "Caf", E9 and 00. Without it the
    // string would end before the null, and the terminator would not be checked.
    EXPECT_NE(file.find(std::string("Caf\xE9\0", 5)), std::string::npos);
    // The null right after the 128 bytes shows that the text was neither cut nor padded.
    EXPECT_NE(file.find(expectedBytes + '\0'), std::string::npos);

    const nlohmann::json dump = nlohmann::json::parse(RunCli({"dump", dir.Str("out.zrv")}).out);
    EXPECT_EQ(dump["info"]["plant"], "Caf\xC3\xA9"); // UTF-8 of U+00E9
    // Each of the 128 characters takes two bytes in UTF-8, hence 256.
    EXPECT_EQ(dump["info"]["comments"].get<std::string>().size(), 256u);
}

TEST(DumpBuild, ReadsTheJsonFromStdinWhenTheInputIsADash)
{
    CTempDir dir;
    const CliResult built = RunCli({"build", "-", dir.Str("out.zrv")},
                                   R"({"programs": [{"number": 9, "name": "ABC"}]})");
    ASSERT_EQ(built.exitCode, 0) << built.err;
    // An empty project has size 108, and a program with a three-letter name and no setpoints adds
    // 22.
    EXPECT_EQ(RunCli({"size", dir.Str("out.zrv")}).out, "130\n");
}
} // namespace
