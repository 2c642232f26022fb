#pragma once
// What every device command shares: the connection settings (settings file, then the command
// line), the message service and progress bar on stderr, Ctrl-C, and driving one sequence to its
// end without blocking the signals.

#include "DeviceOptions.h"
#include "IOMonitor.h"
#include "TerminalProgress.h"
#include "TerminalSignals.h"

#include "MessageService.h"
#include "ProfileStore.h"

#include <chrono>
#include <memory>
#include <string>

class CDeviceSequence;
class CPanelLink;

class CDeviceSession : public IMessageService, public IIOMonitorObserver
{
public:
    explicit CDeviceSession(const char* command);
    ~CDeviceSession() override;
    CDeviceSession(const CDeviceSession&) = delete;
    CDeviceSession& operator=(const CDeviceSession&) = delete;

    // Reads the settings file and puts the command line's --port, --group and --unit over it,
    // and takes -q, -v and --trace. False (with the message printed) for a port the link cannot
    // name; the caller exits 2.
    bool Connect(const SDeviceOptions& options);
    CPanelLink& Link();
    // The address to use next (the transfer to several units sets one per unit).
    void SetAddress(int group, int unit);

    // Starts the sequence and serves it until it ends; SIGINT or SIGTERM cancel it (an I/O
    // monitor is stopped instead, so its last reading still counts).
    ESequenceResult Drive(CDeviceSequence& sequence);
    bool Interrupted() const { return m_signals.Requested(); }
    const CTerminalSignals& Signals() const { return m_signals; }

    // "zorve-cli CMD: text" on stderr, without tearing the progress bar.
    void Print(const std::string& text);
    // Print, unless -q asked for errors only.
    void Note(const std::string& text);
    bool Quiet() const { return m_bQuiet; }
    // Print, unless the last message box said just that.
    void PrintUnlessShown(const std::string& text);
    // The failed step's text (the action line it left), unless a message box just said the same.
    void PrintFailure();
    const std::string& LastAction() const { return m_strAction; }
    // The reason of the last failure: the failed step, or the box shown last.
    std::string FailureReason() const;
    // Takes the bar away before the command prints its result.
    void ClearProgress() { m_progress.Clear(); }
    CTerminalProgress& Progress() { return m_progress; }

    // Called when a step of the driven sequence is done, and with every action line.
    void SetStepHandler(std::function<void(int)> handler) { m_onStep = std::move(handler); }
    void SetActionHandler(std::function<void(const std::string&)> handler)
    {
        m_onAction = std::move(handler);
    }
    // Put before every message ("2,5"), while several units share one run; empty for none.
    void SetUnitLabel(const std::string& label) { m_strUnit = label; }

    // Called with every reading of an I/O monitor this session drives.
    void SetReadingHandler(std::function<void(const IOStatus&)> handler)
    {
        m_onReading = std::move(handler);
    }

    // IMessageService: the library's boxes. A question gets its default answer.
    int MessageBox(const std::string& text, unsigned flags) override;

    // ISequenceObserver / IIOMonitorObserver
    void OnAction(const std::string& strText) override;
    void OnStepDone(int nStep) override;
    void OnProgress(int nPercent) override;
    void OnProgressText(const std::string& strText) override;
    void OnReading(const IOStatus& status) override;

private:
    void StartTrace();
    // Where the link goes: "PORT, unit G,U".
    std::string Destination();

    std::string m_strCommand;
    bool m_bQuiet = false;
    bool m_bVerbose = false;
    bool m_bTrace = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    CTerminalProgress m_progress;
    CTerminalSignals m_signals;
    std::unique_ptr<IProfileStore> m_store;
    std::string m_strAction;
    std::string m_strLastBox;
    bool m_bActionAfterBox = false;
    std::function<void(const IOStatus&)> m_onReading;
    std::function<void(int)> m_onStep;
    std::function<void(const std::string&)> m_onAction;
    std::string m_strUnit;
};
