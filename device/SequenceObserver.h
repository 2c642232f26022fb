#pragma once
// What a device sequence tells the window (or the command line) that runs it. Every call comes on
// the thread that drives the sequence (Start, Poll, Run), never on a worker.

#include <string>

enum class ESequenceResult
{
    Running,   // started, not ended yet
    Succeeded,
    Failed,    // the messages have been shown; the action line holds the failed step's text
    Cancelled, // ended quietly after Cancel
};

class ISequenceObserver
{
public:
    virtual ~ISequenceObserver() = default;
    // The "current action" line: a step's text, or the error of the failed step.
    virtual void OnAction(const std::string& strText) { (void)strText; }
    // Step n (from 1, as the window numbers them) has succeeded: show its check mark.
    virtual void OnStepDone(int nStep) { (void)nStep; }
    // Progress of the running step, 0 .. 100.
    virtual void OnProgress(int nPercent) { (void)nPercent; }
    // Text over the progress bar (the firmware upload's percentage).
    virtual void OnProgressText(const std::string& strText) { (void)strText; }
    // The sequence has ended; the link is released by then.
    virtual void OnFinished(ESequenceResult eResult) { (void)eResult; }
};
