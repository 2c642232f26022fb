// zorve --demo: the simulator beside the program, on a free port of the device's Ethernet range,
// and a settings file of its own that points the link at it.

#include "DemoSimulator.h"
#include "MainFrame.h"
#include "QSettingsProfileStore.h"
#include "ZORVEApp.h"
#if __has_include("PanelLink.h")
#include "PanelLink.h"
#define HAVE_PANEL_LINK 1
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

QString Simulator()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath("draxo-sim");
}

TEST(DemoSimulatorTest, StartsOnAPortTheLinkCanUseAndSeedsItsOwnSettings)
{
    if (!QFileInfo(Simulator()).isExecutable())
        GTEST_SKIP() << "draxo-sim is not built";
    CDemoSimulator demo;
    QString error;
    ASSERT_TRUE(demo.Start(Simulator(), error)) << error.toStdString();
    EXPECT_GE(demo.Port(), 10000);
    EXPECT_LE(demo.Port(), 10999);
    EXPECT_TRUE(Accepts(demo.Port()));

    CQSettingsProfileStore settings(demo.SettingsPath().toStdString());
    EXPECT_EQ(settings.GetProfileInt("COM Settings", "CIPort", 0), 5);
    EXPECT_EQ(settings.GetProfileInt("COM Settings", "IPAddressPort", 0), demo.Port());
    EXPECT_EQ(settings.GetProfileInt("COM Settings", "IPAddressByte0", 0), 127);
    EXPECT_EQ(settings.GetProfileInt("COM Settings", "IPAddressByte3", 0), 1);

#ifdef HAVE_PANEL_LINK
    // The window's start-up reads them into the link; the link is the program's one, so what
    // this test puts into it goes back afterwards.
    CPanelLink& link = ThePanelLink();
    const auto group = link.m_byGroup;
    const auto unit = link.m_wUnit;
    const auto portNumber = link.m_byPort;
    const auto ethernetPort = link.m_wEthernetPort;
    const auto ethernet = link.m_bEthernet;
    const std::string ip = link.m_strIP;
    const std::string devicePath = link.m_strDevicePath;
    uint8_t ipBytes[4];
    std::copy(std::begin(link.m_byIP), std::end(link.m_byIP), ipBytes);
    theApp.SetProfileStore(&settings);
    {
        CMainFrame frame;
        frame.LoadSettings();
    }
    theApp.SetProfileStore(nullptr);
    EXPECT_EQ(link.m_byPort, CPanelLink::PORT_ETHERNET);
    EXPECT_EQ(link.m_wEthernetPort, demo.Port());
    EXPECT_EQ(link.m_strIP, "127.0.0.1");
    link.m_byGroup = group;
    link.m_wUnit = unit;
    link.m_byPort = portNumber;
    link.m_wEthernetPort = ethernetPort;
    link.m_bEthernet = ethernet;
    link.m_strIP = ip;
    link.m_strDevicePath = devicePath;
    std::copy(std::begin(ipBytes), std::end(ipBytes), link.m_byIP);
#endif

    // A second demo at the same time finds a port of its own.
    CDemoSimulator second;
    ASSERT_TRUE(second.Start(Simulator(), error)) << error.toStdString();
    EXPECT_NE(second.Port(), demo.Port());

    const int port = demo.Port();
    demo.Stop();
    EXPECT_FALSE(demo.IsRunning());
    EXPECT_FALSE(Accepts(port));
}

TEST(DemoSimulatorTest, AMissingSimulatorIsReportedNotWaitedFor)
{
    CDemoSimulator demo;
    QString error;
    EXPECT_FALSE(demo.Start(QDir::temp().filePath("no-such-draxo-sim"), error));
    EXPECT_TRUE(error.contains("no-such-draxo-sim"));
    EXPECT_FALSE(demo.IsRunning());
}
} // namespace
