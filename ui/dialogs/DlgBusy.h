#pragma once
// The modeless busy window of long file work: three centred lines over a progress bar. While it
// is up its owner takes no input and the wait cursor shows; both end when it closes. It never
// takes the keyboard from its owner.

#include "ProgressObserver.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QProgressBar;
class QTimer;

class CDlgBusy : public QDialog, public IProgressObserver
{
    Q_OBJECT
public:
    // `defaultOwner` is the window the observer calls of the core cover (the main window).
    explicit CDlgBusy(QWidget* defaultOwner = nullptr);
    ~CDlgBusy() override;

    // Starts the wait cursor, blocks `owner` and shows the window centred over it. Without an
    // owner nothing is shown.
    void Show(QWidget* owner, const QString& text);
    void SetDefaultOwner(QWidget* owner) { m_defaultOwner = owner; }

    // IProgressObserver.
    void Show(const std::string& line1) override;
    void SetLine1(const std::string& text) override;
    void SetLine2(const std::string& text) override;
    void SetLine3(const std::string& text) override;
    // The bar operations do nothing while the bar runs on its own.
    void SetRange(int low, int high) override;
    void SetPos(int position) override;
    void StepIt() override;
    void StartMarquee() override;
    void Close() override;

    bool IsShown() const { return m_bShown; }
    bool IsMarquee() const { return m_bMarquee; }
    QString Line(int index) const;
    const QProgressBar* Bar() const { return m_bar; }

protected:
    // The operation that opened the window closes it; neither Esc nor the window manager may.
    void reject() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SetLine(int index, const QString& text);
    void Step();
    // The owner's window gets the keyboard back, if it does not have it.
    void ReturnActivation();

    QPointer<QWidget> m_defaultOwner;
    QPointer<QWidget> m_owner;
    QLabel* m_lines[3] = {};
    QProgressBar* m_bar;
    QTimer* m_marqueeTimer;
    int m_nStep = 1;
    bool m_bShown = false;
    bool m_bMarquee = false;
    bool m_bCursor = false;
};
