#pragma once
// An observer that keeps what a sequence told it, and can act on the way (cancel at a step).

#include "IOMonitor.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

class CRecorder : public IIOMonitorObserver
{
public:
    void OnAction(const std::string& strText) override
    {
        CheckThread();
        actions.push_back(strText);
        if (onAction)
            onAction(strText);
    }
    void OnStepDone(int nStep) override
    {
        CheckThread();
        steps.push_back(nStep);
    }
    void OnProgress(int nPercent) override
    {
        CheckThread();
        progress.push_back(nPercent);
    }
    void OnFinished(ESequenceResult eResult) override
    {
        CheckThread();
        finished.push_back(eResult);
    }
    void OnReading(const IOStatus& status) override
    {
        CheckThread();
        readings.push_back(status);
        if (onReading)
            onReading(status);
    }

    std::vector<std::string> actions;
    std::vector<int> steps;
    std::vector<int> progress;
    std::vector<ESequenceResult> finished;
    std::vector<IOStatus> readings;
    std::function<void(const std::string&)> onAction;
    std::function<void(const IOStatus&)> onReading;
    // Every call must come on the thread that drives the sequence.
    bool bWrongThread = false;

private:
    void CheckThread()
    {
        if (std::this_thread::get_id() != m_owner)
            bWrongThread = true;
    }
    std::thread::id m_owner = std::this_thread::get_id();
};
