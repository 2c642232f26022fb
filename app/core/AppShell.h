#pragma once
// What only a user interface can answer: list selection, view refresh, status bar. The GUI
// registers one with theApp.SetShell; without one theApp answers from its settable selection.

#include <cstdint>
#include <string>

class IAppShell
{
public:
    virtual ~IAppShell() = default;
    // Index of the first selected row of the program list (setpoint list), or -1.
    virtual int GetSelectedProgramRow() = 0;
    virtual int GetSelectedSetPointRow() = 0;
    virtual void RefreshProgramView() = 0;
    // Selects the row of the program with this number; false when the view is missing.
    virtual bool SelectProgram(uint32_t number) = 0;
    virtual void SetProjectSizeStatus(const std::string& text) = 0;
};
