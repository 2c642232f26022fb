/*
 * Draws the toolbar and menu pictures as vectors, so they stay sharp at whatever size is asked
 * for. CommandIcon wraps an id in an icon engine if HasPicture knows it; Qt later calls the
 * engine's paint or pixmap, which scales the painter to the 16-unit grid and lets Draw build the
 * picture from small helpers such as Page, Arrow and Chip. The helpers set their own pen and brush
 * and leave them changed, so each step in Draw sets what it needs before it paints.
 */
#include "CommandIcons.h"

#include "ShellCommands.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace
{
// Every picture is drawn on a 16 x 16 grid and scaled to the size asked for.
constexpr qreal GRID = 16.0;

const QColor INK(0x3c, 0x46, 0x50);
const QColor PAPER(0xfb, 0xfc, 0xfd);
const QColor BLUE(0x2f, 0x6f, 0xb3);
const QColor GREEN(0x2e, 0x9d, 0x4f);
const QColor ORANGE(0xe8, 0x89, 0x1d);
const QColor RED(0xc0, 0x39, 0x2b);
const QColor FOLDER(0xe3, 0xb0, 0x4b);
const QColor DEVICE(0x4a, 0x55, 0x60);

// Round caps and joins keep thick strokes soft at their ends and turn a drawn point into a round
// dot.
QPen Ink(const QColor& color = INK, qreal width = 1.0)
{
    QPen pen(color, width);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    return pen;
}

// A sheet with its top right corner cut off by 3 units; the two lines at the end draw the folded
// flap inside the cut.
void Page(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    const qreal fold = 3;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(Ink());
    p.setBrush(PAPER);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// A sheet of cells (the workbook) or of comma-separated lines (CSV).
void Sheet(QPainter& p, const QRectF& r, bool workbook)
{
    Page(p, r);
    if (workbook)
    {
        p.setPen(Ink(GREEN));
        // Rows sit 2.5 units apart and stop short of the lower edge: a sheet from 1.5 to 14.5 gets
        // lines at 5, 7.5, 10 and 12.5.
        for (qreal y = r.top() + 3.5; y < r.bottom() - 0.5; y += 2.5)
            p.drawLine(QPointF(r.left() + 1.5, y), QPointF(r.right() - 1.5, y));
        p.drawLine(QPointF(r.center().x(), r.top() + 3.5), QPointF(r.center().x(), r.bottom() - 1));
    }
    else
    {
        p.setPen(Ink(INK, 0.9));
        for (qreal y = r.top() + 3.5; y < r.bottom() - 0.5; y += 2.5)
        {
            p.drawLine(QPointF(r.left() + 1.5, y), QPointF(r.center().x() - 0.8, y));
            // The dot, slightly below the line and between its two halves, stands for the comma.
            p.drawPoint(QPointF(r.center().x() + 0.4, y + 0.6));
            p.drawLine(QPointF(r.center().x() + 1.6, y), QPointF(r.right() - 1.5, y));
        }
    }
}

// A fat arrow from `from` to `to` (horizontal or vertical).
void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& color)
{
    p.setPen(Ink(color, 2.0));
    p.drawLine(from, to);
    // d is the unit vector along the arrow and n is at right angles to it. The lower limit of 1
    // for the divisor avoids dividing by zero when both points coincide.
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    const QPointF n(-d.y(), d.x());
    QPolygonF head;
    // The tip lies 1.5 units beyond `to`, so callers must leave room for it: an arrow from (1, 8)
    // to (5.5, 8) ends at (7, 8), with its base corners at (4, 10.5) and (4, 5.5).
    head << to + d * 1.5 << to - d * 1.5 + n * 2.5 << to - d * 1.5 - n * 2.5;
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(head);
}

// The display strip follows the width of the body, but the margins and the two lamps have fixed
// sizes, so a much smaller rectangle would not hold them.
void Device(QPainter& p, const QRectF& r)
{
    p.setPen(Ink());
    p.setBrush(DEVICE);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x9f, 0xd8, 0xa8));
    p.drawRect(QRectF(r.left() + 1.5, r.top() + 1.5, r.width() - 3, 2.5));
    p.setBrush(ORANGE);
    p.drawEllipse(QPointF(r.left() + 2.5, r.bottom() - 2), 0.9, 0.9);
    p.setBrush(GREEN);
    p.drawEllipse(QPointF(r.left() + 5, r.bottom() - 2), 0.9, 0.9);
}

void Chip(QPainter& p, const QRectF& r)
{
    p.setPen(Ink(INK, 0.9));
    // Pins stick out 1.5 units above and below the body, so r must leave that much space. A chip 9
    // wide starting at 2.5 gets pins at 4, 6, 8 and 10.
    for (qreal x = r.left() + 1.5; x < r.right() - 0.5; x += 2)
    {
        p.drawLine(QPointF(x, r.top() - 1.5), QPointF(x, r.top()));
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() + 1.5));
    }
    p.setPen(Ink());
    p.setBrush(DEVICE);
    p.drawRoundedRect(r, 1, 1);
}

