#pragma once
// A main window with the two list panes, the chart, the editors' owner and the Edit menu over a
// fresh project, for the editor, chart and undo suites; and real mouse events for the chart.

#include "DlgProgramOwner.h"
#include "ListCtrlProgram.h"
#include "ListCtrlSetPoint.h"
#include "ListsFixture.h"
#include "undo/UndoManager.h"
#include "undo/UndoMenu.h"
#include "ViewProgram.h"
#include "ViewSetPoint.h"
#include "ViewSetPointImage.h"
#include "file/ProjectFile.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSplitter>
#include <QToolBar>

#include <memory>

class EditorsFixture : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        window = std::make_unique<QMainWindow>();
        // Stand-ins for the window's own menus, so that the lock has something to lock.
        fileMenu = window->menuBar()->addMenu(QStringLiteral("&File"));
        saveAction = fileMenu->addAction(QStringLiteral("&Save"));
        toolbar = window->addToolBar(QStringLiteral("Toolbar"));
        toolbar->addAction(saveAction);
        auto* outer = new QSplitter(Qt::Horizontal, window.get());
        auto* left = new QSplitter(Qt::Vertical, outer);
        programs = new CViewProgram(left);
        setPoints = new CViewSetPoint(left);
        setPoints->SetProgramView(programs);
        chart = new CViewSetPointImage(outer);
        chart->SetSetPointView(setPoints);
        outer->addWidget(left);
        outer->addWidget(chart);
        outer->setSizes({400, 900});
        window->setCentralWidget(outer);
        owner = new CDlgProgramOwner(window.get(), programs, setPoints, chart);
        undoMenu = new CUndoMenu(window.get(), toolbar, programs, setPoints, chart, owner);
        undo = undoMenu->Manager();
        window->resize(1400, 900);
        window->show();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        window.reset();
        ListsFixture::TearDown();
    }

    static ByteString Bytes() { return CProjectFile::Encode(); }

    // Selects program row `program` and, when given, setpoint row `setPoint`.
    void Select(int program, int setPoint = -1)
    {
        programs->List()->SelectOnly(program);
        if (setPoint >= 0)
        {
            setPoints->List()->SelectOnly(setPoint);
        }
        QApplication::processEvents();
    }

    void Mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons held)
    {
        QWidget* target = chart->viewport();
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    // Press, move in steps, release: a drag as a hand makes it.
    void DragChart(const QPoint& from, const QPoint& to, int steps = 4)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
        {
            Mouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::LeftButton);
        }
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    CSetPoint SetPointAt(int program, int index) const
    {
        return theApp.m_programs.GetAt(program)->GetSetPoints().GetAt(index);
    }

    std::unique_ptr<QMainWindow> window;
    QMenu* fileMenu = nullptr;
    QAction* saveAction = nullptr;
    QToolBar* toolbar = nullptr;
    CViewProgram* programs = nullptr;
    CViewSetPoint* setPoints = nullptr;
    CViewSetPointImage* chart = nullptr;
    CDlgProgramOwner* owner = nullptr;
    CUndoMenu* undoMenu = nullptr;
    CUndoManager* undo = nullptr;
};
