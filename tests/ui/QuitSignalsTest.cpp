// SIGTERM and SIGINT end the desktop program cleanly: every event loop returns, also a question's
// and one asked after the signal, and zorve --demo takes its simulator and its private settings
// folder down on the way out.

#include "QuitSignals.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// One test raises the signal in its own process, with a CQuitSignals object alive and message
// boxes open inside the main loop, and looks at what exec() returns. The other, built only when
// ZORVE_GUI_PATH is defined, spawns the program with its home and temporary folders redirected,
// polls there for the demo folder and the simulator's port, and then signals the child. Both
// expect the status 128 plus the signal number. The child's environment is copied from environ,
// which POSIX leaves to the program to declare.
extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// Tries a TCP connection to the loopback address. The demo test uses it both ways: true while the
// simulator listens, false after the exit.
bool Accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

TEST(QuitSignals, EveryEventLoopEndsWithTheSignalsStatus)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        CQuitSignals quit;
        int received = 0;
        QObject::connect(&quit, &CQuitSignals::received, [&](int number) { received = number; });
        int answered = 0;
        // The timer fires only once exec() below is running, so both boxes open as loops nested in
        // the main one.
        QTimer::singleShot(0, [&]
        {
            // The signal comes while a question is open; the code under it goes on and asks
            // another, which must end as well.
            QTimer::singleShot(50, [signal] { std::raise(signal); });
            QMessageBox first(QMessageBox::Question, "Save", "Save the changes?", QMessageBox::Yes | QMessageBox::No);
            first.exec();
            ++answered;
            QMessageBox second(QMessageBox::Warning, "Save", "Not saved.", QMessageBox::Ok);
            second.exec();
            ++answered;
        });
        const auto start = Clock::now();
        const int status = QCoreApplication::exec();
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
        // Two answers show that the code after each box ran, so both nested loops returned.
        EXPECT_EQ(answered, 2);
        EXPECT_EQ(received, signal);
        // For example 143 for SIGTERM (15) and 130 for SIGINT (2), as shells report it.
        EXPECT_EQ(status, 128 + signal);
    }
}

#ifdef ZORVE_GUI_PATH
// The first zorve-* folder in `dir` holding a seeded demo.conf, and the simulator's port in it.
bool FindDemo(const fs::path& dir, fs::path& folder, int& port)
{
    // With an error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the caller simply polls again.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error))
    {
        if (entry.path().filename().string().rfind("zorve-", 0) != 0)
            continue;
        const QSettings settings(QString::fromStdString((entry.path() / "demo.conf").string()), QSettings::IniFormat);
        // The folder can exist before its settings are written; the port then reads as 0 and the
        // search goes on.
        port = settings.value("COM Settings/IPAddressPort", 0).toInt();
        if (port != 0)
        {
            folder = entry.path();
            return true;
        }
    }
    return false;
}

// Goes by the name alone, so a folder left behind without its demo.conf counts too.
bool HasDemoFolder(const fs::path& dir)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    {
        if (entry.path().filename().string().rfind("zorve-", 0) == 0)
            return true;
    }
    return false;
}

TEST(QuitSignals, TheDemoEndsWithItsSimulatorAndLeavesNoSettingsBehind)
{
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        zorve::test::CTempDir temp;
        const fs::path dir = temp.Path();
        fs::create_directories(dir / "home");
        std::vector<std::string> envText;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text = *entry;
            // The inherited values are left out because the test's own follow below, and a name
            // given twice would leave open which one the child reads.
            if (text.rfind("TMPDIR=", 0) != 0 && text.rfind("HOME=", 0) != 0 && text.rfind("XDG_", 0) != 0)
                envText.push_back(text);
        }
        envText.push_back("TMPDIR=" + dir.string());
        envText.push_back("HOME=" + (dir / "home").string());
        envText.push_back("XDG_CONFIG_HOME=" + (dir / "home").string());
        envText.push_back("QT_QPA_PLATFORM=offscreen");
        std::vector<std::string> argvText = {ZORVE_GUI_PATH, "--demo"};
        // These pointers refer into the strings of argvText and envText, so both must be complete
        // before this and stay unchanged until the spawn. Each array ends with a null pointer.
        std::vector<char*> argv, envp;
        for (std::string& text : argvText)
            argv.push_back(text.data());
        argv.push_back(nullptr);
        for (std::string& text : envText)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
        posix_spawn_file_actions_destroy(&actions);

        fs::path folder;
        int port = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(30);
        while (!FindDemo(dir, folder, port) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_NE(port, 0) << "the demo did not start its simulator";
        EXPECT_TRUE(Accepts(port));

        ASSERT_EQ(::kill(pid, signal), 0);
        int status = 0;
        pid_t ended = 0;
        // WNOHANG makes waitpid return 0 while the child still runs, which allows a time limit.
        // The limit extends the start deadline, so the child has at least 15 seconds to end.
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && Clock::now() < deadline + std::chrono::seconds(15))
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (ended == 0)
        {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            FAIL() << "zorve did not end on the signal";
        }
        // A child killed by the signal's default action fails here; it has to leave through a
        // normal exit.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_FALSE(HasDemoFolder(dir)) << folder;
        EXPECT_FALSE(Accepts(port)) << "the simulator is still listening";
    }
}
#endif
} // namespace