void Badge(QPainter& p, QPointF centre, qreal radius, const QColor& color, const QString& text)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
    QFont font = p.font();
    font.setBold(true);
    // The letter height follows the circle, rounded to whole grid units: radius 6.5 gives 10. It
    // is in pixels, not points, so that it scales with the picture.
    font.setPixelSize(int(radius * 1.6 + 0.5));
    p.setFont(font);
    p.setPen(PAPER);
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
               Qt::AlignCenter, text);
}

// Expects a painter already scaled to the grid. Many coordinates end in .5 so that a line one unit
// wide fills exactly one pixel at 16 x 16. A new picture needs its case here and its id in
// HasPicture; an id without a case draws nothing.
void Draw(QPainter& p, int id)
{
    switch (id)
    {
    case ID_FILE_NEW:
        Page(p, QRectF(3.5, 1.5, 9, 13));
        p.setPen(Ink(ORANGE, 1.4));
        p.drawLine(QPointF(12, 10), QPointF(12, 15));
        p.drawLine(QPointF(9.5, 12.5), QPointF(14.5, 12.5));
        break;
    case ID_FILE_OPEN:
    {
        p.setPen(Ink());
        // The darker back goes first, so the slanted front covers its lower part and the folder
        // looks open.
        p.setBrush(FOLDER.darker(115));
        QPainterPath back;
        back.moveTo(1.5, 13.5);
        back.lineTo(1.5, 3.5);
        back.lineTo(5.5, 3.5);
        back.lineTo(7, 5);
        back.lineTo(13.5, 5);
        back.lineTo(13.5, 13.5);
        back.closeSubpath();
        p.drawPath(back);
        p.setBrush(FOLDER);
        QPolygonF front;
        front << QPointF(1.5, 13.5) << QPointF(4, 7.5) << QPointF(15.5, 7.5) << QPointF(13.5, 13.5);
        p.drawPolygon(front);
        break;
    }
    case ID_FILE_SAVE:
        p.setPen(Ink());
        p.setBrush(BLUE);
        p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 1, 1);
        p.setBrush(PAPER);
        p.drawRect(QRectF(4.5, 2.5, 7, 4.5));
        p.setBrush(QColor(0xd5, 0xdb, 0xe1));
        p.drawRect(QRectF(5, 9.5, 6, 4));
        break;
    case ID_FILE_PRINT:
        p.setPen(Ink());
        p.setBrush(PAPER);
        // Painted from back to front: the paper going in, the body over its lower end, then the
        // printed page over the body.
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(0x8d, 0x98, 0xa3));
        p.drawRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.2, 1.2);
        p.setBrush(PAPER);
        p.drawRect(QRectF(4.5, 9.5, 7, 5));
        p.setPen(Ink(INK, 0.8));
        p.drawLine(QPointF(6, 11.5), QPointF(10, 11.5));
        p.drawLine(QPointF(6, 13), QPointF(9, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(GREEN);
        p.drawEllipse(QPointF(12.5, 7.5), 0.8, 0.8);
        break;
    case ID_APP_ABOUT:
        Badge(p, QPointF(8, 8), 6.5, BLUE, QStringLiteral("?"));
        break;
    case ID_DRAXO_INFORMATION:
        Badge(p, QPointF(8, 8), 6.5, BLUE, QStringLiteral("i"));
        break;
    case ID_FILE_TRANSFER:
        Device(p, QRectF(8.5, 2.5, 6, 11));
        // Points at the device, with its tip at 7 just short of the body at 8.5; reading uses the
        // same device with the arrow turned round.
        Arrow(p, QPointF(1, 8), QPointF(5.5, 8), GREEN);
        break;
    case ID_FILE_READ_DRAXO:
        Device(p, QRectF(8.5, 2.5, 6, 11));
        Arrow(p, QPointF(7, 8), QPointF(2.5, 8), BLUE);
        break;
    case ID_DRAXO_CLEAR_MEMORY:
        Chip(p, QRectF(2.5, 4.5, 9, 7));
        p.setPen(Ink(RED, 2.0));
        p.drawLine(QPointF(10, 9), QPointF(14.5, 13.5));
        p.drawLine(QPointF(14.5, 9), QPointF(10, 13.5));
        break;
    case ID_DRAXO_UPGRADE_FIRMWARE:
        Chip(p, QRectF(1.5, 6.5, 9, 7));
        // y grows downwards, so going from 13 to 4.5 points up, with the tip at 3.
        Arrow(p, QPointF(13, 13), QPointF(13, 4.5), GREEN);
        break;
    case ID_ONLINE_AUTOZERO:
        p.setPen(Ink());
        p.setBrush(PAPER);
        p.drawEllipse(QPointF(8, 8.5), 6, 6);
        p.setPen(Ink(INK, 1.6));
        p.drawLine(QPointF(8, 8.5), QPointF(8, 3.5));
        p.setPen(Ink(ORANGE, 1.4));
        p.drawLine(QPointF(8, 0.8), QPointF(8, 2.2));
        p.setPen(Qt::NoPen);
        p.setBrush(INK);
        p.drawEllipse(QPointF(8, 8.5), 1.4, 1.4);
        break;
    case ID_ONLINE_IO_STATUS:
    {
        p.setPen(Ink(GREEN, 1.4));
        QPolygonF wave;
        wave << QPointF(1, 6) << QPointF(4, 6) << QPointF(4, 2.5) << QPointF(8, 2.5)
             << QPointF(8, 6) << QPointF(11, 6) << QPointF(11, 2.5) << QPointF(15, 2.5);
        p.drawPolyline(wave);
        p.setPen(Ink(ORANGE, 1.4));
        QPolygonF second;
        second << QPointF(1, 13.5) << QPointF(6, 13.5) << QPointF(6, 10) << QPointF(12, 10)
               << QPointF(12, 13.5) << QPointF(15, 13.5);
        p.drawPolyline(second);
        break;
    }
    case ID_VIEW_SETPOINT_VALUES:
        p.setPen(Qt::NoPen);
        p.setBrush(GREEN);
        // Each bar has two marks above it at its left and right edges: this one runs from 1.5 to
        // 9.5, the lower one from 6.5 to 14.5.
        p.drawRect(QRectF(1.5, 4, 8, 3));
        p.setBrush(ORANGE);
        p.drawRect(QRectF(6.5, 10, 8, 3));
        p.setPen(Ink(INK, 1.0));
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, 3));
        p.drawLine(QPointF(9.5, 1.5), QPointF(9.5, 3));
        p.drawLine(QPointF(6.5, 7.5), QPointF(6.5, 9));
        p.drawLine(QPointF(14.5, 7.5), QPointF(14.5, 9));
        break;
    case ID_EXPORT_EXCEL:
    case ID_EXPORT_CSV:
        Sheet(p, QRectF(1.5, 1.5, 9, 13), id == ID_EXPORT_EXCEL);
        // Starts inside the sheet, whose right edge is at 10.5, and leaves it; for the import the
        // tip ends at 6.5, just inside the left edge at 5.5.
        Arrow(p, QPointF(9.5, 11), QPointF(13.5, 11), BLUE);
        break;
    case ID_IMPORT_EXCEL:
    case ID_IMPORT_CSV:
        Sheet(p, QRectF(5.5, 1.5, 9, 13), id == ID_IMPORT_EXCEL);
        Arrow(p, QPointF(1, 11), QPointF(5, 11), BLUE);
        break;
    default:
        break;
    }
}

