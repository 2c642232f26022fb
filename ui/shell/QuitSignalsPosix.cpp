#include "QuitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The write end, for the handler; one instance at a time owns it.
volatile sig_atomic_t g_writeFd = -1;

void OnSignal(int signal)
{
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a request to quit; nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &number, 1);
    errno = saved;
}
} // namespace

CQuitSignals::CQuitSignals(QObject* parent) : QObject(parent)
{
    m_again.setInterval(100);
    connect(&m_again, &QTimer::timeout, this, [this] { QCoreApplication::exit(m_nExitCode); });
    if (::pipe2(m_fds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        m_fds[0] = m_fds[1] = -1;
        return;
    }
    g_writeFd = m_fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_fds[0], QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &CQuitSignals::Read);
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted waits resume: the program goes on until its event loop reads the pipe.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_oldTerm);
    sigaction(SIGINT, &action, &m_oldInt);
}

CQuitSignals::~CQuitSignals()
{
    if (m_fds[1] < 0)
        return;
    sigaction(SIGTERM, &m_oldTerm, nullptr);
    sigaction(SIGINT, &m_oldInt, nullptr);
    g_writeFd = -1;
    m_notifier.reset();
    ::close(m_fds[0]);
    ::close(m_fds[1]);
}

void CQuitSignals::Read()
{
    unsigned char number = 0;
    while (::read(m_fds[0], &number, 1) == 1)
    {
        if (m_nExitCode == 0)
            m_nExitCode = 128 + number;
        emit received(number);
    }
    QCoreApplication::exit(m_nExitCode);
    m_again.start();
}
