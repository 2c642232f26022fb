#pragma once
// The progress bar of a device command on a terminal: one line on stderr with the current action,
// the bar and its percentage (or the text the library writes on it), redrawn in place. When stderr
// is not a terminal nothing is drawn, so logs and pipes get the messages only.

#include "DRAXOComm/TextProgressCtrl.h"

#include <cstdio>
#include <mutex>
#include <string>

class CTerminalProgress : public CTextProgressCtrl
{
public:
    // Draws on `out` only when `enabled`.
    CTerminalProgress(std::FILE* out, bool enabled);
    ~CTerminalProgress() override;
    CTerminalProgress(const CTerminalProgress&) = delete;
    CTerminalProgress& operator=(const CTerminalProgress&) = delete;

    static bool IsTerminal(std::FILE* stream);
    bool Enabled() const { return m_bEnabled; }
    // Off: the bar goes and stays away (while the command itself redraws the terminal).
    void SetEnabled(bool enabled);

    void SetAction(const std::string& action);

    void SetRange(int nLower, int nUpper) override;
    void SetPos(int nPos) override;
    void SetStep(int nStep) override;
    void StepIt() override;
    void SetShowText(bool bShow) override;
    void SetWindowText(const std::string& strText) override;

    // Prints one line (a message) without tearing the bar: the bar goes, the line is printed and
    // the bar comes back below it.
    void PrintLine(const std::string& line);
    // Takes the bar off the screen; it comes back with the next change.
    void Clear();

    // The line as it would be drawn `columns` wide; public so the layout can be checked.
    std::string Render(size_t columns) const;

private:
    void DrawLocked();
    void ClearLocked();
    size_t Columns() const;

    std::FILE* m_out;
    bool m_bEnabled;
    mutable std::mutex m_mutex;
    std::string m_strAction;
    std::string m_strText;
    bool m_bShowText = false;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
    int m_nStep = 10;
    bool m_bShown = false; // a line is on the screen
    std::string m_strDrawn;
};