// Must list the same ids as Draw: one missing here gets no icon at all, and one listed only here
// gets a blank picture.
bool HasPicture(int id)
{
    switch (id)
    {
    case ID_FILE_NEW:
    case ID_FILE_OPEN:
    case ID_FILE_SAVE:
    case ID_FILE_PRINT:
    case ID_APP_ABOUT:
    case ID_DRAXO_INFORMATION:
    case ID_FILE_TRANSFER:
    case ID_FILE_READ_DRAXO:
    case ID_DRAXO_CLEAR_MEMORY:
    case ID_DRAXO_UPGRADE_FIRMWARE:
    case ID_ONLINE_AUTOZERO:
    case ID_ONLINE_IO_STATUS:
    case ID_VIEW_SETPOINT_VALUES:
    case ID_EXPORT_EXCEL:
    case ID_EXPORT_CSV:
    case ID_IMPORT_EXCEL:
    case ID_IMPORT_CSV:
        return true;
    default:
        return false;
    }
}

// Keeps only the command id and draws on demand, so no bitmaps for the different sizes have to be
// stored.
class CCommandIconEngine : public QIconEngine
{
public:
    explicit CCommandIconEngine(int id) : m_id(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the grid onto the rectangle, so 32 x 32 pixels doubles every coordinate; a
        // rectangle that is not square stretches the picture. save and restore keep this from
        // reaching the caller's painter.
        painter->scale(rect.width() / GRID, rect.height() / GRID);
        // The disabled look is the same drawing, only fainter; other modes look normal.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        Draw(*painter, m_id);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined content, and the pictures do not cover their whole square, so
        // it must be cleared first.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when a shared icon has to be detached; the copy belongs to the caller.
    QIconEngine* clone() const override { return new CCommandIconEngine(m_id); }
    QString key() const override { return QStringLiteral("CCommandIconEngine"); }

private:
    int m_id;
};
} // namespace

// The QIcon takes ownership of the engine. Other ids get a null icon, so a menu shows just their
// text.
QIcon CommandIcon(int id)
{
    return HasPicture(id) ? QIcon(new CCommandIconEngine(id)) : QIcon();
}
