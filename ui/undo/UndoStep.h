#pragma once
// Names for undo steps, given by whoever changes the project. A CUndoStep makes everything
// that happens while it lives one step of that name, even across the questions and prompts the
// action asks on the way; NameUndoStep names the step of a gesture already running (a drag).

#include <QPointer>

#include <string>
#include <vector>

class CUndoManager;

class CUndoStep
{
public:
    explicit CUndoStep(const std::string& name);
    ~CUndoStep();
    CUndoStep(const CUndoStep&) = delete;
    CUndoStep& operator=(const CUndoStep&) = delete;

private:
    std::vector<QPointer<CUndoManager>> m_managers;
};

void NameUndoStep(const std::string& name);
