/*
 * Draws the chart of the current program's setpoints and turns mouse, key and wheel input into
 * changes of those setpoints. Drags and nudges work out new on and off values and hand them to
 * Store, which changes the model; the observer callbacks then bring the chart up to date through
 * Changed or RowsChanged. Both layout and hit test come from LayoutChart with the present Options,
 * so what is clicked matches what is drawn. Each full paint records its layout through Shown, and
 * RowsChanged compares against that record. Changes between BeginGesture and EndGesture belong to
 * one step. While live readings run, the chart is kept as an image and the readings are painted
 * over it.
 */
#include "ViewSetPointImage.h"

#include "ChartPainter.h"
#include "DlgProgramTexts.h"
#include "DwellType.h"
#include "ListCtrlSetPoint.h"
#include "MessageService.h"
#include "Program.h"
#include "Teach.h"
#include "TeachTexts.h"
#include "ViewSetPoint.h"
#include "ZORVEApp.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

namespace
{
// A program to draw while none is selected: the empty rows and the system's scale, as it is now.
const CProgram& NoProgram()
{
    // Static, because Program() hands out a pointer to it. A new scale is assigned into the same
    // object, so such pointers stay valid.
    static CProgram program;
    if (program.GetScaleFactor() != theApp.m_sysAttr.GetScaleFactor())
        program = CProgram();
    return program;
}
} // namespace

CViewSetPointImage::CViewSetPointImage(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("chartPane"));
    setAccessibleName(QString::fromLatin1(EditorText::ChartName));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Moves must also arrive with no button held, since mouseMoveEvent sets the cursor for the bar
    // or edge under the pointer.
    viewport()->setMouseTracking(true);
    // Every pixel is painted on each paint: nothing to erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(CChartLayout::ContentHeight(false) / 34);
    theApp.AddObserver(this);
    UpdateScrollBars();
}

CViewSetPointImage::~CViewSetPointImage()
{
    // Pairs with AddObserver in the constructor, so that no model notice reaches a destroyed
    // widget.
    theApp.RemoveObserver(this);
}

void CViewSetPointImage::SetSetPointView(CViewSetPoint* view)
{
    if (m_pSetPointView != nullptr)
    {
        // Cuts the former pane's signals to this chart; this also keeps a pane that is set twice
        // from being connected twice.
        disconnect(m_pSetPointView, nullptr, this, nullptr);
    }
    m_pSetPointView = view;
    if (view != nullptr)
    {
        connect(view, &CViewSetPoint::selectionChanged, this, &CViewSetPointImage::RowsChanged);
    }
    // Another pane may show another program, so the whole chart is drawn again rather than the
    // difference.
    Changed();
}

void CViewSetPointImage::SetShowValues(bool show)
{
    m_bShowValues = show;
    RowsChanged();
}

void CViewSetPointImage::SetZoomLevel(int level, int anchorX)
{
    level = std::clamp(level, 1, kMaxZoom);
    if (level == m_nZoom)
    {
        return;
    }
    // The value under the anchor (the pointer, or the middle) stays where it is.
    const CChartLayout before = Layout();
    const int x = anchorX >= 0 ? anchorX : before.RowX0() + before.RowWidth() / 2;
    const uint32_t value = before.empty ? 0 : before.ValueFromX(x);
    m_nZoom = level;
    // The new range has to be in place before setValue below, which clamps to it. At level 1 the
    // range is 0 to 0, so the position falls back to 0.
    UpdateScrollBars();
    const CChartLayout after = Layout();
    if (!after.empty && after.RowWidth() > 0)
    {
        const int64_t span = static_cast<int64_t>(after.lastValue) - after.firstValue;
        // Solves for the first value that puts `value` back at x. With rows starting at x 100 and
        // 400 wide, an anchor at 300 over value 180 and a new span of 180, first is 180 - 200 *
        // 180 / 400 = 90. The 64-bit arithmetic allows a negative result, which is raised to 0.
        const int64_t first =
            static_cast<int64_t>(value) - (static_cast<int64_t>(x) - after.RowX0()) * span / after.RowWidth();
        horizontalScrollBar()->setValue(static_cast<int>(std::max<int64_t>(first, 0)));
    }
    // Needed even after setValue: when the scroll position happens to stay the same, no scroll
    // notice comes, yet the span has changed.
    RowsChanged();
}

