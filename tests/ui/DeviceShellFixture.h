#pragma once
// The main window with the panel link reset around each test and short ticks, for the suites
// that run the window's device commands against a simulator.

#include "PanelLink.h"
#include "PortName.h"
#include "ShellFixture.h"
#include "SimProcess.h"

class DeviceShellFixture : public zorve::test::ShellFixture
{
protected:
    void SetUp() override
    {
        zorve::test::ShellFixture::SetUp();
        ThePanelLink().Release();
        ThePanelLink().Reset();
        ThePanelLink().m_comm.SetTickMs(15);
    }
    void TearDown() override
    {
        ThePanelLink().Release();
        ThePanelLink().Reset();
        ThePanelLink().m_byPort = 1;
        ThePanelLink().m_strDevicePath.clear();
        zorve::test::ShellFixture::TearDown();
    }

    // Points the panel link at the simulator over TCP.
    static void UseTcp(const zorve::test::CSimProcess& sim)
    {
        SPortName portName;
        portName.eKind = EPortKind::Tcp;
        portName.strHost = sim.TcpHost();
        portName.wTcpPort = sim.TcpPort();
        ThePanelLink().ApplyPortName(portName);
    }
    // Points the panel link at the simulator's pseudo-terminal.
    static void UsePty(const zorve::test::CSimProcess& sim)
    {
        SPortName portName;
        portName.eKind = EPortKind::Device;
        portName.strDevice = sim.PtyLink();
        ThePanelLink().ApplyPortName(portName);
    }
};
