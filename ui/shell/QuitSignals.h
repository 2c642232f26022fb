#pragma once
// SIGTERM and SIGINT end the desktop program without its questions: every event loop returns,
// a dialog's too, with 128 + the signal's number, so that main returns and takes down in order
// what the program set up (the demo's simulator and its private settings folder among it). A
// loop opened after the signal (a question the interrupted code went on to ask) is left as well:
// the exit is repeated until this object goes, after the main loop has returned. The handler
// itself only writes the signal's number to a pipe; the event loop reads it.
// On Windows a window program gets no such signals: logging off closes its windows, as File > Exit
// does (QuitSignalsWin32.cpp). One implementation file per system.

#include <QObject>
#include <QTimer>

#include <csignal>
#include <memory>

class QSocketNotifier;

class CQuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit CQuitSignals(QObject* parent = nullptr);
    // Puts back the handlers that were there before.
    ~CQuitSignals() override;
    CQuitSignals(const CQuitSignals&) = delete;
    CQuitSignals& operator=(const CQuitSignals&) = delete;

signals:
    void received(int signal);

private:
    void Read();

#if !defined(_WIN32)
    int m_fds[2] = {-1, -1};
    int m_nExitCode = 0;
    QTimer m_again;
    std::unique_ptr<QSocketNotifier> m_notifier;
    struct sigaction m_oldTerm{};
    struct sigaction m_oldInt{};
#endif
};
