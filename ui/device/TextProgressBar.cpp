/*
 * Keeps the wanted position in m_nPos and lets the drawn bar follow at a limited rate. SetPos and
 * StepIt store a position and call Show, which sets the bar at once or, while the timer runs,
 * leaves it pending for the timeout. SetRange skips that wait.
 */
#include "TextProgressBar.h"

CTextProgressBar::CTextProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setAlignment(Qt::AlignCenter);
    m_paint.setSingleShot(true);
    m_paint.setInterval(PAINT_INTERVAL_MS);
    connect(&m_paint, &QTimer::timeout, this,
            [this]
            {
                // Nothing moved during the interval, so the timer stays stopped and the next move
                // shows at once.
                if (!m_bPending)
                    return;
                m_bPending = false;
                setValue(m_nPos);
                m_paint.start();
            });
}

void CTextProgressBar::SetRange(int nLower, int nUpper)
{
    setRange(nLower, nUpper);
    m_nPos = qBound(nLower, m_nPos, nUpper);
    m_bPending = false;
    setValue(m_nPos);
}

void CTextProgressBar::SetPos(int nPos)
{
    m_nPos = qBound(minimum(), nPos, maximum());
    Show();
}

void CTextProgressBar::Show()
{
    // The first move shows at once, later ones at most once a paint interval.
    if (m_paint.isActive())
    {
        m_bPending = true;
        return;
    }
    m_bPending = false;
    setValue(m_nPos);
    m_paint.start();
}

void CTextProgressBar::SetStep(int nStep)
{
    m_nStep = nStep;
}

void CTextProgressBar::StepIt()
{
    // Counts from m_nPos because value() may lag behind. With range 0 to 100 and step 10, 90 goes
    // to 100, and the next step to 0.
    const int next = m_nPos + m_nStep;
    // Past either end the bar starts again from its beginning.
    m_nPos = next > maximum() || next < minimum() ? minimum() : next;
    Show();
}

void CTextProgressBar::SetShowText(bool bShow)
{
    setTextVisible(bShow);
}

void CTextProgressBar::SetWindowText(const std::string& strText)
{
    m_strText = QString::fromLatin1(strText.c_str());
    update();
}

QString CTextProgressBar::text() const
{
    return m_strText.isEmpty() ? QProgressBar::text() : m_strText;
}
