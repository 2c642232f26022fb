// LoadResourceDll and UnloadResourceDll with the libraries built beside the plug-in.
#include "PluginFixture.h"

namespace
{
const std::string kResPath = ZORVE_PLUGIN_RES_PATH;

class CResources : public CPluginTest
{
protected:
    void SetUp() override
    {
        // A library that is already in the process would make the later IsLoaded checks prove
        // nothing, so this comes before the plug-in is loaded.
        ASSERT_FALSE(IsLoaded(kResPath));
        CPluginTest::SetUp();
    }
};

TEST_F(CResources, ResourceLibraryIsLoadedBesideThePluginAndReleased)
{
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_LIBRARY))
        << testing::PrintToString(Host().TakeTexts());
    EXPECT_TRUE(IsLoaded(kResPath));
    EXPECT_FALSE(Host().Validate("X10", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS_TYPE)});
    EXPECT_TRUE(Host().UnloadResourceDll());
    EXPECT_FALSE(IsLoaded(kResPath));
}

// The dynamic loader counts references, so a single handle not released on replacement would keep
// the library in the process. Switching to the plug-in's own texts must therefore let go of both
// earlier loads.
TEST_F(CResources, LoadingAgainReplacesTheEarlierHandle)
{
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_LIBRARY));
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_LIBRARY));
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_OWN));
    EXPECT_FALSE(IsLoaded(kResPath)) << "an earlier handle was leaked";
    EXPECT_TRUE(Host().UnloadResourceDll());
}

// The fixture checks on tear-down that the plug-in really goes when the host lets it go.
TEST_F(CResources, OwnTextsNeverPinThePlugin)
{
    ASSERT_TRUE(Host().LoadResourceDll(BRELIX_DRAXO_RES_OWN));
    EXPECT_FALSE(Host().Validate("R12", true).bOk);
    EXPECT_EQ(Host().TakeTexts(), std::vector<std::string>{Text(IDS_INVALID_ADDRESS)});
    EXPECT_TRUE(Host().UnloadResourceDll());
    // IsLoaded looks at the plug-in's own path here: the host still holds it, so giving back the
    // texts may drop only the reference that LoadResourceDll took.
    EXPECT_TRUE(IsLoaded(m_strPath)) << "releasing our own texts unloaded the host's plug-in";
}

TEST_F(CResources, UnknownKindsAreRefusedQuietly)
{
    for (int nKind : {-1, 2, 100})
        EXPECT_FALSE(Host().LoadResourceDll(nKind)) << nKind;
    EXPECT_TRUE(Host().TakeTexts().empty());
    // Unloading succeeds with nothing loaded, and doing so twice makes no difference.
    EXPECT_TRUE(Host().UnloadResourceDll());
    EXPECT_TRUE(Host().UnloadResourceDll());
}
} // namespace