const CProgram* CViewSetPointImage::Program() const
{
    // Never null, so layout and painting need no check. Code that edits calls PeekAt itself
    // instead, to tell a real program from the empty substitute.
    const CProgram* program = theApp.m_programs.PeekAt(ProgramIndex());
    return program != nullptr ? program : &NoProgram();
}

int CViewSetPointImage::ProgramIndex() const
{
    if (m_pSetPointView != nullptr)
    {
        return m_pSetPointView->ProgramIndex();
    }
    // The index is asked for on paints and mouse moves; restoring the text keeps those from
    // disturbing an error message meant for the user.
    const std::string keep = theApp.m_strLastError;
    const int index = theApp.GetSelectedProgramIndex();
    theApp.m_strLastError = keep;
    return index;
}

int CViewSetPointImage::SelectedSetPoint() const
{
    // Without a setpoint pane no row counts as selected, so Nudge returns without a change.
    return m_pSetPointView != nullptr ? m_pSetPointView->SelectedRow() : -1;
}

SChartOptions CViewSetPointImage::Options() const
{
    SChartOptions options;
    options.scrollY = verticalScrollBar()->value();
    options.selectedSetPoint = SelectedSetPoint();
    options.movingSetPoint = m_drag.active ? m_drag.setPoint : -1;
    options.showValues = m_bShowValues;
    if (m_nZoom > 1)
    {
        const uint32_t scale = std::max<uint32_t>(Program()->GetScaleFactor(), 1);
        // Rounded up, so that the stretches cover the scale: 360 at level 7 gives 366 / 7 = 52.
        // The first value is then held to at most 308, because the scroll bar may still carry a
        // position from a larger scale or a lower level.
        const uint32_t span = std::max<uint32_t>((scale + m_nZoom - 1) / m_nZoom, 1);
        const uint32_t first = std::min<uint32_t>(static_cast<uint32_t>(horizontalScrollBar()->value()),
                                                  scale - span);
        options.firstValue = first;
        options.lastValue = first + span;
    }
    return options;
}

CChartLayout CViewSetPointImage::Layout() const
{
    return LayoutChart(*Program(), viewport()->rect(), Options());
}

void CViewSetPointImage::Changed()
{
    UpdateScrollBars();
    // What was painted no longer tells what is on the way: the program may still be switching.
    m_bShown = false;
    viewport()->update();
}

void CViewSetPointImage::RowsChanged()
{
    UpdateScrollBars();
    if (!m_bShown)
    {
        // There is no valid record to compare with, either before the first paint or since
        // Changed, so everything is repainted.
        viewport()->update();
        return;
    }
    // Only the rows that look different from the last paint are painted again: a drag step or a
    // nudge repaints one row, a new selection two. Whatever else changed (size, scroll, zoom, the
    // title or the scale) makes the difference the whole chart.
    const SChartOptions options = Options();
    const CChartLayout layout = LayoutChart(*Program(), viewport()->rect(), options);
    // The record moves on only with a paint, not here. Several changes before the next paint are
    // each compared with what is on the screen, and Qt unites their regions.
    const QRegion changed = ChartDifference(m_shown, layout, m_shownOptions, options) & viewport()->rect();
    if (!changed.isEmpty())
        viewport()->update(changed);
}

void CViewSetPointImage::UpdateScrollBars()
{
    QScrollBar* vertical = verticalScrollBar();
    // A narrow chart stacks its legend's lines, so its height follows its width.
    const int height = ChartContentHeight(*Program(), viewport()->width(), false) + 2;
    vertical->setRange(0, std::max(0, height - viewport()->height()));
    vertical->setPageStep(std::max(1, viewport()->height()));
    QScrollBar* horizontal = horizontalScrollBar();
    if (m_nZoom <= 1)
    {
        horizontal->setRange(0, 0);
        return;
    }
    const int scale = static_cast<int>(std::max<uint32_t>(Program()->GetScaleFactor(), 1));
    // Must round as Options does, so that the end of the range is the last start it accepts: scale
    // 360 at level 7 gives a range of 0 to 308.
    const int span = std::max((scale + m_nZoom - 1) / m_nZoom, 1);
    horizontal->setRange(0, scale - span);
    horizontal->setPageStep(span);
    horizontal->setSingleStep(std::max(1, span / 10));
}

