// The plug-in installed in a folder of its own, beside a resource library of the test's choice.
// Runs in its own program: the plug-in is loaded from each test's folder in turn.
#include "PluginFixture.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{
const std::string kAltText = "Fehler T02_2:  Falscher Adresstyp.";
const std::string kAltLaunchText = "ZORVE braucht keine Verbindungsparameter.";

enum class EResource
{
    None,
    Broken,
    Translated
};

// Comes first among the bases, so that the folder exists before the fixture names a file in it.
struct SInstallFolder
{
    CTempFolder m_folder;
};

class CInstalledPlugin : protected SInstallFolder, public CPluginTest
{
protected:
    CInstalledPlugin() : CPluginTest(m_folder.File(PluginText::kPluginFile)) {}

    void SetUp() override {}

    void Install(EResource resource)
    {
        Place(resource);
        Load();
    }

    // Puts the plug-in, Vantil and the chosen resource library into the folder.
    void Place(EResource resource)
    {
        fs::create_symlink(ZORVE_PLUGIN_PATH, m_folder.File(PluginText::kPluginFile));
        fs::create_symlink(ZORVE_VANTIL_PATH,
                           m_folder.File(fs::path(ZORVE_VANTIL_PATH).filename()));
        const std::string strRes = m_folder.File(PluginText::kResourceFile);
        if (resource == EResource::Translated)
            fs::create_symlink(ZORVE_ALT_RES_PATH, strRes);
        else if (resource == EResource::Broken)
            std::ofstream(strRes) << "not a library";
    }
};

// Puts the process's working folder back when the test is done with it.
class CWorkingFolder
{
public:
    CWorkingFolder() : m_previous(fs::current_path()) {}
    ~CWorkingFolder()
    {
        std::error_code error;
        fs::current_path(m_previous, error);
    }
    CWorkingFolder(const CWorkingFolder&) = delete;
    CWorkingFolder& operator=(const CWorkingFolder&) = delete;

private:
    fs::path m_previous;
};

TEST_F(CInstalledPlugin, MissingOrBrokenResourceLibraryIsReported)
{
    for (EResource resource : {EResource::None, EResource::Broken})
    {
        SCOPED_TRACE(resource == EResource::None ? "none" : "broken");
        Install(resource);
        EXPECT_FALSE(Host().LoadResourceDll(BRELIX_DRAXO_RES_LIBRARY));
        const std::vector<SShownMessage> shown = Host().TakeMessages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].strText, PluginText::kCannotLoadRes);
        EXPECT_EQ(shown[0].nStyle, 0u) << "plain message box";

        // The plug-in goes on with its own texts.
        EXPECT_FALSE(Host().Validate("X10", true).bOk);
        EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS_TYPE)});
        Unload();
        fs::remove_all(m_folder.Path());
        fs::create_directory(m_folder.Path());
    }
}

TEST_F(CInstalledPlugin, TranslatedTextsReplaceOnlyWhatTheyCarry)
{
    Install(EResource::Translated);
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_LIBRARY));

    EXPECT_FALSE(Host().Validate("X10", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{kAltText});
    EXPECT_FALSE(Host().Validate("R12", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS)});
    // A nested call keeps the library switched in.
    EXPECT_TRUE(Host().LaunchObjectQvText(m_folder.File("panel.atr")));
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{kAltLaunchText});

    EXPECT_TRUE(Host().UnloadResourceDll());
    EXPECT_FALSE(IsLoaded(m_folder.File(PluginText::kResourceFile)));
    EXPECT_FALSE(Host().Validate("X10", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS_TYPE)});
}

TEST_F(CInstalledPlugin, OwnTextsIgnoreTheResourceLibrary)
{
    Install(EResource::Translated);
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_OWN));
    EXPECT_FALSE(Host().Validate("X10", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS_TYPE)});
    EXPECT_FALSE(IsLoaded(m_folder.File(PluginText::kResourceFile)));
}
// The host loads the plug-in by a relative path and then works in a project folder that holds a
// library of the resource library's name: only the one beside the plug-in may be taken.
TEST_F(CInstalledPlugin, ResourceLibraryStaysTheOneBesideThePlugin)
{
    Place(EResource::Translated);
    CTempFolder project;
    fs::create_symlink(ZORVE_PLUGIN_RES_PATH, project.File(PluginText::kResourceFile));

    CWorkingFolder working;
    fs::current_path(m_folder.Path());
    m_pHost = std::make_unique<CPluginHost>(std::string("./") + PluginText::kPluginFile);
    ASSERT_TRUE(Host().Loaded()) << Host().Error();
    fs::current_path(project.Path());

    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_LIBRARY))
        << testing::PrintToString(Host().TakeTexts());
    EXPECT_FALSE(Host().Validate("X10", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{kAltText});
    EXPECT_FALSE(IsLoaded(project.File(PluginText::kResourceFile)));

    // The plug-in's own handle is found as well.
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_OWN))
        << testing::PrintToString(Host().TakeTexts());
    EXPECT_FALSE(IsLoaded(m_folder.File(PluginText::kResourceFile)));
    EXPECT_TRUE(Host().UnloadResourceDll());
}
} // namespace
