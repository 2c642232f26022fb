/*
 * Stands in for theApp's message service while it lives, holding back plain OK boxes and passing
 * them on as one. Batches have to end in the reverse order of their creation, since each puts back
 * the service it found.
 */
#include "MessageBatch.h"

#include "DocTexts.h"
#include "ZORVEApp.h"

#include <algorithm>

namespace
{
int Severity(unsigned icon)
{
    switch (icon)
    {
    case MB_ICONSTOP:
        return 3;
    case MB_ICONWARNING:
        return 2;
    case MB_ICONINFORMATION:
        return 1;
    default:
        return 0;
    }
}
} // namespace

CMessageBatch::CMessageBatch() : m_pTarget(&theApp.GetMessageService())
{
    theApp.SetMessageService(this);
}

CMessageBatch::~CMessageBatch()
{
    theApp.SetMessageService(m_pTarget);
    Flush();
}

int CMessageBatch::MessageBox(const std::string& text, unsigned flags)
{
    if ((flags & MB_TYPEMASK) != MB_OK)
    {
        Flush();
        return m_pTarget->MessageBox(text, flags);
    }
    // A paste of many rows can be refused for the same reason many times; once is enough.
    if (text.empty() || std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end())
        return IDOK;
    m_texts.push_back(text);
    const unsigned icon = flags & MB_ICONMASK;
    // The joined box carries the gravest icon: a warning replaces information, but not a stop.
    if (Severity(icon) > Severity(m_nIcon))
        m_nIcon = icon;
    return IDOK;
}

void CMessageBatch::Flush()
{
    if (m_texts.empty())
        return;
    std::string all;
    for (const std::string& text : m_texts)
    {
        if (!all.empty())
            all += DocText::BatchSeparator;
        all += text;
    }
    // The batch is emptied before the box is shown, so a message arriving meanwhile is not cleared
    // with the old ones.
    const unsigned icon = m_nIcon;
    m_texts.clear();
    m_nIcon = 0;
    m_pTarget->MessageBox(all, MB_OK | icon);
}
