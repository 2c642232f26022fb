/*
 * Runs the build command of zorve-cli on input it has to turn down, and checks the exit status and
 * what the user is told. Most cases are a JSON text with the message expected for it, handed to
 * one of two parameterised tests: one looks for the message inside stderr and makes sure an
 * existing output file is untouched, the other compares all of stderr with the place of a JSON
 * error. Small helpers write out long arrays, programs and setpoint lists, so that a case shows
 * little more than the value that is wrong. The file size limit and standard input have tests of
 * their own.
 */
#include "AppStrings.h"
#include "CliRunner.h"
#include "CliTexts.h"
#include "TextUtil.h"
#include "file/FileTexts.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// The separator goes in front of each item but the first, so Repeat("x", 3) gives "x, x, x" and a
// count of 0 gives an empty text.
std::string Repeat(const std::string& item, int count, const char* separator = ", ")
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += (i ? separator : "") + item;
    return out;
}

// Array of `count` elements, all `fill` except element `index`, which is `value`.
std::string Array(int count, int fill, int index = -1, int value = 0)
{
    // Array(4, 0, 2, 5) gives [0, 0, 5, 0]. The index counts from 0, and the default of -1 matches
    // no element, so all get the fill value.
    std::string out = "[";
    for (int i = 0; i < count; ++i)
        out += (i ? ", " : "") + std::to_string(i == index ? value : fill);
    return out + "]";
}

// Takes one or more complete program objects, braces and commas included, not the fields inside
// one. Two objects separated by a comma make a file of two programs.
std::string Program(const std::string& fields)
{
    return R"({"programs": [)" + fields + "]}";
}

struct RefusalCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique within its suite.
    const char* name;
    std::string json;
    std::string message; // what stderr must hold, field path included
};

class BuildRefusal : public testing::TestWithParam<RefusalCase>
{
};

