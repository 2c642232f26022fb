/*
 * Runs a chain of asynchronous steps on the caller's thread without blocking it. Start takes the
 * link and calls OnStart, which leaves one thing to wait for: a request, a piece of thread work or
 * a timed call. Each Poll lets Step look at what is waited for and, once it is ready, run its
 * continuation, which sets up the next wait or ends the chain. Finish is the common end: it gives
 * the link back, fixes the result and tells the observer. Other threads only set flags, queue
 * calls under a mutex and wake the link.
 */
#include "DeviceSequence.h"

#include "DeviceTexts.h"
#include "MessageService.h"

#include <thread>

// The plain bResult is handed over through bDone: the thread writes it first, and Step reads it
// only after seeing the atomic flag set.
struct CDeviceSequence::SThreadWork
{
    std::thread thread;
    std::atomic<bool> bDone{false};
    bool bResult = false;
    Continuation done;
};

CDeviceSequence::CDeviceSequence(CPanelLink& link) : m_link(link) {}

CDeviceSequence::~CDeviceSequence()
{
    // Cleared first, so that the cancelled end below makes no call into an observer.
    m_pObserver = nullptr;
    if (IsRunning())
    {
        Cancel();
        while (IsRunning())
        {
            // The limit makes the loop look again every 100 ms even when no wake-up comes.
            WaitWake(100);
            m_link.DrainWake();
            Step();
        }
    }
    if (m_pThread != nullptr)
    {
        // Destroying a std::thread that is still joinable would terminate the program.
        if (m_pThread->thread.joinable())
            m_pThread->thread.join();
        delete m_pThread;
        m_pThread = nullptr;
    }
}

bool CDeviceSequence::Start()
{
    if (IsRunning())
        return false;
    m_bCancel = false;
    m_pending = nullptr;
    m_bPendingQuiet = false;
    m_timed = nullptr;
    m_nSpanFrom = 0;
    m_nSpanTo = 100;
    m_eResult = ESequenceResult::Running;
    if (!m_link.Acquire(this) || m_link.IsRequestRunning())
    {
        AfxMessageBox(DeviceText::LinkInUse, MB_OK | MB_ICONSTOP);
        m_eResult = ESequenceResult::Failed;
        if (m_pObserver != nullptr)
            m_pObserver->OnFinished(ESequenceResult::Failed);
        return false;
    }
    m_bStarted = true;
    // Whatever an earlier user left (an open port, a cancel that was never collected) goes.
    m_link.Release();
    OnStart();
    // OnStart may already have ended with success; that still returns true, and Run then skips its
    // loop.
    return m_eResult != ESequenceResult::Failed;
}

void CDeviceSequence::Poll()
{
    if (!IsRunning())
        return;
    // Drained before the state is looked at: a wake-up that arrives during Step stays pending and
    // ends the next wait at once.
    m_link.DrainWake();
    DeliverPosted();
    Step();
}

ESequenceResult CDeviceSequence::Run()
{
    if (!Start())
        return m_eResult;
    while (IsRunning())
    {
        WaitWake(PollTimeoutMs());
        Poll();
    }
    return m_eResult;
}

void CDeviceSequence::Cancel()
{
    if (!m_bStarted || m_eResult != ESequenceResult::Running)
        return;
    // The flag goes up before the abort, so the Step that the wake-up brings finds it set and ends
    // as cancelled.
    m_bCancel = true;
    m_link.Abort();
    m_link.Wake();
}

