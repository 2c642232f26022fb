#include "CommandHandlers.h"

#include "MainFrame.h"
#include "ShellCommands.h"
#include "ViewSetPointImage.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>

namespace CommandHandlers
{
void ViewToolbar(CMainFrame& frame, int id)
{
    frame.Toolbar()->setVisible(frame.Action(id)->isChecked());
}

void ViewStatusBar(CMainFrame& frame, int id)
{
    frame.statusBar()->setVisible(frame.Action(id)->isChecked());
}

void ViewSetPointValues(CMainFrame& frame, int id)
{
    CViewSetPointImage* chart = frame.ChartView();
    chart->SetShowValues(!chart->ShowValues());
    // The check mark follows the chart, whatever the action's own toggle made of it.
    frame.Action(id)->setChecked(chart->ShowValues());
}

void Zoom(CMainFrame& frame, int id)
{
    CViewSetPointImage* chart = frame.ChartView();
    // Zoom Out shows a narrower stretch of the scale (a higher level), Zoom In a wider one.
    chart->SetZoomLevel(chart->ZoomLevel() + (id == ID_ZOOM_OUT ? 1 : -1));
}
} // namespace CommandHandlers
