/*
 * Keeps one progress line on a stream and rewrites it in place. Most setters take the mutex,
 * change a piece of the state and call DrawLocked, which has Render build the line and writes it
 * only if it differs from the one on the screen. DrawLocked and ClearLocked expect the mutex to be
 * held already; it is not recursive, so code running under it must not call a public method that
 * locks.
 */
#include "TerminalProgress.h"

#include "Console.h"

#include <algorithm>

namespace
{
constexpr size_t DefaultColumns = 80;
constexpr size_t BarWidth = 24;
// "Sending program 3 / 7 [########----------------]  33%"
constexpr size_t BarExtra = 3 + 5; // brackets and space, then " 100%"
} // namespace

// Escapes are tried only when the bar is wanted, and a stream that cannot take them switches it
// off. Unlike SetEnabled, this does not ask whether `out` is a terminal.
CTerminalProgress::CTerminalProgress(std::FILE* out, bool enabled) : m_out(out), m_bEnabled(enabled)
{
    if (m_bEnabled)
        m_bEnabled = Console::EnableEscapes(m_out);
}

CTerminalProgress::~CTerminalProgress()
{
    Clear();
}

bool CTerminalProgress::IsTerminal(std::FILE* stream)
{
    return Console::IsTerminal(stream);
}

void CTerminalProgress::SetEnabled(bool enabled)
{
    std::lock_guard lock(m_mutex);
    // Has to come before the flag drops, because ClearLocked does nothing once the bar is
    // disabled.
    if (!enabled)
        ClearLocked();
    m_bEnabled = enabled && IsTerminal(m_out) && Console::EnableEscapes(m_out);
}

void CTerminalProgress::SetAction(const std::string& action)
{
    std::lock_guard lock(m_mutex);
    m_strAction = action;
    DrawLocked();
}

void CTerminalProgress::SetRange(int nLower, int nUpper)
{
    std::lock_guard lock(m_mutex);
    m_nLower = nLower;
    // An upper end below the lower one is raised to it: std::clamp needs ordered bounds, and
    // Render a span that is not negative.
    m_nUpper = std::max(nUpper, nLower);
    m_nPos = std::clamp(m_nPos, m_nLower, m_nUpper);
    DrawLocked();
}

void CTerminalProgress::SetPos(int nPos)
{
    std::lock_guard lock(m_mutex);
    m_nPos = std::clamp(nPos, m_nLower, m_nUpper);
    DrawLocked();
}

void CTerminalProgress::SetStep(int nStep)
{
    std::lock_guard lock(m_mutex);
    m_nStep = nStep;
}

void CTerminalProgress::StepIt()
{
    std::lock_guard lock(m_mutex);
    m_nPos += m_nStep;
    // Going past the end starts over: with the range 0 to 100 and a step of 10, a position of 100
    // becomes 110 and falls back to 0.
    if (m_nPos > m_nUpper)
        m_nPos = m_nLower;
    DrawLocked();
}

void CTerminalProgress::SetShowText(bool bShow)
{
    std::lock_guard lock(m_mutex);
    m_bShowText = bShow;
    DrawLocked();
}

void CTerminalProgress::SetWindowText(const std::string& strText)
{
    std::lock_guard lock(m_mutex);
    m_strText = strText;
    DrawLocked();
}

void CTerminalProgress::PrintLine(const std::string& line)
{
    std::lock_guard lock(m_mutex);
    // Remembered first, since ClearLocked resets m_bShown.
    const bool wasShown = m_bShown;
    ClearLocked();
    std::fputs(line.c_str(), m_out);
    std::fputc('\n', m_out);
    std::fflush(m_out);
    if (wasShown)
        DrawLocked();
}

void CTerminalProgress::Clear()
{
    std::lock_guard lock(m_mutex);
    ClearLocked();
}

// Takes no lock, as DrawLocked calls it with the mutex held. At 80 columns the action gets 80 - 24
// - 8 - 1 = 47 characters; with a space, the 26 of the bar and the 5 of the percentage, that makes
// 79.
std::string CTerminalProgress::Render(size_t columns) const
{
    const int span = m_nUpper - m_nLower;
    // Position 3 in a range of 0 to 9 gives 33 percent and 3 * 24 / 9 = 8 filled cells. An empty
    // range counts as 0, which avoids a division by zero.
    const int percent = span > 0 ? (m_nPos - m_nLower) * 100 / span : 0;
    const size_t filled =
        span > 0 ? static_cast<size_t>(m_nPos - m_nLower) * BarWidth / static_cast<size_t>(span)
                 : 0;
    std::string bar = "[" + std::string(filled, '#') + std::string(BarWidth - filled, '-') + "]";
    std::string tail;
    if (m_bShowText && !m_strText.empty())
        tail = " " + m_strText;
    else
    {
        tail = std::to_string(percent) + "%";
        // Pads the percentage to five characters, so "7%" gets three blanks and "100%" one, and
        // the line keeps its length as the number grows.
        tail = std::string(5 - std::min<size_t>(tail.size(), 4), ' ') + tail;
    }
    // Only the action gives way on a narrow terminal; the line never wraps, or redrawing in
    // place would leave a trail of half lines.
    const size_t room = columns > BarWidth + BarExtra + 1 ? columns - BarWidth - BarExtra - 1 : 0;
    std::string action = m_strAction;
    if (action.size() > room)
        action.resize(room);
    std::string line = action.empty() ? bar + tail : action + " " + bar + tail;
    // A long text from SetWindowText can still overrun the width; the cut leaves the last column
    // free.
    if (line.size() >= columns && columns > 0)
        line.resize(columns - 1);
    return line;
}

size_t CTerminalProgress::Columns() const
{
    const size_t columns = Console::Columns(m_out);
    return columns > 0 ? columns : DefaultColumns;
}

void CTerminalProgress::DrawLocked()
{
    // A bar without its action says nothing; it comes with the first action line.
    if (!m_bEnabled || m_strAction.empty())
        return;
    const std::string line = Render(Columns());
    if (m_bShown && line == m_strDrawn)
        return;
    std::fputs("\r", m_out);
    std::fputs(line.c_str(), m_out);
    // Erases to the end of the line, or the tail of a longer earlier line would remain visible.
    std::fputs("\x1b[K", m_out);
    std::fflush(m_out);
    m_strDrawn = line;
    m_bShown = true;
}

void CTerminalProgress::ClearLocked()
{
    if (!m_bEnabled || !m_bShown)
        return;
    std::fputs("\r\x1b[K", m_out);
    std::fflush(m_out);
    m_bShown = false;
    // Forgotten along with the line, so the next change draws it afresh.
    m_strDrawn.clear();
}
