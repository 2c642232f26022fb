// The attributes file the HMI editor keeps with a panel project.
#include "PluginFixture.h"

#include <fstream>
#include <iterator>
#include <ostream>

namespace
{
// Returns the raw bytes. A file that cannot be opened gives an empty vector, which then fails the
// comparison with the expected content.
std::vector<std::uint8_t> ReadAll(const std::string& strPath)
{
    std::ifstream file(strPath, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held, so a test decides its exact length.
void WriteAll(const std::string& strPath, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(strPath, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// The expected content of a new file: 34 bytes, all zero but the first two, which carry the maker
// code 20 and the model code 4 that the plug-in also exports.
std::vector<std::uint8_t> DefaultAttributes()
{
    std::vector<std::uint8_t> bytes(34, 0);
    bytes[0] = 20;
    bytes[1] = 4;
    return bytes;
}

class CAtrFile : public CPluginTest
{
protected:
    // Made anew for each test and removed after the plug-in has been unloaded, because members are
    // destroyed after TearDown.
    CTempFolder m_folder;
};

TEST_F(CAtrFile, HoldsTheHeaderAndTwoZeroBytes)
{
    const std::string strPath = m_folder.File("panel.atr");
    ASSERT_TRUE(Host().CreateAtrFileWithDefaultAttributes(strPath));
    EXPECT_EQ(ReadAll(strPath), DefaultAttributes());
    EXPECT_TRUE(Host().TakeTexts().empty());
}

TEST_F(CAtrFile, ReplacesAnOlderLongerFile)
{
    const std::string strPath = m_folder.File("panel.atr");
    // Longer than the 34 bytes to be written and filled with a value they do not contain, so any
    // remainder of the old file would show.
    WriteAll(strPath, std::vector<std::uint8_t>(100, 0xEE));
    ASSERT_TRUE(Host().CreateAtrFileWithDefaultAttributes(strPath));
    EXPECT_EQ(ReadAll(strPath), DefaultAttributes());
}

TEST_F(CAtrFile, UnwritablePlaceFailsWithoutMessage)
{
    // Three places that cannot be written: a folder that does not exist, a path that is itself a
    // folder, and an empty name.
    EXPECT_FALSE(Host().CreateAtrFileWithDefaultAttributes(m_folder.File("missing/panel.atr")));
    EXPECT_FALSE(Host().CreateAtrFileWithDefaultAttributes(m_folder.Path()));
    EXPECT_FALSE(Host().CreateAtrFileWithDefaultAttributes(""));
    EXPECT_TRUE(Host().TakeTexts().empty());
}

TEST_F(CAtrFile, ExistsOnlyForAReadableFile)
{
    const std::string strPath = m_folder.File("panel.atr");
    EXPECT_FALSE(Host().IsAtrFileExist(strPath));
    ASSERT_TRUE(Host().CreateAtrFileWithDefaultAttributes(strPath));
    EXPECT_TRUE(Host().IsAtrFileExist(strPath));
    // A folder exists as a path but does not count as an attributes file.
    EXPECT_FALSE(Host().IsAtrFileExist(m_folder.Path()));
    EXPECT_FALSE(Host().IsAtrFileExist(""));
}

// File content and whether it belongs to this plug-in. The name becomes part of the test name, so
// it may hold only letters, digits and underscores.
struct SMatch
{
    const char* pszName;
    std::vector<std::uint8_t> bytes;
    bool bMatches;
};

void PrintTo(const SMatch& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class CAtrFileMatch : public CAtrFile, public testing::WithParamInterface<SMatch>
{
};

// The first two bytes decide. {20, 4, 9} matches in spite of its third byte, and {20, 4} is long
// enough, while {20} lacks the model and is refused.
const SMatch kMatches[] = {
    {"written_by_us", DefaultAttributes(), true},
    {"other_protocol_byte", {20, 4, 9}, true},
    {"maker_and_model_only", {20, 4}, true},
    {"other_model", {20, 5}, false},
    {"other_maker", {21, 4, 0}, false},
    {"too_short", {20}, false},
    {"empty", {}, false},
};

TEST_P(CAtrFileMatch, ComparesMakerAndModel)
{
    const std::string strPath = m_folder.File("panel.atr");
    WriteAll(strPath, GetParam().bytes);
    EXPECT_EQ(Host().IsAtrFileMatchingWithPLCDll(strPath), GetParam().bMatches);
}

INSTANTIATE_TEST_SUITE_P(Headers, CAtrFileMatch, testing::ValuesIn(kMatches),
                         [](const testing::TestParamInfo<SMatch>& param)
                         { return std::string(param.param.pszName); });

// A path that cannot be read as a file counts as no match.
TEST_F(CAtrFile, MissingFileDoesNotMatch)
{
    EXPECT_FALSE(Host().IsAtrFileMatchingWithPLCDll(m_folder.File("none.atr")));
    EXPECT_FALSE(Host().IsAtrFileMatchingWithPLCDll(m_folder.Path()));
}

TEST_F(CAtrFile, LaunchObjectTellsTheUserAndWritesTheFile)
{
    const std::string strPath = m_folder.File("panel.atr");
    EXPECT_TRUE(Host().LaunchObject(strPath));
    // Taking the texts empties the list, so the check after the second launch sees only the
    // message of that launch.
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_NO_COMM_PARAMETERS)});
    EXPECT_EQ(ReadAll(strPath), DefaultAttributes());

    // The user is told even when the file cannot be written; only the return value reports the
    // failure.
    EXPECT_FALSE(Host().LaunchObject(m_folder.File("missing/panel.atr")));
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_NO_COMM_PARAMETERS)});
}

TEST_F(CAtrFile, LaunchObjectQvTextAlwaysSucceeds)
{
    // Unlike LaunchObject, this returns true although the folder is missing and no file can be
    // made.
    EXPECT_TRUE(Host().LaunchObjectQvText(m_folder.File("missing/panel.atr")));
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_NO_COMM_PARAMETERS)});

    const std::string strPath = m_folder.File("panel.atr");
    EXPECT_TRUE(Host().LaunchObjectQvText(strPath));
    // With a usable path the file is really written, not just reported as a success.
    EXPECT_TRUE(Host().IsAtrFileMatchingWithPLCDll(strPath));
}

// These calls need neither a valid path nor an existing file, and they show nothing to the user.
TEST_F(CAtrFile, PlaceholdersDoNothing)
{
    EXPECT_TRUE(Host().InitializeGlobalAttributeValues("anything"));
    Host().RemoveTempPLCAttributeFile();
    EXPECT_TRUE(Host().TakeTexts().empty());
}
} // namespace
