#pragma once
// The list of the program pane.

#include "ListCtrl.h"

class CListCtrlProgram : public CListCtrl
{
    Q_OBJECT

public:
    using CListCtrl::CListCtrl;
};
