// What the plug-in tells the HMI editor about the device.
#include "PluginFixture.h"

namespace
{
using CPlcDetails = CPluginTest;

// The exported data can be read right after loading, before any function of the plug-in is called.
TEST_F(CPlcDetails, IdentityData)
{
    EXPECT_EQ(*Host().Plc_Mfg_Code, 20);
    EXPECT_EQ(*Host().Plc_Model_Code, 4);
    EXPECT_EQ(*Host().Plc_Protocol_code, 0);
    // The empty third text leaves two spaces before the dash.
    EXPECT_EQ(*Host().Plc_Name, "Brelix DRAXO  - Rev A");
}

TEST_F(CPlcDetails, FillsEveryField)
{
    // Filled with values that differ from the expected ones, so a field the plug-in skips fails
    // its check.
    PlcDetailsInfo info{"x", "x", 99, 99, 99, "x", "x", "x", "x", 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    Host().PlcDetails(&info);
    EXPECT_EQ(info.m_strPlcName, "Brelix DRAXO  - Rev A");
    EXPECT_EQ(info.m_strDriverName, "Brelix_DRAXO");
    EXPECT_EQ(info.m_nMfgCode, 20);
    EXPECT_EQ(info.m_nModelCode, 4);
    EXPECT_EQ(info.m_nProtocolCode, 0);
    EXPECT_EQ(info.m_strManufacturer, "Brelix");
    EXPECT_EQ(info.m_strModel, "DRAXO");
    EXPECT_EQ(info.m_strThirdText, "");
    EXPECT_EQ(info.m_strHelpFile, "ZORVE.hlp");
    EXPECT_EQ(info.m_nHost28, 0x30005u);
    EXPECT_EQ(info.m_nHost32, 0x30000u);
    EXPECT_EQ(info.m_nHost36, 5u);
    EXPECT_EQ(info.m_nHost40, 4u);
    EXPECT_EQ(info.m_nHost44, 2u);
    EXPECT_EQ(info.m_nHost48, 2u);
    EXPECT_EQ(info.m_nHost52, 0u);
    EXPECT_EQ(info.m_nHost56, 1);
    EXPECT_EQ(info.m_nHost57, 0);
    EXPECT_EQ(info.m_nHost58, 1);
    // A null record must be tolerated; the test passes if the call returns.
    Host().PlcDetails(nullptr);
}

// The type set last stays in force inside the plug-in, and PlcDetails picks the help file from it
// at each call.
TEST_F(CPlcDetails, HelpFileFollowsTheApplicationType)
{
    PlcDetailsInfo info{};
    // Type 0 selects the name with _X, while 2 and -1 both give the ordinary one. Going back and
    // forth shows that an earlier choice does not stick.
    for (const auto& [nType, pszHelp] : {std::pair{0, "ZORVE_X.hlp"}, std::pair{2, "ZORVE.hlp"},
                                         std::pair{0, "ZORVE_X.hlp"}, std::pair{-1, "ZORVE.hlp"}})
    {
        Host().SetApplicationType(nType);
        Host().PlcDetails(&info);
        EXPECT_EQ(info.m_strHelpFile, pszHelp) << "type " << nType;
    }
}
} // namespace
