// The device dialogs' cost over the sequences they show, against draxo-sim on a pseudo-terminal
// at a real line's speed:
//  - a transfer of a project at the device's size limit, driven through "Transfer to DRAXO"
//    (offscreen) and the same transfer headless; the dialog should add at most 1 %;
//  - "Read Input / Output Status" monitoring at 10 readings a second: the program's CPU use
//    (all its threads) should stay under 5 % of one core.
//
//   zorve-bench-ui-devicedialog [--baud B] [--runs N] [--monitor-seconds S] [--sim PATH]

#include "CommProgress.h"
#include "DlgIOStatus.h"
#include "DlgTransfer.h"
#include "MemoryProfileStore.h"
#include "PanelLink.h"
#include "ScriptedMessageService.h"
#include "SimBench.h"
#include "TransferSequence.h"
#include "ZORVEApp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

double CpuSeconds()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// draxo-sim on a pseudo-terminal of its own, for as long as this object lives.
class CSimulator
{
public:
    CSimulator(const QString& exe, const QStringList& extra)
    {
        const QString link = m_dir.filePath(QStringLiteral("tty"));
        QStringList args{QStringLiteral("--pty"), link, QStringLiteral("--exit-with-stdin")};
        args << extra;
        m_process.start(exe, args);
        if (!m_process.waitForStarted(5000))
            return;
        QByteArray out;
        const auto limit = Clock::now() + std::chrono::seconds(10);
        while (!out.contains("ready\n") && Clock::now() < limit)
            if (m_process.waitForReadyRead(500))
                out += m_process.readAllStandardOutput();
        m_bReady = out.contains("ready\n");
        m_strLink = link.toStdString();
    }
    ~CSimulator()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(1000);
    }
    bool IsReady() const { return m_bReady; }
    const std::string& Link() const { return m_strLink; }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    bool m_bReady = false;
    std::string m_strLink;
};

void UsePty(const std::string& link)
{
    CPanelLink& panel = ThePanelLink();
    panel.Release();
    panel.Reset();
    panel.SetThroughMaster(true);
    SimBench::PointAtPty(panel, link);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TransferHeadless(const std::string& link)
{
    UsePty(link);
    CTransferSequence seq;
    const auto start = Clock::now();
    const ESequenceResult result = seq.Run();
    const double seconds = Seconds(Clock::now() - start);
    if (result != ESequenceResult::Succeeded)
    {
        std::fprintf(stderr, "headless transfer failed\n");
        std::exit(1);
    }
    return seconds;
}

double TransferThroughDialog(const std::string& link)
{
    UsePty(link);
    CDlgTransfer dialog;
    // Like with like: the headless run sends without reading a backup first (the backup read has
    // a bench of its own), and no backup lands in the user's data folder.
    dialog.BackupBox()->setChecked(false);
    if (!qEnvironmentVariableIsSet("BENCH_HIDDEN"))
        dialog.show();
    QEventLoop loop;
    QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
    const auto start = Clock::now();
    dialog.OnStart();
    loop.exec();
    const double seconds = Seconds(Clock::now() - start);
    if (dialog.result() != QDialog::Accepted)
    {
        std::fprintf(stderr, "transfer through the dialog failed\n");
        std::exit(1);
    }
    return seconds;
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int baud = 38400;
    int runs = 1;
    int monitorSeconds = 10;
    QString sim =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("draxo-sim"));
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--baud" && i + 1 < argc)
            baud = std::max(0, std::atoi(argv[++i]));
        else if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--monitor-seconds" && i + 1 < argc)
            monitorSeconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--sim" && i + 1 < argc)
            sim = QString::fromLocal8Bit(argv[++i]);
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--baud B (0: no line time)] [--runs N] "
                         "[--monitor-seconds S] [--sim PATH]\n",
                         argv[0]);
            return 2;
        }
    }

    CScriptedMessageService messages;
    CMemoryProfileStore store;
    theApp.SetMessageService(&messages);
    theApp.SetProfileStore(&store);
    QStringList simArgs;
    if (baud > 0)
        simArgs << QStringLiteral("--baud") << QString::number(baud);
    CSimulator device(sim, simArgs);
    if (!device.IsReady())
    {
        std::fprintf(stderr, "draxo-sim did not start (%s)\n", qPrintable(sim));
        return 1;
    }

    SimBench::BuildFullProject();
    // The project is filled until the model refuses; those refusals are not the transfer's.
    messages.Clear();
    std::printf("Project: %u bytes (limit %u), %d programs; line %s\n", theApp.GetProjectSize(),
                MAX_PROJECT_SIZE, theApp.m_programs.GetCount(),
                baud > 0 ? (std::to_string(baud) + " baud").c_str() : "without line time");
    std::vector<double> headless;
    std::vector<double> dialog;
    for (int r = 0; r < runs; ++r)
    {
        // Alternating, so that a slow spell of the machine hits both alike.
        headless.push_back(TransferHeadless(device.Link()));
        dialog.push_back(TransferThroughDialog(device.Link()));
        std::printf("  run %d: headless %.3f s, dialog %.3f s\n", r + 1, headless.back(),
                    dialog.back());
    }
    const double h = Median(headless);
    const double d = Median(dialog);
    std::printf("Transfer (median of %d): headless %.3f s, through the dialog %.3f s: %+.2f %% "
                "(goal: at most +1 %%)\n",
                runs, h, d, (d - h) / h * 100.0);
    if (!messages.All().empty())
        std::printf("  boxes shown: %zu, first: %s\n", messages.Count(),
                    messages.All().front().text.c_str());

    // The monitor, started as the command starts it: detection and a first reading first.
    UsePty(device.Link());
    CIOStatusSequence first;
    if (first.Run() != ESequenceResult::Succeeded)
    {
        std::fprintf(stderr, "the first I/O reading failed\n");
        return 1;
    }
    CDlgIOStatus io(first.GetStatus());
    io.show();
    io.Monitor().SetMinimumInterval(std::chrono::milliseconds(100));
    io.OnMonitoring();
    const unsigned long readingsBefore = io.Monitor().GetReadings();
    const double cpuBefore = CpuSeconds();
    const auto wallBefore = Clock::now();
    QEventLoop wait;
    QTimer::singleShot(monitorSeconds * 1000, &wait, &QEventLoop::quit);
    wait.exec();
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall = Seconds(Clock::now() - wallBefore);
    const unsigned long readings = io.Monitor().GetReadings() - readingsBefore;
    io.OnMonitoring();
    QTest::qWaitFor([&] { return !io.IsBusy(); }, 5000);
    std::printf("Monitor: %lu readings in %.2f s (%.1f a second), CPU %.3f s = %.2f %% of one "
                "core (goal: under 5 %%)\n",
                readings, wall, static_cast<double>(readings) / wall, cpu, cpu / wall * 100.0);

    theApp.SetMessageService(nullptr);
    theApp.SetProfileStore(nullptr);
    return 0;
}
