#include "ButtonColor.h"

#include <QStyleOptionButton>
#include <QStylePainter>

CButtonColor::CButtonColor(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setAutoDefault(false);
}

void CButtonColor::SetFaceColor(const QColor& colour, bool useSystem)
{
    if (useSystem)
    {
        if (!m_bSystem)
        {
            m_bSystem = true;
            update();
        }
        return;
    }
    if (m_bSystem || m_face != colour)
    {
        m_bSystem = false;
        m_face = colour;
        update();
    }
}

QColor CButtonColor::FaceColor() const
{
    return m_bSystem ? palette().color(QPalette::Button) : m_face;
}

void CButtonColor::paintEvent(QPaintEvent* event)
{
    if (m_bSystem)
    {
        QPushButton::paintEvent(event);
        return;
    }
    // The style draws the frame, the focus and the pressed look; only the face and the caption
    // take the button's own colours. A dark face gets a light caption so it stays readable.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.palette.setColor(QPalette::Button, m_face);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.fillRect(style()->subElementRect(QStyle::SE_PushButtonContents, &option, this)
                         .adjusted(1, 1, -1, -1),
                     isEnabled() ? m_face : palette().color(QPalette::Disabled, QPalette::Button));
    painter.setPen(qGray(m_face.rgb()) < 128 ? QColor(Qt::white) : QColor(Qt::black));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
}