int CDeviceSequence::PollTimeoutMs() const
{
    if (!m_timed)
        return -1;
    // The cast cuts off fractions: 250.7 ms left gives 250. A Poll that comes slightly early finds
    // the time not reached, and the next timeout is then 0.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_timedAt - std::chrono::steady_clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Loops because a continuation may set up something that is ready at once. It returns when there
// is something to wait for or the sequence has ended. A running request or thread is collected
// even after a cancel, before the sequence ends.
void CDeviceSequence::Step()
{
    while (IsRunning())
    {
        if (m_pending)
        {
            // A true RestartAfterLateReply leaves the continuation waiting; after a cancel no
            // restart is tried.
            if (!m_link.IsRequestFinished() || (!m_bCancel && m_link.RestartAfterLateReply()))
                return;
            const bool bOk = m_link.EndRequest(m_bCancel || m_bPendingQuiet);
            m_bPendingQuiet = false;
            // Taken out before it is called, because next may issue another request and fill
            // m_pending again; clearing it afterwards would lose that one.
            Continuation next = std::move(m_pending);
            m_pending = nullptr;
            if (m_bCancel)
            {
                Finish(ESequenceResult::Cancelled);
                return;
            }
            next(bOk);
            continue;
        }
        if (m_pThread != nullptr)
        {
            if (!m_pThread->bDone)
                return;
            m_pThread->thread.join();
            // Messages posted just before the work ended are delivered ahead of its result.
            DeliverPosted();
            Continuation done = std::move(m_pThread->done);
            const bool bResult = m_pThread->bResult;
            // Freed before done runs, so that done can start thread work again.
            delete m_pThread;
            m_pThread = nullptr;
            if (m_bCancel)
            {
                Finish(ESequenceResult::Cancelled);
                return;
            }
            done(bResult);
            continue;
        }
        if (m_bCancel)
        {
            Finish(ESequenceResult::Cancelled);
            return;
        }
        if (m_timed)
        {
            // Asked before the time is checked, so a stop ends a long wait at the next Poll and
            // counts as success.
            if (StopRequested())
            {
                Finish(ESequenceResult::Succeeded);
                return;
            }
            if (std::chrono::steady_clock::now() < m_timedAt)
                return;
            std::function<void()> next = std::move(m_timed);
            m_timed = nullptr;
            next();
            continue;
        }
        // Nothing to wait for and no end: a sequence that lost its way must not hang its caller.
        Finish(ESequenceResult::Failed);
        return;
    }
}

void CDeviceSequence::Issue(std::uint8_t byCode, std::vector<std::uint8_t> data, Continuation next)
{
    if (m_bCancel)
    {
        Finish(ESequenceResult::Cancelled);
        return;
    }
    if (!m_link.BeginRequest(byCode, data.empty() ? nullptr : data.data(),
                             static_cast<std::uint32_t>(data.size())))
    {
        // A request that cannot begin reports its failure at once, inside this call, so next may
        // run before Issue returns.
        next(false);
        return;
    }
    m_pending = std::move(next);
}

void CDeviceSequence::IssueQuietly(std::uint8_t byCode, std::vector<std::uint8_t> data,
                                   Continuation next)
{
    Issue(byCode, std::move(data), std::move(next));
    // With nothing pending there is no status to silence, and a flag left set would hide the
    // failure of a later request.
    if (m_pending)
        m_bPendingQuiet = true;
}

void CDeviceSequence::After(std::chrono::steady_clock::time_point at, std::function<void()> next)
{
    // There is one slot: a second call before the first is due replaces it.
    m_timedAt = at;
    m_timed = std::move(next);
}

void CDeviceSequence::RunOnThread(std::function<bool()> work, Continuation done)
{
    auto* pWork = new SThreadWork;
    pWork->done = std::move(done);
    // Only one piece of thread work can be held, so the next may start only after this one has
    // been collected.
    m_pThread = pWork;
    CPanelLink* pLink = &m_link;
    pWork->thread = std::thread(
        [pWork, pLink, work = std::move(work)]
        {
            pWork->bResult = work();
            // Result, flag, wake-up, in this order: a wake-up before the flag would let Step find
            // nothing done and sleep on. After the flag the thread no longer touches pWork.
            pWork->bDone = true;
            pLink->Wake();
        });
}

void CDeviceSequence::Finish(ESequenceResult eResult)
{
    // The first end stands; a later call changes nothing and the observer is not told twice.
    if (!IsRunning())
        return;
    m_pending = nullptr;
    m_timed = nullptr;
    m_link.Release();
    m_link.m_pProgress = nullptr;
    m_link.Unacquire(this);
    // Set after the link is given back, so whoever sees the sequence ended finds the link
    // released.
    m_eResult = eResult;
    if (m_pObserver != nullptr)
        m_pObserver->OnFinished(eResult);
}

void CDeviceSequence::Fail(const std::string& strAction, const char* pszBox)
{
    if (pszBox != nullptr)
        AfxMessageBox(pszBox, MB_OK | MB_ICONSTOP);
    Action(strAction);
    Finish(ESequenceResult::Failed);
}

void CDeviceSequence::Action(const std::string& strText)
{
    if (m_pObserver != nullptr)
        m_pObserver->OnAction(strText);
}

void CDeviceSequence::StepDone(int nStep)
{
    if (m_pObserver != nullptr)
        m_pObserver->OnStepDone(nStep);
}

void CDeviceSequence::Progress(int nPercent)
{
    // Multiplied before dividing to keep the integer precision: 50 percent in a span of 20 to 60
    // gives 20 + 50 * 40 / 100 = 40.
    if (m_pObserver != nullptr)
        m_pObserver->OnProgress(m_nSpanFrom + nPercent * (m_nSpanTo - m_nSpanFrom) / 100);
}

void CDeviceSequence::ProgressSpan(int nFrom, int nTo)
{
    m_nSpanFrom = nFrom;
    m_nSpanTo = nTo;
}

void CDeviceSequence::ProgressText(const std::string& strText)
{
    if (m_pObserver != nullptr)
        m_pObserver->OnProgressText(strText);
}

void CDeviceSequence::Post(std::function<void()> call)
{
    {
        std::lock_guard<std::mutex> lock(m_mxPosted);
        m_posted.push_back(std::move(call));
    }
    m_link.Wake();
}

void CDeviceSequence::DeliverPosted()
{
    std::deque<std::function<void()>> calls;
    {
        std::lock_guard<std::mutex> lock(m_mxPosted);
        // Swapped out under the lock but run without it, so a call may itself Post without
        // deadlock; what it posts waits for the next delivery.
        calls.swap(m_posted);
    }
    for (auto& call : calls)
        call();
}

void CDeviceSequence::RequireDraxo(int nStep, const char* pszNotDraxoBox,
                                   std::function<void()> next)
{
    Action(DeviceText::GettingInformation);
    Progress(0);
    Issue(MSG_GET_INFO,
          [this, nStep, pszNotDraxoBox, next = std::move(next)](bool bOk)
          {
              DeviceInfo info;
              if (!bOk || !m_link.TakeInfo(info))
              {
                  Fail(DeviceText::InfoErrorAction, DeviceText::InfoErrorBox);
                  return;
              }
              // The step counts as done once the device has answered, even when the type check
              // below then fails.
              StepDone(nStep);
              Progress(100);
              if (!info.IsDraxo())
              {
                  Fail(DeviceText::NotDraxoAction, pszNotDraxoBox);
                  return;
              }
              next();
          });
}

void CDeviceSequence::DetectDeviceType(Continuation next)
{
    // Reset first, because a setting left by an earlier sequence would send this question through
    // a master.
    m_link.SetThroughMaster(false);
    Issue(MSG_GET_INFO,
          [this, next = std::move(next)](bool bOk)
          {
              if (!bOk || !m_link.TakeInfo(m_detected))
              {
                  // Nothing is ended here; next decides what a failed detection means.
                  next(false);
                  return;
              }
              if (m_detected.IsMaster())
                  m_link.SetThroughMaster(true);
              else
              {
                  // A card attached directly always answers as group 1, unit 1.
                  m_link.SetThroughMaster(false);
                  m_link.m_byGroup = 1;
                  m_link.m_wUnit = 1;
                  m_link.UpdateAddress();
              }
              next(true);
          });
}
