#pragma once
// Both list panes over the project a test built, the setpoint pane following the program pane,
// and a selection made the way a click leaves it in the pane under test.

#include "ListCtrl.h"
#include "ListsFixture.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"

#include <QItemSelectionModel>

#include <initializer_list>
#include <memory>

class PanesFixture : public ListsFixture
{
protected:
    // Call once the project is built.
    void MakePanes()
    {
        programs = std::make_unique<CViewProgram>();
        setPoints = std::make_unique<CViewSetPoint>();
        setPoints->SetProgramView(programs.get());
        programs->Refresh();
    }
    void TearDown() override
    {
        setPoints.reset();
        programs.reset();
        ListsFixture::TearDown();
    }
    // The list of the pane under test.
    virtual CListCtrl& List() = 0;
    void Select(std::initializer_list<int> rows)
    {
        List().clearSelection();
        for (int row : rows)
        {
            List().selectionModel()->select(List().model()->index(row, 0),
                                            QItemSelectionModel::Select |
                                                QItemSelectionModel::Rows);
        }
        // As a click leaves it: the current row is the one picked first.
        if (rows.size() > 0)
        {
            List().selectionModel()->setCurrentIndex(List().model()->index(*rows.begin(), 0),
                                                     QItemSelectionModel::NoUpdate);
        }
    }

    std::unique_ptr<CViewProgram> programs;
    std::unique_ptr<CViewSetPoint> setPoints;
};
