/*
 * Launches the simulator as a child process and holds it until the object goes away. Start walks
 * through candidate ports and hands each to TryPort, which launches the process and waits for its
 * "ready" line. On success the port is kept in m_nPort and SeedSettings writes it into the
 * settings file in the temporary folder. Stop is shared by the destructor and by the attempt that
 * times out.
 */
#include "DemoSimulator.h"

#include "AppSettings.h"
#include "QSettingsProfileStore.h"
#include "ShellTexts.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>

#include <ctime>

namespace
{
// Long enough for a loaded machine to start a small program.
constexpr int READY_TIMEOUT_MS = 10000;
constexpr int STOP_TIMEOUT_MS = 3000;
constexpr int PORT_ATTEMPTS = 25;
} // namespace

CDemoSimulator::~CDemoSimulator()
{
    Stop();
}

// The file lies in m_dir, a QTemporaryDir, so it disappears together with this object.
QString CDemoSimulator::SettingsPath() const
{
    return m_dir.filePath(QStringLiteral("demo.conf"));
}

bool CDemoSimulator::Start(const QString& simulator, QString& error)
{
    if (!QFileInfo(simulator).isExecutable())
    {
        error = QString::fromLatin1(ShellText::SimulatorNotFound).arg(simulator);
        return false;
    }
    // Both ends count, so 10000 to 10999 gives a span of 1000. The step of 37 shares no divisor
    // with 1000, so the 25 attempts never repeat a port. With first = 990 the tries are 10990,
    // then 1027 % 1000 = 27, that is 10027.
    const int span = LAST_PORT - FIRST_PORT + 1;
    const int first = static_cast<int>(QRandomGenerator::global()->bounded(span));
    for (int i = 0; i < PORT_ATTEMPTS; ++i)
    {
        // Spread over the range so two demos started together do not race for one port.
        const int port = FIRST_PORT + (first + i * 37) % span;
        if (TryPort(simulator, port, error))
        {
            // Must be set before SeedSettings, which writes m_nPort into the file.
            m_nPort = port;
            SeedSettings();
            return true;
        }
        // An empty error means only this port failed; a text means another port would not help.
        if (!error.isEmpty())
            return false;
    }
    error = QString::fromLatin1(ShellText::SimulatorNoPort);
    return false;
}

bool CDemoSimulator::TryPort(const QString& simulator, int port, QString& error)
{
    error.clear();
    m_process.setProgram(simulator);
    m_process.setArguments({QStringLiteral("--tcp"),
                            QStringLiteral("%1:%2").arg(QString::fromLatin1(HOST)).arg(port),
                            QStringLiteral("--exit-with-stdin")});
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start();
    if (!m_process.waitForStarted(READY_TIMEOUT_MS))
    {
        error = m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(READY_TIMEOUT_MS);
    QByteArray out;
    while (!deadline.hasExpired())
    {
        // One wakeup can bring several lines or half of one. Only whole lines are taken, and those
        // other than "ready" are skipped.
        while (m_process.canReadLine())
        {
            out = m_process.readLine().trimmed();
            if (out == "ready")
                return true;
        }
        if (m_process.state() != QProcess::Running)
            break;
        m_process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    if (m_process.state() == QProcess::Running)
    {
        Stop();
        error = QString::fromLatin1(ShellText::SimulatorSilent);
        return false;
    }
    // The next attempt reuses m_process, and QProcess does not start again before the last run has
    // ended.
    m_process.waitForFinished(STOP_TIMEOUT_MS);
    // An exit before "ready" is most likely a port somebody else holds: the caller tries another.
    return false;
}

void CDemoSimulator::SeedSettings() const
{
    CQSettingsProfileStore store(SettingsPath().toStdString());
    // Stored settings are read only from a file that has seen a save; the demo's is one.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    store.WriteProfileString(SettingsKey::DateSection, SettingsKey::DateEntry,
                             CAppSettings::FormatDateTime(local));
    const char section[] = "COM Settings";
    store.WriteProfileInt(section, "GroupNumber", 1);
    store.WriteProfileInt(section, "UnitNumber", 1);
    store.WriteProfileInt(section, "CIPort", 5);
    store.WriteProfileInt(section, "IsComModeEthernet", 1);
    const int ip[4] = {127, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        store.WriteProfileInt(section, "IPAddressByte" + std::to_string(i), ip[i]);
    store.WriteProfileInt(section, "IPAddressPort", m_nPort);
}

void CDemoSimulator::Stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing the pipe is the polite request; terminate and kill follow, each after up to 3
    // seconds without an exit.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(STOP_TIMEOUT_MS))
    {
        m_process.terminate();
        if (!m_process.waitForFinished(STOP_TIMEOUT_MS))
            m_process.kill();
        m_process.waitForFinished(STOP_TIMEOUT_MS);
    }
}
