/*
 * Draws a lamp from m_bOn alone, while SetOn keeps the tooltip and accessible description in step
 * with that flag.
 */
#include "Lamp.h"

#include "DeviceDialogTexts.h"

#include <QPainter>

CLamp::CLamp(const QString& name, QWidget* parent) : QWidget(parent)
{
    setAccessibleName(name);
    setAccessibleDescription(QString::fromLatin1(DeviceDialogText::IOOff));
    setToolTip(QStringLiteral("%1: %2").arg(name, QString::fromLatin1(DeviceDialogText::IOOff)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CLamp::SetOn(bool bOn)
{
    // The constructor has already written the off texts to match m_bOn's initial false, so
    // returning early on a first SetOn(false) leaves nothing stale.
    if (bOn == m_bOn)
        return;
    m_bOn = bOn;
    const QString state =
        QString::fromLatin1(bOn ? DeviceDialogText::IOOn : DeviceDialogText::IOOff);
    setAccessibleDescription(state);
    setToolTip(QStringLiteral("%1: %2").arg(accessibleName(), state));
    update();
}

QSize CLamp::sizeHint() const
{
    const int side = fontMetrics().height();
    return {side, side};
}

void CLamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 2 pixels taken off leave room for the outline, which straddles the circle's edge: a 16
    // by 16 widget gets a 14-pixel circle starting at 1,1.
    const qreal side = qMin(width(), height()) - 2.0;
    const QRectF circle((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    const QColor fill = m_bOn ? QColor(0x2e, 0xc2, 0x4f) : palette().color(QPalette::Mid);
    painter.setPen(QPen(m_bOn ? fill.darker(150) : palette().color(QPalette::Dark), 1.0));
    painter.setBrush(fill);
    painter.drawEllipse(circle);
}
