#pragma once
// The common engine of every device sequence: a chain of requests run one at a time on the
// library's worker while the caller's thread stays free.
//
// Driving a sequence:
//  - command line and tests:  seq.Run();            // blocks until it ends, returns the result
//  - event loop (Qt):         seq.Start();
//                             QSocketNotifier on seq.GetWakeFd() (Read), or a notice posted by the link's
//                             wake listener -> seq.Poll();
//                             a single-shot timer of seq.PollTimeoutMs() when that is >= 0
//                               -> seq.Poll();
//                             the observer's OnFinished tells the end.
//  - Cancel() ends it in any step, quietly (no status box, no step error). It may be called from
//    any thread, or a signal handler; the end still arrives through Poll()/Run().
// Observer and message boxes are only ever called inside Start(), Poll() and Run().
// A sequence holds the panel link from Start until it ends; a second one refuses to start
// meanwhile ("Another device operation is running.").

#include "PanelLink.h"
#include "SequenceObserver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

class CDeviceSequence
{
public:
    explicit CDeviceSequence(CPanelLink& link);
    // A running sequence is cancelled and waited for.
    virtual ~CDeviceSequence();
    CDeviceSequence(const CDeviceSequence&) = delete;
    CDeviceSequence& operator=(const CDeviceSequence&) = delete;

    void SetObserver(ISequenceObserver* pObserver) { m_pObserver = pObserver; }

    // False when it could not start (the link is busy, or the sequence refused before any
    // request; the message has been shown and OnFinished has come with Failed).
    bool Start();
    // Advances the sequence as far as it can without blocking.
    void Poll();
    // Start, then sleep until the end; the result.
    ESequenceResult Run();
    void Cancel();

#if !defined(_WIN32)
    int GetWakeFd() const { return m_link.GetWakeFd(); }
#endif
    // Sleeps until the link is woken or the time passes (-1: no limit).
    bool WaitWake(int nTimeoutMs) const { return m_link.WaitWake(nTimeoutMs); }
    // Milliseconds until the sequence wants Poll() without a wake-up (a paced monitor), -1 never.
    int PollTimeoutMs() const;

    bool IsRunning() const { return m_bStarted && m_eResult == ESequenceResult::Running; }
    ESequenceResult GetResult() const { return m_eResult; }
    bool IsCancelled() const { return m_bCancel; }
    CPanelLink& Link() { return m_link; }

protected:
    using Continuation = std::function<void(bool bOk)>;

    // The first request (or the whole work when none is needed); called by Start.
    virtual void OnStart() = 0;
    // True when a paced wait (After) should end the sequence with success instead of going on.
    virtual bool StopRequested() const { return false; }
    // Work that cannot be a library request (the firmware upload) runs here on a thread of the
    // sequence's own; `done` is then called on the caller's thread with its result.
    void RunOnThread(std::function<bool()> work, Continuation done);

    // Starts one request; `next` runs with its outcome once it has been collected (its status
    // shown on failure). A cancelled sequence never reaches `next`.
    void Issue(std::uint8_t byCode, std::vector<std::uint8_t> data, Continuation next);
    void Issue(std::uint8_t byCode, Continuation next) { Issue(byCode, {}, std::move(next)); }
    // The same, but a failed status is not shown: `next` decides (m_link.m_dwLastError holds it,
    // m_link.ShowCommError shows it).
    void IssueQuietly(std::uint8_t byCode, std::vector<std::uint8_t> data, Continuation next);
    // Runs `next` on a later Poll, not before `at` (pacing).
    void After(std::chrono::steady_clock::time_point at, std::function<void()> next);
    // Ends the sequence: releases the link, tells the observer.
    void Finish(ESequenceResult eResult);
    // Finish(Failed) after showing the action text (and the box, when given).
    void Fail(const std::string& strAction, const char* pszBox = nullptr);

    void Action(const std::string& strText);
    void StepDone(int nStep);
    // Progress of the running step, 0 .. 100; the observer gets it within the span set last, so
    // one bar can run across every step of a sequence.
    void Progress(int nPercent);
    void ProgressSpan(int nFrom, int nTo);
    void ProgressText(const std::string& strText);
    // Messages the work thread wants shown; delivered on the caller's thread in order.
    void Post(std::function<void()> call);

    // The detection that opens every sequence: asked directly first; a master answering 'S' makes the
    // later requests go wrapped, anything else is addressed as group 1, unit 1.
    void DetectDeviceType(Continuation next);
    // The information request that follows it in transfer and read: the device must answer and
    // be a DRAXO (else `pszNotDraxoBox`); step `nStep` is marked once it has answered.
    void RequireDraxo(int nStep, const char* pszNotDraxoBox, std::function<void()> next);

    CPanelLink& m_link;
    ISequenceObserver* m_pObserver = nullptr;
    // What the detection's information request gave.
    DeviceInfo m_detected;

private:
    void Step();
    void DeliverPosted();

    int m_nSpanFrom = 0;
    int m_nSpanTo = 100;
    std::atomic<bool> m_bCancel{false};
    std::atomic<bool> m_bStarted{false};
    std::atomic<ESequenceResult> m_eResult{ESequenceResult::Running};
    Continuation m_pending;     // waits for the running request
    bool m_bPendingQuiet = false;
    std::function<void()> m_timed;
    std::chrono::steady_clock::time_point m_timedAt{};

    struct SThreadWork;
    SThreadWork* m_pThread = nullptr;
    std::mutex m_mxPosted;
    std::deque<std::function<void()>> m_posted;
};
