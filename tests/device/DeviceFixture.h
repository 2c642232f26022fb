#pragma once
// Every device suite starts from an empty project, scripted message boxes, settings in memory and
// a panel link of its own, pointed at a simulator over its pseudo-terminal or over TCP.

#include "MemoryProfileStore.h"
#include "PanelLink.h"
#include "ScriptedMessageService.h"
#include "SimProcess.h"
#include "ZORVEApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

enum class EMedium
{
    Pty,
    Tcp,
};

inline void PrintTo(EMedium m, std::ostream* os)
{
    *os << (m == EMedium::Pty ? "pty" : "tcp");
}

class DeviceFixture
{
protected:
    void SetUpDevice()
    {
        theApp.ResetProject();
        theApp.SetMessageService(&messages);
        theApp.SetProfileStore(&store);
        link = std::make_unique<CPanelLink>();
        // A local simulator answers within milliseconds; short ticks keep lost replies cheap.
        link->m_comm.SetTickMs(15);
    }
    void TearDownDevice()
    {
        link.reset();
        theApp.SetMessageService(nullptr);
        theApp.SetProfileStore(nullptr);
        theApp.ResetProject();
    }

    // The link's port: the simulator's pseudo-terminal, or its TCP endpoint.
    void Connect(const zorve::test::CSimProcess& sim, EMedium medium)
    {
        SPortName portName;
        if (medium == EMedium::Pty)
        {
            portName.eKind = EPortKind::Device;
            portName.strDevice = sim.PtyLink();
        }
        else
        {
            portName.eKind = EPortKind::Tcp;
            portName.strHost = sim.TcpHost();
            portName.wTcpPort = sim.TcpPort();
        }
        link->ApplyPortName(portName);
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& box : messages.All())
            texts.push_back(box.text);
        return texts;
    }

    CScriptedMessageService messages;
    CMemoryProfileStore store;
    std::unique_ptr<CPanelLink> link;
};

// A project that exercises the block rules: programs of one block in a row (their first read
// requests are identical), one across many write and read blocks, speed compensation, a program
// without setpoints.
void BuildProject();
// The bytes a project file of theApp's project holds.
std::vector<std::uint8_t> ProjectBytes();
// The same for the project as a device holds it once it was sent: a transfer leaves the open
// project alone, but the device's system attributes count its programs. Sets that count in
// theApp's project first.
std::vector<std::uint8_t> ProjectBytesAsSent();
