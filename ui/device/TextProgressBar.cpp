#include "TextProgressBar.h"

CTextProgressBar::CTextProgressBar(QWidget* parent) : QProgressBar(parent)
{
    setRange(0, 100);
    setValue(0);
    setTextVisible(false);
    setAlignment(Qt::AlignCenter);
}

void CTextProgressBar::SetRange(int nLower, int nUpper)
{
    setRange(nLower, nUpper);
}

void CTextProgressBar::SetPos(int nPos)
{
    setValue(qBound(minimum(), nPos, maximum()));
}

void CTextProgressBar::SetStep(int nStep)
{
    m_nStep = nStep;
}

void CTextProgressBar::StepIt()
{
    const int next = value() + m_nStep;
    // Past either end the bar starts again from its beginning.
    setValue(next > maximum() || next < minimum() ? minimum() : next);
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
