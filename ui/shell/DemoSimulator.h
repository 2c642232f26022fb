#pragma once
// zorve --demo: a draxo-sim started beside the program on a free Ethernet port, and a settings
// file of its own that points the link at it, so the user's saved settings stay as they are.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class CDemoSimulator
{
public:
    static constexpr int FIRST_PORT = 10000;
    static constexpr int LAST_PORT = 10999;
    static constexpr char HOST[] = "127.0.0.1";

    CDemoSimulator() = default;
    // Ends the simulator: it watches its standard input and leaves when that closes.
    ~CDemoSimulator();
    CDemoSimulator(const CDemoSimulator&) = delete;
    CDemoSimulator& operator=(const CDemoSimulator&) = delete;

    // Starts `simulator` and waits until it reports ready. False with the reason in `error`.
    bool Start(const QString& simulator, QString& error);
    void Stop();

    int Port() const { return m_nPort; }
    bool IsRunning() const { return m_process.state() == QProcess::Running; }
    // A settings file seeded with the simulator's endpoint (valid also when Start failed).
    QString SettingsPath() const;

private:
    bool TryPort(const QString& simulator, int port, QString& error);
    void SeedSettings() const;

    QProcess m_process;
    QTemporaryDir m_dir;
    int m_nPort = 0;
};
