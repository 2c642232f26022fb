#pragma once
// The list of the setpoint pane.

#include "ListCtrl.h"

class CListCtrlSetPoint : public CListCtrl
{
    Q_OBJECT

public:
    using CListCtrl::CListCtrl;
};
