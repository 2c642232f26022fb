#pragma once
// The device dialogs' progress bar: the link library's CTextProgressCtrl on a QProgressBar. It
// steps with wrap-around (a bar that only shows that something is going on) and can carry a
// text of its own instead of the percentage.

#include "DRAXOComm/TextProgressCtrl.h"

#include <QProgressBar>
#include <QString>
#include <QTimer>

class CTextProgressBar : public QProgressBar, public CTextProgressCtrl
{
    Q_OBJECT
public:
    explicit CTextProgressBar(QWidget* parent = nullptr);

    // CTextProgressCtrl; GUI thread only.
    void SetRange(int nLower, int nUpper) override;
    void SetPos(int nPos) override;
    void SetStep(int nStep) override;
    void StepIt() override;
    void SetShowText(bool bShow) override;
    void SetWindowText(const std::string& strText) override;

    int Step() const { return m_nStep; }
    // The position last set; the bar itself follows within one paint interval.
    int Pos() const { return m_nPos; }
    // The text drawn on the bar: the one set, else the percentage.
    QString text() const override;

private:
    void Show();

    // A transfer moves the bar a thousand times; each move would repaint it there and then.
    static constexpr int PAINT_INTERVAL_MS = 40;

    QTimer m_paint;
    bool m_bPending = false;
    int m_nPos = 0;
    int m_nStep = 10;
    QString m_strText;
};
