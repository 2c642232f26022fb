#include "DeviceSession.h"

#include "DeviceCommandTexts.h"
#include "DeviceFormat.h"
#include "DeviceSequence.h"
#include "FrameTrace.h"
#include "DeviceSettings.h"
#include "PanelLink.h"
#include "PortName.h"
#include "ZORVEApp.h"

#include <cctype>

namespace
{
bool SameIgnoringCase(const std::string& left, const std::string& right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (std::tolower(static_cast<unsigned char>(left[i])) !=
            std::tolower(static_cast<unsigned char>(right[i])))
            return false;
    }
    return true;
}
} // namespace

CDeviceSession::CDeviceSession(const char* command)
    : m_strCommand(command), m_progress(stderr, CTerminalProgress::IsTerminal(stderr))
{
    theApp.SetMessageService(this);
}

CDeviceSession::~CDeviceSession()
{
    // The link outlives the session; the trace must not call into it afterwards.
    if (m_bTrace)
        Link().m_comm.SetTraceCallback(nullptr);
    m_progress.Clear();
    theApp.SetMessageService(nullptr);
    theApp.SetProfileStore(nullptr);
}

bool CDeviceSession::Connect(const SDeviceOptions& options)
{
    m_store = DeviceSettings::OpenStore();
    theApp.SetProfileStore(m_store.get());
    CPanelLink& link = Link();
    link.Reset();
    link.LoadSettings();
    if (options.port)
    {
        SPortName port;
        std::string error;
        if (!ParsePortName(*options.port, port, error))
        {
            Print(error);
            return false;
        }
        // COMn names the serial device the settings give that port, as the desktop program
        // opens it; only another port number goes back to the usual device.
        const bool sameCom = port.eKind == EPortKind::Com && port.nCom == link.m_byPort;
        if (!sameCom)
            link.ApplyPortName(port);
    }
    if (options.group)
        link.m_byGroup = static_cast<std::uint8_t>(*options.group);
    if (options.unit)
        link.m_wUnit = static_cast<std::uint16_t>(*options.unit);
    m_bQuiet = options.quiet;
    m_bVerbose = options.verbose;
    // Progress lines would only break up the frames of a trace.
    if (m_bQuiet || options.trace)
        m_progress.SetEnabled(false);
    if (options.trace)
        StartTrace();
    if (m_bVerbose || options.trace)
        Print(Destination());
    return true;
}

std::string CDeviceSession::Destination()
{
    CPanelLink& link = Link();
    return DeviceCommandTexts::Port + link.GetPortDescription() + DeviceCommandTexts::UnitWord +
           std::to_string(link.m_byGroup) + "," + std::to_string(link.m_wUnit);
}

void CDeviceSession::StartTrace()
{
    m_bTrace = true;
    m_start = std::chrono::steady_clock::now();
    // Runs on the link's worker thread; PrintLine serialises with the command's own lines.
    Link().m_comm.SetTraceCallback(
        [this](CSerialComm::ETraceEvent event, const std::uint8_t* frame, std::size_t length,
               std::uint32_t status)
        {
            const std::chrono::duration<double> since = std::chrono::steady_clock::now() - m_start;
            m_progress.PrintLine("zorve-cli " + m_strCommand + ": " + DeviceCommandTexts::TraceWord +
                                 FrameTrace::Line(event, frame, length, status, since.count()));
        });
}

CPanelLink& CDeviceSession::Link()
{
    return ThePanelLink();
}

void CDeviceSession::SetAddress(int group, int unit)
{
    Link().m_byGroup = static_cast<std::uint8_t>(group);
    Link().m_wUnit = static_cast<std::uint16_t>(unit);
}