void CViewSetPointImage::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    if (area.width() < CChartLayout::kLabelWidth)
    {
        // Too narrow to draw a chart: an empty pane.
        painter.fillRect(area, Qt::white);
        return;
    }
    const qreal ratio = viewport()->devicePixelRatioF();
    // The stored image serves only while its size in device pixels fits the viewport: 800 x 600 at
    // a ratio of 1.5 needs 1200 x 900. After a resize or a change of ratio the branch below draws
    // it anew.
    if (m_live.OnlyLive(event->region()) && !m_liveChart.isNull() &&
        m_liveChart.size() == (QSizeF(area.size()) * ratio).toSize())
    {
        // The target is in viewport coordinates but the source in image pixels, hence the ratio:
        // at 1.5 a strip at x 10, 4 wide, is taken from x 15, 6 wide.
        for (const QRect& strip : event->region())
            painter.drawImage(strip, m_liveChart,
                              QRectF(QPointF(strip.topLeft()) * ratio, QSizeF(strip.size()) * ratio));
        m_live.Paint(painter, m_liveLayout, area);
        return;
    }
    if (m_live.IsActive())
    {
        // Drawn once into an image, so that the readings that follow repaint only their strips.
        m_liveChart = QImage((QSizeF(area.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_liveChart.setDevicePixelRatio(ratio);
        {
            // The inner block ends this painter before the image is drawn to the viewport. The
            // whole area is drawn, whatever the event asks for, since later strips may lie
            // anywhere.
            QPainter image(&m_liveChart);
            m_liveLayout = DrawChart(image, *Program(), area, Options());
        }
        Shown(m_liveLayout, Options());
        painter.drawImage(area.topLeft(), m_liveChart);
        m_live.Paint(painter, m_liveLayout, area);
        return;
    }
    // Dropping the image makes the first paint of the next live run draw it afresh instead of
    // copying strips from an outdated chart.
    m_liveChart = QImage();
    // The rows outside the paint's rectangle are left out, not only clipped.
    const SChartOptions options = Options();
    CChartLayout layout = LayoutChart(*Program(), area, options);
    DrawChart(painter, layout, options, event->rect());
    m_live.Paint(painter, layout, area);
    Shown(std::move(layout), options);
}

void CViewSetPointImage::Shown(CChartLayout layout, const SChartOptions& options)
{
    m_shown = std::move(layout);
    m_shownOptions = options;
    m_bShown = true;
}

void CViewSetPointImage::ShowLiveReading(const IOStatus& status)
{
    // The chart itself is unchanged, so RowsChanged is not involved: only the strips are
    // invalidated, and paintEvent can fill them from m_liveChart.
    const QRegion dirty = m_live.Take(status, Layout(), viewport()->rect());
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

void CViewSetPointImage::EndLiveReading()
{
    const QRegion dirty = m_live.End();
    if (!dirty.isEmpty())
        viewport()->update(dirty);
}

void CViewSetPointImage::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void CViewSetPointImage::scrollContentsBy(int, int)
{
    // The deltas are not used and no pixels are shifted: the new positions enter through Options.
    // UpdateScrollBars may itself land here when a smaller range clamps a position; the nested
    // call sets the same ranges and so ends.
    RowsChanged();
}

void CViewSetPointImage::SelectRow(int row)
{
    if (m_pSetPointView != nullptr && m_pSetPointView->SelectedRow() != row)
    {
        m_pSetPointView->List()->SelectOnly(row);
    }
    else if (m_pSetPointView == nullptr)
    {
        theApp.SetSelectedSetPointIndex(row);
    }
}

int CViewSetPointImage::Store(int program, int index, uint32_t on, uint32_t off)
{
    CProgram* target = theApp.m_programs.GetAt(program);
    if (target == nullptr || index < 0 || index >= target->GetSetPoints().GetCount())
    {
        return -1;
    }
    CSetPointList& list = target->GetSetPoints();
    CSetPoint setPoint = list.GetAt(index);
    // Unchanged values stop here, so a plain click on a bar does not mark the project as modified.
    if (setPoint.GetOn() == on && setPoint.GetOff() == off)
    {
        return -1;
    }
    const uint32_t type = target->GetChannelDwellType(setPoint.GetChannel());
    // The setters keep each value inside its dwell type's range; a refused value changes nothing.
    const std::string keep = theApp.m_strLastError;
    // The setters work on a copy. If the on value is accepted but the off value refused,
    // ModifySetPoint is not reached and the list keeps both old values.
    const bool accepted = setPoint.SetOn(type, on) && setPoint.SetOff(type, off) &&
                          list.ModifySetPoint(setPoint, index);
    theApp.m_strLastError = keep;
    if (!accepted)
    {
        return -1;
    }
    theApp.SetModified(true);
    // The change can move the setpoint within the list. Callers must go on with this index, not
    // the one they passed.
    return list.GetLastIndex();
}

void CViewSetPointImage::BeginGesture()
{
    // The flag lets a held arrow key call this on each repeat while gestureStarted goes out once;
    // EndGesture likewise does nothing when no gesture is open.
    if (!m_bGesture)
    {
        m_bGesture = true;
        emit gestureStarted();
    }
}

void CViewSetPointImage::EndGesture()
{
    if (m_bGesture)
    {
        m_bGesture = false;
        emit gestureFinished();
    }
}

void CViewSetPointImage::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const CChartLayout layout = Layout();
    const SChartHit hit = layout.HitTest(event->position().toPoint());
    const CProgram* program = theApp.m_programs.PeekAt(ProgramIndex());
    if (hit.kind == ChartHitKind::None || program == nullptr)
    {
        return;
    }
    SelectRow(hit.setPoint);
    const CSetPoint setPoint = program->GetSetPoints().GetAt(hit.setPoint);
    if (program->GetChannelDwellType(setPoint.GetChannel()) == DwellSpeedSwitch)
    {
        // Its bar stands for speeds, not angles: there is nothing to drag.
        if (AfxMessageBox(EditorText::SpeedSwitchHint, MB_OKCANCEL) == IDOK)
        {
            emit editRequested(hit.setPoint);
        }
        return;
    }
    m_drag.active = true;
    m_drag.kind = hit.kind;
    // The program is fixed at the press, so later steps go to it even if another one is selected
    // meanwhile.
    m_drag.program = ProgramIndex();
    m_drag.setPoint = hit.setPoint;
    m_drag.pressX = event->position().toPoint().x();
    m_drag.on = setPoint.GetOn();
    m_drag.off = setPoint.GetOff();
    BeginGesture();
    RowsChanged();
}

void CViewSetPointImage::Drag(int x)
{
    const CProgram* program = theApp.m_programs.PeekAt(m_drag.program);
    if (program == nullptr || m_drag.setPoint >= program->GetSetPoints().GetCount())
    {
        return;
    }
    const CChartLayout layout = Layout();
    if (layout.empty)
    {
        return;
    }
    // Measured from the press and applied to the values at the press, not to the last step, so
    // pixel rounding does not add up during a drag.
    const int dx = x - m_drag.pressX;
    const uint32_t scale = layout.scaleFactor;
    const uint32_t type = program->GetChannelDwellType(program->GetSetPoints().GetAt(m_drag.setPoint).GetChannel());
    // Back at the press position means the values at the press, whatever the pixel rounding.
    auto moved = [&](uint32_t value) { return dx == 0 ? value : layout.ValueFromX(layout.XFromValue(value) + dx); };
    uint32_t on = m_drag.on;
    uint32_t off = m_drag.off;
    if (type == DwellAngleOnTimeOff)
    {
        // The off value is a time: any part of the bar moves its on angle.
        on = moved(m_drag.on);
    }
    else if (type == DwellAngleOnAngleOff)
    {
        switch (m_drag.kind)
        {
        case ChartHitKind::Bar:
        {
            // Round the scale: a bar pushed past the end comes in again at its start.
            const uint32_t length = (m_drag.off + scale - m_drag.on) % scale;
            // With scale 360, a bar from 350 to 20 has length (20 + 360 - 350) % 360 = 30. Moved
            // to 355 it ends at 385 % 360 = 25.
            on = moved(m_drag.on);
            off = (on + length) % scale;
            break;
        }
        case ChartHitKind::OnEdge:
            on = moved(m_drag.on);
            if (on == off)
            {
                // Keeps the two ends apart by stepping back one: 90 becomes 89, and 0 becomes 359.
                // Adding the scale first avoids unsigned underflow.
                on = (on + scale - 1) % scale;
            }
            break;
        case ChartHitKind::OffEdge:
            off = moved(m_drag.off);
            if (on == off)
            {
                // The off end steps forward instead, away from the on end: 359 becomes 0.
                off = (off + 1) % scale;
            }
            break;
        case ChartHitKind::None:
            break;
        }
    }
    else
    {
        // Not used: a plain stretch inside the scale, never wrapped.
        const uint32_t length = m_drag.off >= m_drag.on ? m_drag.off - m_drag.on : 0;
        switch (m_drag.kind)
        {
        case ChartHitKind::Bar:
            // The bar stops where its end reaches the last value: with scale 360 and length 40, on
            // goes no higher than 319 and off is then 359.
            on = std::min(moved(m_drag.on), scale - 1 - std::min(length, scale - 1));
            off = on + length;
            break;
        case ChartHitKind::OnEdge:
            on = std::min(moved(m_drag.on), off);
            break;
        case ChartHitKind::OffEdge:
            off = std::max(moved(m_drag.off), on);
            break;
        case ChartHitKind::None:
            break;
        }
    }
    const int at = Store(m_drag.program, m_drag.setPoint, on, off);
    if (at >= 0)
    {
        // The next step must find the setpoint where it now stands. Set before SelectRow, as a
        // repaint caused by the new selection reads it through Options.
        m_drag.setPoint = at;
        SelectRow(at);
    }
}

void CViewSetPointImage::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_drag.active)
    {
        // The model's change notices repaint the row; nothing to do when the step was refused.
        Drag(point.x());
        return;
    }
    const SChartHit hit = Layout().HitTest(point);
    switch (hit.kind)
    {
    case ChartHitKind::Bar:
        viewport()->setCursor(Qt::SizeAllCursor);
        break;
    case ChartHitKind::OnEdge:
    case ChartHitKind::OffEdge:
        viewport()->setCursor(Qt::SizeHorCursor);
        break;
    case ChartHitKind::None:
        viewport()->unsetCursor();
        break;
    }
}

void CViewSetPointImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_drag.active)
    {
        // The last position is stored while the drag and its gesture are still open; only then is
        // the drag cleared and the gesture ended, so this change belongs to the same step.
        Drag(event->position().toPoint().x());
        m_drag = SDrag();
        EndGesture();
        RowsChanged();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void CViewSetPointImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
    {
        return;
    }
    const SChartHit hit = Layout().HitTest(event->position().toPoint());
    if (hit.kind != ChartHitKind::None && theApp.m_programs.PeekAt(ProgramIndex()) != nullptr)
    {
        SelectRow(hit.setPoint);
        emit editRequested(hit.setPoint);
    }
}

void CViewSetPointImage::Nudge(int dOn, int dOff)
{
    const int program = ProgramIndex();
    const int index = SelectedSetPoint();
    const CProgram* target = theApp.m_programs.PeekAt(program);
    if (target == nullptr || index < 0 || index >= target->GetSetPoints().GetCount())
    {
        return;
    }
    const CSetPoint setPoint = target->GetSetPoints().GetAt(index);
    // Signed and 64 bits wide, so 0 - 1 is seen as negative instead of wrapping to a huge value.
    // If either value would go below 0 neither moves, which keeps their distance. Upper limits are
    // left to Store.
    const int64_t on = static_cast<int64_t>(setPoint.GetOn()) + dOn;
    const int64_t off = static_cast<int64_t>(setPoint.GetOff()) + dOff;
    if (on < 0 || off < 0)
    {
        return;
    }
    const int at = Store(program, index, static_cast<uint32_t>(on), static_cast<uint32_t>(off));
    if (at >= 0)
    {
        SelectRow(at);
    }
}

