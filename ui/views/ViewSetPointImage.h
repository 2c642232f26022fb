#pragma once
// The right pane: the chart of the current program's setpoints. A bar or one of its ends can be
// dragged, the selected setpoint nudged with the arrow keys (Shift: only the off value, Ctrl:
// only the on value), a bar double-clicked to edit it; Ctrl+wheel and Ctrl+plus/minus zoom the
// angle axis.

#include "ChartLayout.h"
#include "ChartOptions.h"
#include "ProjectObserver.h"
#include "live/LivePosition.h"

#include <QAbstractScrollArea>
#include <QImage>

class CProgram;
class CViewSetPoint;
class QMenu;

class CViewSetPointImage : public QAbstractScrollArea, public IProjectObserver
{
    Q_OBJECT

public:
    static constexpr int kMaxZoom = 10;

    explicit CViewSetPointImage(QWidget* parent = nullptr);
    ~CViewSetPointImage() override;

    // The setpoint pane whose program and selection the chart shows and sets.
    void SetSetPointView(CViewSetPoint* view);

    bool ShowValues() const { return m_bShowValues; }
    void SetShowValues(bool show);
    int ZoomLevel() const { return m_nZoom; }
    // 1 shows the whole scale factor; n shows a stretch of 1/n of it, scrolled sideways.
    void SetZoomLevel(int level, int anchorX = -1);
    void ZoomIn() { SetZoomLevel(m_nZoom + 1); }
    void ZoomOut() { SetZoomLevel(m_nZoom - 1); }

    // What a paint now would draw and hit-test, in viewport coordinates.
    CChartLayout Layout() const;
    SChartOptions Options() const;
    int ProgramIndex() const;
    int SelectedSetPoint() const;
    bool IsDragging() const { return m_drag.active; }
    // The I/O monitor's live reading drawn over the bars, while it runs.
    const CLivePosition& Live() const { return m_live; }
    // While the monitor runs: the menu of the setpoint at `point` (viewport coordinates; the
    // selected setpoint when `point` is null), "Set On Here" and "Set Off Here" putting the
    // live position into its on or off value. Null when there is no such menu; the caller owns it.
    QMenu* LiveContextMenu(const QPoint* point);

    // IProjectObserver: the chart is drawn again from the model, all of it when programs change,
    // the rows that look different when setpoints do.
    void OnProgramsReset() override { Changed(); }
    void OnProgramsInserted(int, int) override { Changed(); }
    void OnProgramsChanged(int, int) override { Changed(); }
    void OnProgramsRemoved(int, int) override { Changed(); }
    void OnSetPointsReset(int) override { Changed(); }
    void OnSetPointsInserted(int, int, int) override { RowsChanged(); }
    void OnSetPointsChanged(int, int, int) override { RowsChanged(); }
    void OnSetPointsRemoved(int, int, int) override { RowsChanged(); }
    void OnSelectedProgramChanged(int) override { Changed(); }

public slots:
    // A reading of the running monitor: the line, the lit channels and the speed move to it,
    // repainting only what changed.
    void ShowLiveReading(const IOStatus& status);
    // Monitoring has ended: the live line goes.
    void EndLiveReading();

signals:
    // Open the setpoint editor on this row of the setpoint list.
    void editRequested(int row);
    // A drag or a held arrow key: the changes between the two make one step for undo.
    void gestureStarted();
    void gestureFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct SDrag
    {
        bool active = false;
        ChartHitKind kind = ChartHitKind::None;
        int program = -1;
        int setPoint = -1; // where the dragged setpoint stands now
        int pressX = 0;
        uint32_t on = 0; // values at the press
        uint32_t off = 0;
    };

    const CProgram* Program() const;
    // Repaints the whole chart.
    void Changed();
    // Repaints what differs from the last paint; for changes already visible in the model and the
    // setpoint pane.
    void RowsChanged();
    // What a paint drew, for RowsChanged to compare with.
    void Shown(CChartLayout layout, const SChartOptions& options);
    void UpdateScrollBars();
    void Drag(int x);
    // Stores new values for setpoint `index` of program `program` through the model's rules;
    // the setpoint's new position, or -1 when refused or unchanged.
    int Store(int program, int index, uint32_t on, uint32_t off);
    void SelectRow(int row);
    void Nudge(int dOn, int dOff);
    // The live position into the on or off value of a setpoint of the shown program.
    void SetFromLive(int program, int index, bool onValue);
    void BeginGesture();
    void EndGesture();

    CViewSetPoint* m_pSetPointView = nullptr;
    bool m_bShowValues = true;
    int m_nZoom = 1;
    SDrag m_drag;
    bool m_bGesture = false;
    // The chart as last painted, to find what the next change alters.
    CChartLayout m_shown;
    SChartOptions m_shownOptions;
    bool m_bShown = false;
    CLivePosition m_live;
    // While the live line is shown, the chart as last drawn: a reading repaints its strips from it.
    QImage m_liveChart;
    CChartLayout m_liveLayout;
};
