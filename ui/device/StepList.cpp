/*
 * Lays the steps out as grid rows, the mark in column 0 and the text in column 1. AddStep grows
 * m_marks and m_labels together, so step n sits at index n - 1 in both. No separate done flag is
 * stored: SetDone shows or hides the mark, and IsDone reads that back.
 */
#include "StepList.h"

#include "DeviceDialogTexts.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

CStepMark::CStepMark(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    // Hidden explicitly, because showing the parent would otherwise show the mark with it.
    setVisible(false);
}

QSize CStepMark::sizeHint() const
{
    const int side = fontMetrics().height();
    return {side, side};
}

void CStepMark::paintEvent(QPaintEvent*)
{
    // Drawn, not a bitmap, so that it stays sharp at every scale.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPainterPath tick;
    // The points are fractions of the square, so the tick grows with the widget: a side of 20
    // gives 3.6,11 to 8.4,15.6 to 16.8,4.8.
    tick.moveTo(box.left() + side * 0.18, box.top() + side * 0.55);
    tick.lineTo(box.left() + side * 0.42, box.top() + side * 0.78);
    tick.lineTo(box.left() + side * 0.84, box.top() + side * 0.24);
    QPen pen(QColor(0x1a, 0x8f, 0x3c), qMax<qreal>(1.5, side * 0.16), Qt::SolidLine, Qt::RoundCap,
             Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(tick);
}

CStepList::CStepList(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setColumnStretch(1, 1);
}

void CStepList::AddStep(const QString& text, bool bVisible)
{
    // The cast relies on the constructor having installed a QGridLayout.
    auto* layout = static_cast<QGridLayout*>(this->layout());
    // Read before the new mark is appended, so the first step lands in row 0.
    const int row = static_cast<int>(m_marks.size());
    auto* mark = new CStepMark(this);
    auto* label = new QLabel(text, this);
    mark->setAccessibleName(QStringLiteral("%1: %2").arg(text, DeviceDialogText::StepDone));
    layout->addWidget(mark, row, 0);
    layout->addWidget(label, row, 1);
    label->setVisible(bVisible);
    if (!bVisible)
    {
        // A step the window never runs keeps its number but takes no room.
        QSizePolicy policy = mark->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        mark->setSizePolicy(policy);
    }
    m_marks.push_back(mark);
    m_labels.push_back(label);
}

void CStepList::SetDone(int nStep, bool bDone)
{
    if (nStep < 1 || nStep > Count())
        return;
    m_marks[nStep - 1]->setVisible(bDone);
    m_labels[nStep - 1]->setAccessibleDescription(bDone ? DeviceDialogText::StepDone
                                                        : DeviceDialogText::StepNotDone);
}

void CStepList::ClearAll()
{
    for (int n = 1; n <= Count(); ++n)
        SetDone(n, false);
}

bool CStepList::IsDone(int nStep) const
{
    // isHidden rather than isVisible: a mark set while the window itself is not shown is not
    // visible yet, but already counts as done.
    return nStep >= 1 && nStep <= Count() && !m_marks[nStep - 1]->isHidden();
}
