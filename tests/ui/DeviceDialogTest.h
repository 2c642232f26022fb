#pragma once
// The device dialogs' suites: an empty project, scripted message boxes, settings in memory, and
// the program's panel link pointed at a draxo-sim over its pseudo-terminal or TCP. The dialogs run
// as the program runs them, from the event loop; the tests wait on the loop with a time-out.

#include "CommProgress.h"
#include "DeviceTexts.h"
#include "MemoryProfileStore.h"
#include "PanelLink.h"
#include "ScriptedMessageService.h"
#include "SimProcess.h"
#include "TextUtil.h"
#include "ZORVEApp.h"
#include "file/ProjectFile.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorve::test
{

enum class EMedium
{
    Pty,
    Tcp,
};

inline const char* MediumName(EMedium m)
{
    return m == EMedium::Pty ? "Pty" : "Tcp";
}

// Long enough for a slow machine, short enough that a hang fails the case instead of the run.
constexpr int WAIT_MS = 20000;

class DeviceDialogFixture
{
protected:
    void SetUpDevice()
    {
        theApp.ResetProject();
        theApp.SetMessageService(&messages);
        theApp.SetProfileStore(&store);
        CPanelLink& link = ThePanelLink();
        link.Release();
        link.Reset();
        link.SetThroughMaster(true);
        link.m_byPort = 1;
        link.m_strDevicePath.clear();
        // A local simulator answers within milliseconds; short ticks keep lost replies cheap.
        link.m_comm.SetTickMs(15);
    }
    void TearDownDevice()
    {
        CPanelLink& link = ThePanelLink();
        link.Release();
        link.Reset();
        link.m_byPort = 1;
        link.m_strDevicePath.clear();
        link.m_strIP.clear();
        link.m_wEthernetPort = CPanelLink::MIN_ETHERNET_PORT;
        theApp.SetMessageService(nullptr);
        theApp.SetProfileStore(nullptr);
        theApp.ResetProject();
    }

    static void Connect(const CSimProcess& sim, EMedium medium)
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
        ThePanelLink().ApplyPortName(portName);
    }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> texts;
        for (const auto& box : messages.All())
            texts.push_back(box.text);
        return texts;
    }

    // The boxes so far, for a failure message.
    std::string ShownText() const { return ::testing::PrintToString(Shown()); }

    CScriptedMessageService messages;
    CMemoryProfileStore store;
};

inline bool WaitFor(const std::function<bool()>& condition, int ms = WAIT_MS)
{
    return QTest::qWaitFor(condition, ms);
}

// Runs `act` on every modal window that comes up while a command runs (a progress window, the
// information window, ...) once it is on screen; `act` returns true when it dealt with it.
class ModalWatcher
{
public:
    explicit ModalWatcher(std::function<bool(QWidget*)> act) : m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (modal == nullptr || !modal->isVisible() || modal == m_last)
                                 return;
                             if (m_act(modal))
                             {
                                 m_last = modal;
                                 m_seen.push_back(modal->objectName());
                             }
                         });
        m_timer.start();
    }
    const std::vector<QString>& Seen() const { return m_seen; }

private:
    std::function<bool(QWidget*)> m_act;
    QTimer m_timer;
    QWidget* m_last = nullptr;
    std::vector<QString> m_seen;
};

// The windows shown while it lives, however briefly (a progress window may come and go between
// two ticks of a timer).
class ShowRecorder : public QObject
{
public:
    ShowRecorder() { qApp->installEventFilter(this); }
    ~ShowRecorder() override { qApp->removeEventFilter(this); }
    const std::vector<QString>& Shown() const { return m_shown; }
    bool Saw(const QString& name) const
    {
        return std::find(m_shown.begin(), m_shown.end(), name) != m_shown.end();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            m_shown.push_back(watched->objectName());
        return false;
    }

private:
    std::vector<QString> m_shown;
};

// A project with programs of one block and of many, speed compensation and an empty program.
inline void BuildProject()
{
    theApp.ResetProject();
    ASSERT_TRUE(theApp.m_sysAttr.SetMachineOffset(12));
    ASSERT_TRUE(theApp.m_sysAttr.SetMinimumRPM(7));
    struct SProgramSpec
    {
        std::uint32_t number;
        const char* name;
        int setPoints;
        int compensated; // -1: none
    };
    for (const SProgramSpec& portName :
         {SProgramSpec{1, "abc", 0, -1}, SProgramSpec{2, "one", 3, -1},
          SProgramSpec{3, "Long program name here", 250, 5}, SProgramSpec{40, "t", 1, -1},
          SProgramSpec{41, "wide", 40, 2}, SProgramSpec{42, "u", 0, -1}})
    {
        CProgram program;
        ASSERT_TRUE(program.SetNumber(portName.number));
        ASSERT_TRUE(program.SetName(portName.name));
        if (portName.compensated >= 0)
        {
            program.SetSpeedComp(true, portName.compensated);
            ASSERT_TRUE(program.SetSpeedCompOn(portName.compensated + 1, portName.compensated));
            ASSERT_TRUE(program.SetSpeedCompOff(-(portName.compensated + 2), portName.compensated));
        }
        for (int c = 0; c < 32; ++c)
            ASSERT_TRUE(program.SetDwellType(1, c));
        for (int i = 0; i < portName.setPoints; ++i)
        {
            const auto channel = static_cast<std::uint32_t>(i % 32 + 1);
            const auto on = static_cast<std::uint32_t>(i / 32 * 20);
            ASSERT_TRUE(program.AddSetPoint(CSetPoint(channel, on, on + 7)))
                << theApp.m_strLastError;
        }
        ASSERT_TRUE(theApp.m_programs.AddProgram(program)) << theApp.m_strLastError;
    }
}

// The bytes a project file of theApp's project holds.
inline std::vector<std::uint8_t> ProjectBytes()
{
    const ByteString bytes = CProjectFile::Encode();
    return {bytes.begin(), bytes.end()};
}

} // namespace zorve::test