// The first refusal ends the build with exit status 1 and its reason; OUT.zrv is left alone.
TEST_P(BuildRefusal, StopsWithTheReasonAndWritesNothing)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("in.json"), GetParam().json);
    // The output file exists beforehand with known content, so the test also notices a build that
    // empties or replaces it before it fails.
    WriteFileBytes(dir.Path("out.zrv"), "previous");
    const CliResult result = RunCli({"build", dir.Str("in.json"), dir.Str("out.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    // The reason belongs on stderr; a script that reads stdout gets nothing.
    EXPECT_EQ(result.out, "");
    // A search and not a comparison: the command's name and the input file may stand in front of
    // the message. The field path is part of the text searched for, so the right reason at the
    // wrong field fails.
    EXPECT_NE(result.err.find(GetParam().message), std::string::npos)
        << "expected: " << GetParam().message << "\nstderr: " << result.err;
    EXPECT_EQ(ReadFileBytes(dir.Path("out.zrv")), "previous");
}

// GoogleTest finds this by the type of its argument, which is why it stands in the same namespace
// as RefusalCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

// Uses the name of the case in place of a running number, so a single case can be picked with a
// filter and keeps its name when others are added before it.
std::string CaseName(const testing::TestParamInfo<RefusalCase>& param)
{
    return param.param.name;
}

// `count` programs of 256 setpoints each; about 80 of them fill the device.
std::string FullPrograms(int count)
{
    // The list of 256 setpoints is built once and shared by all programs. Numbers and names follow
    // the counter, so no program is refused as a duplicate before the size limit is reached.
    const std::string setPoints = Repeat(R"({"channel": 1, "on": 0, "off": 1})", 256);
    std::string programs;
    for (int i = 1; i <= count; ++i)
        programs += (i > 1 ? ", " : "") + StrFormat(R"({"number": %d, "name": "P%d", )", i, i) +
                    R"("setpoints": [)" + setPoints + "]}";
    return Program(programs);
}

// Index 3 is channel 4: arrays count from 0, channels from 1. The second 3 is the dwell type,
// which the refusal calls "Angle On Time Off".
const std::string kTypeThreeOnChannel4 = R"("dwellType": )" + Array(32, 1, 3, 3);

// Cases about the form of the input: no JSON at all, unknown fields, wrong types and wrong array
// lengths. The expected path names the field from the top down with indexes from 0, as in
// system.fastDebounce[2], where the one element that is 2 breaks the rule for flags. "scalefactor"
// shows that upper and lower case count in field names.
INSTANTIATE_TEST_SUITE_P(
    Json, BuildRefusal,
    testing::Values(
        RefusalCase{"NotJson", "{", CliTexts::BadJson},
        RefusalCase{"NotAnObject", "[1]", CliTexts::ExpectedObject},
        // The library reports these as out of range, not as a parse error.
        RefusalCase{"NumberBeyondADouble", R"({"system": {"machineOffset": 1e400}})",
                    CliTexts::BadJson},
        RefusalCase{
            "NumberBeyondADoubleInASetPoint",
            Program(
                R"({"number": 1, "name": "A", "setpoints": [{"channel": 1, "on": -1e999, "off": 2}]})"),
            CliTexts::BadJson},
        RefusalCase{"UnknownTopField", R"({"programz": []})",
                    std::string("programz: ") + CliTexts::UnknownField},
        RefusalCase{"UnknownProgramField",
                    Program(R"({"number": 1, "name": "A", "scalefactor": 9})"),
                    std::string("programs[0].scalefactor: ") + CliTexts::UnknownField},
        RefusalCase{"ShortArray", R"({"system": {"modZInput": [0]}})",
                    std::string("system.modZInput: ") + CliTexts::ExpectedArrayOf + "32" +
                        CliTexts::Elements},
        RefusalCase{"FlagNotZeroOrOne",
                    R"({"system": {"fastDebounce": )" + Array(16, 0, 2, 2) + "}}",
                    std::string("system.fastDebounce[2]: ") + CliTexts::ExpectedFlag},
        RefusalCase{"Fraction", R"({"system": {"scaleFactor": 3.5}})",
                    std::string("system.scaleFactor: ") + CliTexts::ExpectedInteger},
        RefusalCase{"TextAsNumber", R"({"system": {"minimumRPM": "3"}})",
                    std::string("system.minimumRPM: ") + CliTexts::ExpectedInteger},
        RefusalCase{"SetPointsNotAnArray", Program(R"({"number": 1, "name": "A", "setpoints": 3})"),
                    std::string("programs[0].setpoints: ") + CliTexts::ExpectedArray}),
    CaseName);

INSTANTIATE_TEST_SUITE_P(
    Texts, BuildRefusal,
    testing::Values(
        RefusalCase{"OutsideLatin1", R"({"info": {"plant": "Preis in €"}})",
                    std::string("info.plant: ") + CliTexts::NotLatin1Prefix + "U+20AC"},
        RefusalCase{"OutsideLatin1InName", Program(R"({"number": 1, "name": "A😀B"})"),
                    std::string("programs[0].name: ") + CliTexts::NotLatin1Prefix + "U+1F600"},
        RefusalCase{"Nul", Program(R"({"number": 1, "name": "A\u0000B"})"),
                    std::string("programs[0].name: ") + CliTexts::TextHoldsNul},
        RefusalCase{"PlantTooLong", R"({"info": {"plant": ")" + std::string(33, 'p') + R"("}})",
                    std::string("info.plant: ") + CliTexts::TextTooLong + "32"},
        RefusalCase{"CommentsTooLong",
                    R"({"info": {"comments": ")" + std::string(129, 'c') + R"("}})",
                    std::string("info.comments: ") + CliTexts::TextTooLong + "128"},
        RefusalCase{"PasswordTooLong",
                    R"({"system": {"password": ")" + std::string(17, 'w') + R"("}})",
                    std::string("system.password: ") + CliTexts::PasswordRefused}),
    CaseName);

// Several values are the first ones outside their range, and some ranges depend on other fields.
// An offset of 100 would fit a scale factor of 360, but with the given 100 the range ends at 99.
// The two ModZ cases need a program as well, since the attribute only clashes with its setpoints
// or dwell types. They are still reported at the system field: index 4 in the path is channel 5 in
// the text.
INSTANTIATE_TEST_SUITE_P(
    SystemRules, BuildRefusal,
    testing::Values(
        RefusalCase{"ScaleFactor", R"({"system": {"scaleFactor": 5000}})",
                    "system.scaleFactor: Scale factor should be between 1 and 4096."},
        RefusalCase{"OffsetCheckedAgainstTheGivenScaleFactor",
                    R"({"system": {"scaleFactor": 100, "machineOffset": 100}})",
                    "system.machineOffset: Machine offset should be between 0 and 99."},
        RefusalCase{"IgnoreModZ", R"({"system": {"ignoreModZ": [0, 360, 0, 0, 0, 0, 0, 0]}})",
                    "system.ignoreModZ[1]: Ignore ModZ Scale counts should be between 0 and 359."},
        RefusalCase{"MinimumRpm", R"({"system": {"minimumRPM": 1024}})",
                    "system.minimumRPM: Minimin RPM should be between 0 and 1023."},
        RefusalCase{
            "ModZWithTwoSetPoints",
            R"({"system": {"modZInput": )" + Array(32, 0, 4, 1) +
                R"(}, "programs": [{"number": 1, "name": "A", "setpoints": [)" +
                R"({"channel": 5, "on": 1, "off": 2}, {"channel": 5, "on": 3, "off": 4}]}]})",
            "system.modZInput[4]: " + StrFormat(AppText::ModZMultipleSetPoints, 5)},
        RefusalCase{"ModZOnSpeedSwitch",
                    R"({"system": {"modZInput": )" + Array(32, 0, 6, 2) +
                        R"(}, "programs": [{"number": 1, "name": "A", "dwellType": )" +
                        Array(32, 1, 6, 2) + "}]}",
                    "system.modZInput[6]: " + StrFormat(AppText::ModZSpeedSwitch, 7)}),
    CaseName);

// Rules for a single program and between programs. A missing number or name is refused by the same
// checks as a bad one. A duplicate is reported for the whole second program, without a field. The
// out-of-range compensation sets its flag too, or the missing flag would be a second reason for a
// refusal. Dwell type 3 at index 20 is a valid type, but that is channel 21, and the file keeps
// the types of the first sixteen channels only.
INSTANTIATE_TEST_SUITE_P(
    ProgramRules, BuildRefusal,
    testing::Values(
        RefusalCase{"NumberMissing", Program(R"({"name": "A"})"),
                    "programs[0].number: Program number should be between 1 and 65535."},
        RefusalCase{"NameMissing", Program(R"({"number": 1})"),
                    std::string("programs[0].name: ") + AppText::NameEmpty},
        RefusalCase{"NameTooLong",
                    Program(R"({"number": 1, "name": ")" + std::string(32, 'n') + R"("})"),
                    "programs[0].name: " + StrFormat(AppText::NameTooLong, 31)},
        RefusalCase{"DuplicateNumber",
                    Program(R"({"number": 1, "name": "A"}, {"number": 1, "name": "B"})"),
                    std::string("programs[1]: ") + AppText::NumberDefined},
        RefusalCase{"DuplicateName",
                    Program(R"({"number": 1, "name": "A"}, {"number": 2, "name": "A"})"),
                    std::string("programs[1]: ") + AppText::NameDefined},
        RefusalCase{"ProgramScaleFactor",
                    Program(R"({"number": 1, "name": "A", "scaleFactor": 0})"),
                    "programs[0].scaleFactor: Scale factor should be between 1 and 4096."},
        RefusalCase{
            "DwellTypeOutsideTable",
            Program(R"({"number": 1, "name": "A", "dwellType": )" + Array(32, 1, 9, 4) + "}"),
            "programs[0].dwellType[9]: Dwell type should be between 0 and 3."},
        RefusalCase{
            "DwellTypeTheFileCannotKeep",
            Program(R"({"number": 1, "name": "A", "dwellType": )" + Array(32, 1, 20, 3) + "}"),
            std::string("programs[0].dwellType[20]: ") + CliTexts::DwellNotKept},
        RefusalCase{"CompensationOutOfRange",
                    Program(R"({"number": 1, "name": "A", "speedComp": )" + Array(16, 0, 1, 1) +
                            R"(, "speedCompOn": )" + Array(16, 0, 1, 4096) + "}"),
                    "programs[0].speedCompOn[1]: On Value should be between -4095 and 4095."},
        RefusalCase{"CompensationOnSpeedSwitch",
                    Program(R"({"number": 1, "name": "A", "dwellType": )" + Array(32, 1, 0, 2) +
                            R"(, "speedComp": )" + Array(16, 0, 0, 1) + R"(, "speedCompOff": )" +
                            Array(16, 0, 0, 5) + "}"),
                    std::string("programs[0].speedCompOff[0]: ") + CliTexts::SpeedCompNotAllowed},
        RefusalCase{
            "CompensationWithoutItsFlag",
            Program(R"({"number": 1, "name": "A", "speedCompOn": )" + Array(16, 0, 3, 8) + "}"),
            std::string("programs[0].speedCompOn[3]: ") + CliTexts::SpeedCompWithoutFlag}),
    CaseName);

// Rules for setpoints within their program. Two setpoints on channel 4 clash because of its dwell
// type, and the refusal is expected at index 0 although it takes both to cause it. 361 is one
// above the scale factor of 360, and 65536 one above what 16 bits hold. The last two cases expect
// the bare text without a path; 90 full programs are clearly more than the 80 or so that fit.
INSTANTIATE_TEST_SUITE_P(
    SetPointRules, BuildRefusal,
    testing::Values(
        RefusalCase{"Channel",
                    Program(R"({"number": 1, "name": "A", "setpoints": [{"channel": 33}]})"),
                    "programs[0].setpoints[0].channel: Channel number should be between 1 and 32."},
        RefusalCase{
            "SecondOnAngleOnTimeOff",
            Program(
                R"({"number": 1, "name": "A", )" + kTypeThreeOnChannel4 +
                R"(, "setpoints": [{"channel": 4, "on": 1, "off": 5}, {"channel": 4, "on": 9, "off": 5}]})"),
            std::string("programs[0].setpoints[0]: ") + AppText::AddOnePerChannelHead +
                "Angle On Time Off" + AppText::AddOnePerChannelTail},
        RefusalCase{
            "AboveScaleFactor",
            Program(
                R"({"number": 1, "name": "A", "setpoints": [{"channel": 1, "on": 361, "off": 5}]})"),
            std::string("programs[0].setpoints[0]: ") + AppText::AddAboveScale},
        RefusalCase{"WiderThan16Bits",
                    Program(R"({"number": 1, "name": "A", "dwellType": )" + Array(32, 1, 0, 0) +
                            R"(, "setpoints": [{"channel": 1, "on": 0, "off": 65536}]})"),
                    std::string("programs[0].setpoints[0].off: ") + CliTexts::ValueTooWide},
        RefusalCase{"TooManySetPoints",
                    Program(R"({"number": 1, "name": "A", "setpoints": [)" +
                            Repeat(R"({"channel": 1, "on": 0, "off": 1})", 257) + "]}"),
                    AppText::MaxSetPoints},
        RefusalCase{"ProjectSizeLimit", FullPrograms(90), AppText::ProjectSizeLimit}),
    CaseName);

// The limit is on the size of the file, whatever is in it: the two bytes of valid JSON are
// followed by zeros up to one byte over the ceiling. The message must be about the size, not about
// the zeros that a parser would stumble over.
TEST(BuildInput, BeyondTheCeilingIsNotRead)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("in.json"), "{}");
    std::filesystem::resize_file(dir.Path("in.json"), CliTexts::MaxJsonSize + 1);
    const CliResult result = RunCli({"build", dir.Str("in.json"), dir.Str("out.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find(StrFormat(FileText::InputTooLarge, CliTexts::MaxJsonSize)),
              std::string::npos)
        << result.err;
    // There was no output file before, so here the check is that none has been created.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.zrv")));
}
} // namespace

namespace
{
// Unlike RefusalCase, this holds the complete rest of the line, since the test compares all of
// stderr.
struct JsonPlaceCase
{
    const char* name;
    std::string json;
    std::string where; // after "in.json: "
};

// Serves the same purpose as the one for RefusalCase; the type of the argument decides which is
// used.
void PrintTo(const JsonPlaceCase& place, std::ostream* out)
{
    *out << place.name;
}

class BuildJsonPlace : public testing::TestWithParam<JsonPlaceCase>
{
};

// Text that is not JSON is reported with the file, the line and column, and why, in the
// program's own words: nothing of the JSON library's message comes through.
TEST_P(BuildJsonPlace, NamesTheFileAndThePosition)
{
    CTempDir dir;
    WriteFileBytes(dir.Path("in.json"), GetParam().json);
    const CliResult result = RunCli({"build", dir.Str("in.json"), dir.Str("out.zrv")});
    EXPECT_EQ(result.exitCode, 1);
    // Compared as a whole, up to the line break at the end, so any additional word or second line
    // fails the test.
    EXPECT_EQ(result.err,
              "zorve-cli build: " + dir.Str("in.json") + ": " + GetParam().where + "\n");
    // The JSON library puts this word into its own messages. Searching for it names the cause
    // directly if such a message ever gets through.
    EXPECT_EQ(result.err.find("parse_error"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.Path("out.zrv")));
}

INSTANTIATE_TEST_SUITE_P(
    Json, BuildJsonPlace,
    testing::Values(
        JsonPlaceCase{"DoubleComma", "{\"system\": {\n  \"scaleFactor\": 3,,\n}}",
                      std::string("line 2, column 20: ") + CliTexts::BadJson +
                          CliTexts::JsonUnexpected + ",\""},
        JsonPlaceCase{"CutShort", "{\"system\": {", std::string("line 1, column 12: ") +
                                                        CliTexts::BadJson +
                                                        CliTexts::JsonEndsEarly},
        JsonPlaceCase{"Empty", "\n", std::string("line 1, column 1: ") + CliTexts::BadJson +
                                         CliTexts::JsonEmpty},
        JsonPlaceCase{"NumberTooLarge", "{\"system\":\n {\"machineOffset\": 1e400}}",
                      std::string("line 2, column 24: ") + CliTexts::BadJson +
                          CliTexts::JsonNumberTooLarge + "1e400"},
        JsonPlaceCase{"NotUtf8", "{\"info\": {\"plant\": \"\xff\"}}",
                      std::string("line 1, column 21: ") + CliTexts::BadJson +
                          CliTexts::JsonBadText},
        JsonPlaceCase{"TrailingText", "{} x", std::string("line 1, column 4: ") +
                                                   CliTexts::BadJson + CliTexts::JsonUnexpected +
                                                   "x\""}),
    [](const testing::TestParamInfo<JsonPlaceCase>& param) { return std::string(param.param.name); });

// The parameterised cases run under the name Json/BuildJsonPlace, so this plain test can share the
// suite name.
TEST(BuildJsonPlace, StandardInputIsNamedAsSuch)
{
    CTempDir dir;
    // "-" stands for standard input, and the last argument is what the command finds there. [1] is
    // valid JSON of the wrong kind, so the message has no line and column, and StandardInput takes
    // the place of the file name.
    const CliResult result = RunCli({"build", "-", dir.Str("out.zrv")}, "[1]");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, std::string("zorve-cli build: ") + CliTexts::StandardInput + ": " +
                              CliTexts::ExpectedObject + "\n");
}
} // namespace