ESequenceResult CDeviceSession::Drive(CDeviceSequence& sequence)
{
    CIOMonitor* monitor = dynamic_cast<CIOMonitor*>(&sequence);
    if (monitor != nullptr)
        monitor->SetObserver(this);
    else
        sequence.SetObserver(this);
    m_strAction.clear();
    m_strLastBox.clear();
    m_bActionAfterBox = false;
    if (m_signals.Requested())
        return ESequenceResult::Cancelled;
    if (!sequence.Start())
        return sequence.GetResult();
    bool stopAsked = false;
    // A stop ends the wait below as a finished request would.
    m_signals.AlsoWake(&sequence.Link().WakeSignal());
    while (sequence.GetResult() == ESequenceResult::Running)
    {
        if (m_signals.Requested() && !stopAsked)
        {
            stopAsked = true;
            if (monitor != nullptr)
                monitor->Stop();
            else
                sequence.Cancel();
        }
        sequence.WaitWake(sequence.PollTimeoutMs());
        sequence.Poll();
    }
    m_signals.AlsoWake(nullptr);
    sequence.SetObserver(nullptr);
    if (monitor != nullptr)
        monitor->SetObserver(nullptr);
    return sequence.GetResult();
}

void CDeviceSession::Print(const std::string& text)
{
    // The project's texts (program names in a message) are Latin-1 and may have come from the
    // device; the terminal reads UTF-8 and obeys escape sequences.
    m_progress.PrintLine("zorve-cli " + m_strCommand + ": " +
                         (m_strUnit.empty() ? std::string() : m_strUnit + ": ") +
                         DeviceFormat::Printable(text, true));
}

void CDeviceSession::Note(const std::string& text)
{
    if (!m_bQuiet)
        Print(text);
}

void CDeviceSession::PrintUnlessShown(const std::string& text)
{
    if (text != m_strLastBox)
        Print(text);
}

void CDeviceSession::PrintFailure()
{
    // A failed step puts its own text on the action line after its boxes; an action line that
    // came before the last box is just the step that was running. The step's text often repeats
    // the box before it in other words; once is enough then.
    if (m_bActionAfterBox && !m_strAction.empty() && !SameIgnoringCase(m_strAction, m_strLastBox))
        Print(m_strAction);
}

std::string CDeviceSession::FailureReason() const
{
    std::string reason = m_bActionAfterBox && !m_strAction.empty() ? m_strAction : m_strLastBox;
    // One line: the status texts carry a line break of the message box.
    for (char& c : reason)
    {
        if (c == '\n')
            c = ' ';
    }
    return DeviceFormat::Printable(reason, true);
}

int CDeviceSession::MessageBox(const std::string& text, unsigned flags)
{
    m_strLastBox = text;
    m_bActionAfterBox = false;
    // A failure names the port or HOST:PORT it happened on: with several ports (or a settings
    // file nobody remembers) the numbered text alone does not say which.
    if ((flags & MB_ICONSTOP) == MB_ICONSTOP && !Link().GetPortDescription().empty())
        Print(Link().GetPortDescription() + ": " + text);
    else
        Print(text);
    if (text.find(DeviceCommandTexts::KvxMaster) != std::string::npos)
        Print(DeviceCommandTexts::KvxMasterMeans + Link().GetPortDescription() +
              DeviceCommandTexts::KvxMasterMeansEnd);
    return DefaultAnswer(flags);
}

void CDeviceSession::OnAction(const std::string& strText)
{
    if (m_bVerbose && !strText.empty() && strText != m_strAction)
        Print(strText);
    m_strAction = strText;
    m_bActionAfterBox = true;
    // A new step starts with a plain bar; only the firmware data step writes on it.
    m_progress.SetShowText(false);
    m_progress.SetAction(strText);
    if (m_onAction)
        m_onAction(strText);
}

void CDeviceSession::OnStepDone(int nStep)
{
    if (m_onStep)
        m_onStep(nStep);
}

void CDeviceSession::OnProgress(int nPercent)
{
    m_progress.SetPos(nPercent);
}

void CDeviceSession::OnProgressText(const std::string& strText)
{
    m_progress.SetShowText(true);
    m_progress.SetWindowText(strText);
}

void CDeviceSession::OnReading(const IOStatus& status)
{
    if (m_onReading)
        m_onReading(status);
}