void CViewSetPointImage::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0;
    switch (event->key())
    {
    case Qt::Key_Left:
    case Qt::Key_Right:
    {
        const int step = event->key() == Qt::Key_Left ? -1 : 1;
        // Shift keeps the on value, Ctrl the off value.
        BeginGesture();
        // Shift+Right gives Nudge(0, 1) and Ctrl+Left gives Nudge(-1, 0). With both modifiers held
        // nothing moves, and Store reports no change.
        Nudge(shift ? 0 : step, ctrl ? 0 : step);
        event->accept();
        return;
    }
    case Qt::Key_Plus:
    // Where plus is the shifted equals key, Ctrl with that key alone arrives as Key_Equal.
    case Qt::Key_Equal:
        if (ctrl)
        {
            ZoomIn();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Minus:
        if (ctrl)
        {
            ZoomOut();
            event->accept();
            return;
        }
        break;
    case Qt::Key_0:
        if (ctrl)
        {
            SetZoomLevel(1);
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void CViewSetPointImage::keyReleaseEvent(QKeyEvent* event)
{
    // A held key repeats its presses and releases; the step ends with the real release.
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && !event->isAutoRepeat())
    {
        EndGesture();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyReleaseEvent(event);
}

void CViewSetPointImage::focusOutEvent(QFocusEvent* event)
{
    // A release that goes to another window must not leave the step open.
    if (!m_drag.active)
    {
        // During a drag the gesture stays open, because mouseReleaseEvent closes it.
        EndGesture();
    }
    QAbstractScrollArea::focusOutEvent(event);
}

void CViewSetPointImage::wheelEvent(QWheelEvent* event)
{
    if ((event->modifiers() & Qt::ControlModifier) != 0)
    {
        // 120 is one notch of a common wheel, so 240 zooms two levels. Smaller deltas divide to 0
        // and change nothing, but the event is still accepted and does not scroll the chart.
        const int steps = event->angleDelta().y() / 120;
        if (steps != 0)
        {
            SetZoomLevel(m_nZoom + steps, static_cast<int>(event->position().x()));
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

QMenu* CViewSetPointImage::LiveContextMenu(const QPoint* point)
{
    const int program = ProgramIndex();
    const CProgram* shown = theApp.m_programs.PeekAt(program);
    if (!m_live.IsActive() || shown == nullptr)
    {
        return nullptr;
    }
    int index = SelectedSetPoint();
    if (point != nullptr)
    {
        const SChartHit hit = Layout().HitTest(*point);
        // A point beside the bars gives -1 and so no menu, rather than one for the selected
        // setpoint.
        index = hit.kind == ChartHitKind::None ? -1 : hit.setPoint;
    }
    if (index < 0 || index >= shown->GetSetPoints().GetCount())
    {
        return nullptr;
    }
    SelectRow(index);
    const uint32_t type = shown->GetChannelDwellType(shown->GetSetPoints().GetAt(index).GetChannel());
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("liveContextMenu"));
    for (const bool onValue : {true, false})
    {
        QAction* action = menu->addAction(
            QString::fromLatin1(onValue ? TeachText::SetOnHere : TeachText::SetOffHere));
        // A time or a speed has no place on the shaft.
        action->setEnabled(Teach::IsAngle(type, onValue));
        // Program and index are captured as they are now, so the command acts on the setpoint the
        // menu was opened for.
        connect(action, &QAction::triggered, this,
                [this, program, index, onValue] { SetFromLive(program, index, onValue); });
    }
    return menu;
}

void CViewSetPointImage::SetFromLive(int program, int index, bool onValue)
{
    CProgram* target = theApp.m_programs.GetAt(program);
    // Checked again here because readings can end while the menu is open.
    if (target == nullptr || !m_live.IsActive())
    {
        return;
    }
    uint32_t value = 0;
    int at = index;
    if (!Teach::SetValue(*target, at, onValue, m_live.Reading().m_nPosition, value))
    {
        // Unlike a refused drag step, which stays silent, a refused command is reported with the
        // error text.
        AfxMessageBox(theApp.m_strLastError, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    theApp.SetModified(true);
    SelectRow(at);
}

void CViewSetPointImage::contextMenuEvent(QContextMenuEvent* event)
{
    const QPoint point = event->pos();
    // exec below returns once the menu has closed, so the menu can be destroyed at the end of this
    // function.
    std::unique_ptr<QMenu> menu(
        LiveContextMenu(event->reason() == QContextMenuEvent::Keyboard ? nullptr : &point));
    if (menu == nullptr)
    {
        QAbstractScrollArea::contextMenuEvent(event);
        return;
    }
    // A menu opened from the keyboard has no pointer position to go by, so it appears in the
    // middle of the viewport.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(QPoint(viewport()->width() / 2, viewport()->height() / 2))
                          : event->globalPos();
    menu->exec(at);
    event->accept();
}
