#pragma once

#include "DRAXOComm/Export.h"

#include <string>

// A progress bar that can write a text over itself. The GUI and the command line implement it; the
// library only drives it.
class DRAXOCOMM_API CTextProgressCtrl
{
public:
    virtual ~CTextProgressCtrl();
    virtual void SetRange(int nLower, int nUpper) = 0;
    virtual void SetPos(int nPos) = 0;
    virtual void SetStep(int nStep) = 0;
    // Advances by one step and starts again from the lower end once it passes the upper end.
    virtual void StepIt() = 0;
    virtual void SetShowText(bool bShow) = 0;
    virtual void SetWindowText(const std::string& strText) = 0;
};
