// The communication setup without its window: what it refuses, what OK writes into the link.
#include "CommSetup.h"
#include "DeviceFixture.h"
#include "DeviceTexts.h"

namespace
{
// DeviceFixture has setup and teardown functions of its own that googletest does not call, so the
// two overrides hook them in.
class CommSetup : public ::testing::Test, public DeviceFixture
{
protected:
    void SetUp() override { SetUpDevice(); }
    void TearDown() override { TearDownDevice(); }
};
} // namespace

// A refused setup must leave no trace: group and port of the link stay at 1 and the project stays
// unmodified. The rows with port index 0 have an empty address too, yet they must fail for the
// group or the unit.
TEST_F(CommSetup, RefusesWhatCannotBeAnAddressAndKeepsTheLink)
{
    struct SCase
    {
        const char* name;
        int group;
        const char* unit;
        int port;
        const char* ip;
        const char* ethernetPort;
        CCommSetupModel::EField field;
        std::string box;
    } cases[] = {
        {"no group", -1, "1", 0, "", "10000", CCommSetupModel::EField::Group,
         DeviceText::SetupNoGroup},
        {"empty unit", 1, "  ", 0, "", "10000", CCommSetupModel::EField::Unit,
         DeviceText::SetupNoGroup},
        {"unit beyond 12 bits", 1, "4096", 0, "", "10000", CCommSetupModel::EField::Unit,
         "Unit Number should be between 0 and 4095."},
        {"unit not a number", 1, "12x", 0, "", "10000", CCommSetupModel::EField::Unit,
         "Unit Number should be between 0 and 4095."},
        {"bad address", 1, "1", 4, "10.0.0", "10000", CCommSetupModel::EField::IP,
         "\"10.0.0\" is no IP address (four numbers 0-255 with dots)."},
        {"port below the range", 1, "1", 4, "10.0.0.5", "9999",
         CCommSetupModel::EField::EthernetPort, "Port Number should be between 10000 and 10999."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the boxes of earlier rows would add up, and the count of 1 below would fail
        // from the second row on.
        messages.Clear();
        theApp.m_bModified = 0;
        CCommSetupModel model(*link);
        model.m_nGroupIndex = c.group;
        model.m_strUnit = c.unit;
        model.m_nPortIndex = c.port;
        model.m_strIP = c.ip;
        model.m_strEthernetPort = c.ethernetPort;
        EXPECT_FALSE(model.Apply());
        // A blank unit brings up the same text as a missing group, so the failed field is what
        // tells those two rows apart.
        EXPECT_EQ(model.GetFailedField(), c.field);
        ASSERT_EQ(messages.Count(), 1u);
        EXPECT_EQ(messages.Last().text, c.box);
        EXPECT_EQ(link->m_byGroup, 1);
        EXPECT_EQ(link->m_byPort, 1);
        EXPECT_EQ(theApp.m_bModified, 0);
    }
}

TEST_F(CommSetup, OkWritesTheLinkAndLeavesTheProjectUnmodified)
{
    link->m_byGroup = 20; // matches no list item
    CCommSetupModel model(*link);
    EXPECT_EQ(model.m_nGroupIndex, -1);
    EXPECT_EQ(CCommSetupModel::GroupChoices().size(), 16u);
    EXPECT_EQ(CCommSetupModel::PortChoices().back(), "Ethernet");

    model.m_nGroupIndex = 2;
    // 258 is 0x102 and needs more than one byte; a unit cut to its low byte would arrive as 2.
    model.m_strUnit = "258";
    model.m_nPortIndex = 1;
    model.m_strDevicePath = "/dev/ttyUSB1";
    ASSERT_TRUE(model.Apply());
    EXPECT_EQ(link->m_byGroup, 2);
    EXPECT_EQ(link->m_wUnit, 258);
    // The port in the link is one above the list index, so index 1 gives port 2, while the group
    // index goes in unchanged.
    EXPECT_EQ(link->m_byPort, 2);
    EXPECT_EQ(link->GetPortDescription(), "/dev/ttyUSB1");
    EXPECT_EQ(theApp.m_bModified, 0);

    // A new model fills itself from the link, so it starts with the group applied just before.
    CCommSetupModel ethernet(*link);
    EXPECT_EQ(ethernet.m_nGroupIndex, 2);
    ethernet.m_nPortIndex = CCommSetupModel::ETHERNET_INDEX;
    ethernet.m_strIP = "192.168.0.7";
    ethernet.m_strEthernetPort = "10999";
    ASSERT_TRUE(ethernet.ApplyAndSave());
    EXPECT_EQ(link->m_byPort, 5);
    EXPECT_EQ(link->m_bEthernet, 1);
    // A second link loads the settings, so the checks see what was saved and not what the first
    // link still holds in memory.
    CPanelLink stored;
    stored.LoadSettings();
    EXPECT_EQ(stored.m_byPort, 5);
    EXPECT_EQ(stored.m_strIP, "192.168.0.7");
    EXPECT_EQ(stored.m_wEthernetPort, 10999);
    // The unit was not typed into the Ethernet model; it came from the link and was saved along
    // with the rest.
    EXPECT_EQ(stored.m_wUnit, 258);
}
