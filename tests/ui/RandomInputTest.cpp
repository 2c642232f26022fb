// Seeded random input to the main window and every dialog it opens: clicks, double clicks,
// context menus, keys, typed text, wheel turns, chart drags and menu commands, with a simulator
// behind the device commands and the real message boxes. Fails on a crash, on a sanitizer report
// (the sanitizer stage runs it longer) and on a window that stops answering (a watchdog thread).
// A failing seed replays the same input up to the point where timing makes it differ.

#include "DeviceShellFixture.h"
#include "print/ExchangeActions.h"
#include "QtMessageService.h"
#include "SimProcess.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QMessageBox>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <limits>
#include <set>
#include <mutex>
#include <random>
#include <thread>

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZORVE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORVE_SANITIZED 1
#endif
#endif

// About a minute in all under the sanitizers, a few seconds in the normal run.
#ifdef ZORVE_SANITIZED
constexpr int kSteps = 60000;
constexpr auto kSeedTime = std::chrono::seconds(20);
#else
constexpr int kSteps = 1500;
constexpr auto kSeedTime = std::chrono::seconds(4);
#endif
// ZORVE_RANDOM_INPUT_SECONDS=N gives each seed N seconds and steps without end instead, for a
// long run by hand.
int StepsPerSeed()
{
    return qEnvironmentVariableIntValue("ZORVE_RANDOM_INPUT_SECONDS") > 0 ? std::numeric_limits<int>::max() : kSteps;
}
std::chrono::seconds TimePerSeed()
{
    const int seconds = qEnvironmentVariableIntValue("ZORVE_RANDOM_INPUT_SECONDS");
    return seconds > 0 ? std::chrono::seconds(seconds) : std::chrono::duration_cast<std::chrono::seconds>(kSeedTime);
}

// A window that has not taken a step for this long has stopped answering.
constexpr auto kStall = std::chrono::seconds(30);

// Where the GUI thread is stuck: its stack, printed by the thread itself.
void PrintStackAndAbort(int)
{
    void* frames[64];
    const int count = backtrace(frames, 64);
    static const char heading[] = "random input: the GUI thread is here:\n";
    [[maybe_unused]] const ssize_t written = ::write(2, heading, sizeof heading - 1);
    backtrace_symbols_fd(frames, count, 2);
    std::abort();
}

// Aborts the process, with the last steps taken and the GUI thread's stack, when the GUI thread
// stops taking steps.
class CWatchdog
{
public:
    CWatchdog()
        : m_gui(pthread_self()), m_thread([this] { Watch(); })
    {
        struct sigaction action{};
        action.sa_handler = PrintStackAndAbort;
        sigemptyset(&action.sa_mask);
        sigaction(SIGUSR2, &action, &m_oldUsr2);
    }
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bDone = true;
        }
        m_wake.notify_all();
        m_thread.join();
        sigaction(SIGUSR2, &m_oldUsr2, nullptr);
    }
    void Step(std::string what)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = Clock::now();
        m_steps.push_back(std::move(what));
        if (m_steps.size() > 30)
            m_steps.pop_front();
    }
    std::string Recent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::string text;
        for (const std::string& step : m_steps)
            text += "  " + step + "\n";
        return text;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_bDone)
        {
            m_wake.wait_for(lock, std::chrono::seconds(1));
            if (!m_bDone && Clock::now() - m_last > kStall)
            {
                std::fprintf(stderr, "random input: the window stopped answering; the last steps:\n");
                for (const std::string& step : m_steps)
                    std::fprintf(stderr, "  %s\n", step.c_str());
                std::fflush(stderr);
                pthread_kill(m_gui, SIGUSR2);
                std::this_thread::sleep_for(std::chrono::seconds(5));
                std::abort();
            }
        }
    }

    pthread_t m_gui;
    struct sigaction m_oldUsr2{};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_bDone = false;
    Clock::time_point m_last = Clock::now();
    std::deque<std::string> m_steps;
    std::thread m_thread;
};

bool IsFileOrPrinterDialog(const QWidget* widget)
{
    // They browse the real file system and printers: random input has no business there.
    return widget->inherits("QFileDialog") || widget->inherits("QPrintDialog") ||
           widget->inherits("QPageSetupDialog");
}


class RandomInput : public DeviceShellFixture
{
protected:
    void SetUp() override
    {
        DeviceShellFixture::SetUp();
        ASSERT_TRUE(m_sim.IsRunning()) << m_sim.Error();
        UseTcp(m_sim);
        // The real boxes, so that the random input answers them too.
        m_qtMessages.SetParent(m_frame.get());
        theApp.SetMessageService(&m_qtMessages);
        m_example = QString::fromStdString(m_dir.File("example.zrv"));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(zorve::test::ExampleProject()), m_example));
        m_frame->SetOpenChooser([this](const QString&, const QString&) { return Maybe(m_example); });
        m_frame->SetSaveChooser([this](const QString&, const QString&)
                                { return Maybe(QString::fromStdString(m_dir.File("saved.zrv"))); });
        ExchangeActions::SetFileChooser(
            [this](QWidget*, const ExchangeActions::SFileRequest& request)
            {
                if (request.save)
                    return Maybe(QString::fromStdString(m_dir.File("exported")) + request.suffix);
                return Maybe(QString::fromStdString(m_dir.File(m_rng() % 2 ? "exported.csv" : "exported.xlsx")));
            });
        ExchangeActions::SetFileOpener([](const QString&) { return true; });
        m_frame->resize(1100, 760);
        m_frame->show();
        for (QAction* action : m_frame->menuBar()->actions())
            Collect(action);
    }

    void TearDown() override
    {
        ExchangeActions::SetFileChooser({});
        ExchangeActions::SetFileOpener({});
        m_qtMessages.SetParent(nullptr);
        DeviceShellFixture::TearDown();
    }

    QString Maybe(const QString& path) { return m_rng() % 3 == 0 ? QString() : path; }

    // A question is answered with one of its buttons; other dialogs are cancelled, windows closed.
    void CloseWindow(QWidget* widget)
    {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && !box->buttons().isEmpty())
        {
            const QList<QAbstractButton*> buttons = box->buttons();
            QAbstractButton* answer = buttons[Pick(static_cast<int>(buttons.size()))];
            // At the end each answer in turn: whichever lets the window behind it close ("Ignore
            // the changes?" Yes, "Save the changes?" No) comes up within a few tries.
            if (m_bEnding)
                answer = buttons[m_nAnswers++ % static_cast<int>(buttons.size())];
            answer->click();
        }
        else if (auto* dialog = qobject_cast<QDialog*>(widget))
            dialog->reject();
        else
            widget->close();
    }

    // Every command of the menus but the one that closes the window.
    void Collect(QAction* action)
    {
        if (action->menu() != nullptr)
        {
            for (QAction* inner : action->menu()->actions())
                Collect(inner);
            return;
        }
        if (action->isSeparator() || action->text().remove('&').startsWith(QLatin1String("Exit")))
            return;
        m_commands.push_back(action);
    }

    int Pick(int count) { return static_cast<int>(m_rng() % static_cast<unsigned>(count)); }

    // Where input goes: an open menu, else the dialog in front, else a window of its own the
    // main window opened (an editor, the I/O monitor, the help), else the main window.
    QWidget* Front()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            return popup;
        if (QWidget* modal = QApplication::activeModalWidget())
            return modal;
        for (QWidget* window : QApplication::topLevelWidgets())
        {
            if (window != m_frame.get() && window->isVisible() && window->isWindow())
                return window;
        }
        return nullptr;
    }
    QWidget* Target()
    {
        QWidget* front = Front();
        return front != nullptr ? front : m_frame.get();
    }

    // One step of input; true while there is more to do.
    bool Step(CWatchdog& watchdog)
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && IsFileOrPrinterDialog(modal))
        {
            watchdog.Step("close " + Name(modal));
            CloseWindow(modal);
            return true;
        }
        // A dialog, a menu or a window gets some input, then it is answered or closed like a user
        // would.
        QWidget* front = Front();
        if (front != m_modal)
        {
            m_modal = front;
            if (front != nullptr)
                m_seen.insert(Name(front));
            m_modalSteps = 5 + Pick(30);
        }
        if (front != nullptr && front->objectName() != QLatin1String("busyWindow") && --m_modalSteps < 0)
        {
            watchdog.Step("close " + Name(front));
            CloseWindow(front);
            m_modal = nullptr;
            return true;
        }
        if (m_bEnding)
        {
            // Everything open is closed first, so that the test's own loop is the one that ends.
            if (front == nullptr)
                return false;
            if (++m_nClosing > 2000)
            {
                ADD_FAILURE() << Name(front) << " does not close";
                // Hidden, a dialog leaves its loop, so that the test's own can end.
                for (QWidget* window : QApplication::topLevelWidgets())
                {
                    if (window != m_frame.get())
                        window->hide();
                }
                return false;
            }
            if (front->objectName() != QLatin1String("busyWindow"))
                CloseWindow(front);
            return true;
        }
        QWidget* target = Target();
        const int kind = Pick(100);
        if (kind < 30)
            Click(watchdog, target);
        else if (kind < 55)
            Key(watchdog);
        else if (kind < 65)
            Type(watchdog);
        else if (kind < 72)
            Wheel(watchdog, target);
        else if (kind < 80)
            DragChart(watchdog);
        else if (front == nullptr && !m_commands.empty())
            Command(watchdog);
        else
            Key(watchdog);
        return true;
    }

    static std::string Name(const QWidget* widget)
    {
        const QString name = widget->objectName();
        return (name.isEmpty() ? QString::fromLatin1(widget->metaObject()->className()) : name).toStdString();
    }

    QPoint Anywhere(const QWidget* widget)
    {
        return QPoint(Pick(std::max(1, widget->width())), Pick(std::max(1, widget->height())));
    }

    // The deepest visible widget under a point of `target`, and the point in its coordinates.
    static QWidget* At(QWidget* target, QPoint& point)
    {
        QWidget* child = target->childAt(point);
        if (child == nullptr)
            return target;
        point = child->mapFrom(target, point);
        return child;
    }

    void Click(CWatchdog& watchdog, QWidget* target)
    {
        QPoint point = Anywhere(target);
        QWidget* widget = At(target, point);
        const int how = Pick(10);
        watchdog.Step((how < 6 ? "click " : how < 8 ? "double click " : "right click ") + Name(widget));
        QPointer<QWidget> alive(widget);
        if (how < 6)
            QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, point);
        else if (how < 8)
            QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, point);
        else
        {
            QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, point);
            if (alive)
            {
                QContextMenuEvent menu(QContextMenuEvent::Mouse, point, widget->mapToGlobal(point));
                QApplication::sendEvent(widget, &menu);
            }
        }
    }

    void Key(CWatchdog& watchdog)
    {
        static const Qt::Key keys[] = {Qt::Key_Tab,    Qt::Key_Backtab,  Qt::Key_Return,   Qt::Key_Escape,
                                       Qt::Key_Space,  Qt::Key_Up,       Qt::Key_Down,     Qt::Key_Left,
                                       Qt::Key_Right,  Qt::Key_Delete,   Qt::Key_Backspace, Qt::Key_Home,
                                       Qt::Key_End,    Qt::Key_PageUp,   Qt::Key_PageDown, Qt::Key_Insert,
                                       Qt::Key_F2,     Qt::Key_F4,       Qt::Key_Z,        Qt::Key_C,
                                       Qt::Key_V,      Qt::Key_X,        Qt::Key_A,        Qt::Key_N,
                                       Qt::Key_O,      Qt::Key_S,        Qt::Key_P,        Qt::Key_Plus,
                                       Qt::Key_Minus,  Qt::Key_1,        Qt::Key_0};
        static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
                                                         Qt::ShiftModifier, Qt::ControlModifier,
                                                         Qt::ControlModifier | Qt::ShiftModifier,
                                                         Qt::AltModifier};
        const Qt::Key key = keys[Pick(static_cast<int>(std::size(keys)))];
        const Qt::KeyboardModifiers modifier = modifiers[Pick(static_cast<int>(std::size(modifiers)))];
        QWidget* widget = QApplication::focusWidget();
        if (widget == nullptr)
            widget = Target();
        watchdog.Step("key " + QKeySequence(key | modifier).toString().toStdString() + " to " + Name(widget));
        QTest::keyClick(widget, key, modifier);
    }

    void Type(CWatchdog& watchdog)
    {
        static const char* texts[] = {"1", "42", "359", "4095", "-7", "99999999999", "abc", "Cam 3", "0x1F",
                                      "", " ", "\xe4\xf6", "1e9", "65535", "12.5"};
        QWidget* widget = QApplication::focusWidget();
        if (widget == nullptr)
            widget = Target();
        const QString text = QString::fromLatin1(texts[Pick(static_cast<int>(std::size(texts)))]);
        watchdog.Step("type \"" + text.toStdString() + "\" into " + Name(widget));
        QPointer<QWidget> alive(widget);
        for (const QChar ch : text)
        {
            if (!alive)
                break;
            // QTest knows only ASCII keys; other characters arrive as text without a key code.
            if (ch.unicode() < 128)
                QTest::keyClick(widget, ch.toLatin1());
            else
            {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(widget, &press);
            }
        }
    }

    void Wheel(CWatchdog& watchdog, QWidget* target)
    {
        QPoint point = Anywhere(target);
        QWidget* widget = At(target, point);
        const Qt::KeyboardModifiers modifier = Pick(3) == 0 ? Qt::ControlModifier : Qt::NoModifier;
        const int delta = Pick(2) ? 120 : -120;
        watchdog.Step("wheel " + std::to_string(delta) + " on " + Name(widget));
        QWheelEvent wheel(point, widget->mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton, modifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &wheel);
    }

    // Presses, moves and lets go on the chart (a bar, an edge or nothing), the main window only.
    void DragChart(CWatchdog& watchdog)
    {
        if (QApplication::activeModalWidget() != nullptr || QApplication::activePopupWidget() != nullptr)
            return Key(watchdog);
        auto* chart = m_frame->findChild<QAbstractScrollArea*>(QStringLiteral("chartPane"));
        if (chart == nullptr || !chart->isVisible())
            return Key(watchdog);
        QWidget* viewport = chart->viewport();
        const QPoint from = Anywhere(viewport);
        const QPoint to = from + QPoint(Pick(121) - 60, Pick(21) - 10);
        watchdog.Step("drag on the chart");
        QPointer<QWidget> alive(viewport);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
        if (alive)
        {
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        }
        if (alive)
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    }

    void Command(CWatchdog& watchdog)
    {
        QAction* action = m_commands[static_cast<size_t>(Pick(static_cast<int>(m_commands.size())))];
        if (!action->isEnabled())
            return Key(watchdog);
        watchdog.Step("command " + action->text().remove('&').toStdString());
        ++m_nCommands;
        action->trigger();
    }

    // Runs `seed`'s input until its steps or its time are used up, then closes what is open.
    void Run(unsigned seed)
    {
        m_rng.seed(seed);
        m_nCommands = 0;
        m_nClosing = 0;
        m_seen.clear();
        m_bEnding = false;
        m_modal = nullptr;
        CWatchdog watchdog;
        QEventLoop loop;
        int steps = 0;
        const auto until = Clock::now() + TimePerSeed();
        const int budget = StepsPerSeed();
        std::function<void()> next;
        bool done = false;
        next = [&]
        {
            if (done)
                return;
            m_bEnding = m_bEnding || ++steps > budget || Clock::now() > until;
            // The next step is queued before this one runs: a step that opens a dialog runs its
            // loop, and the input must go on inside it.
            QTimer::singleShot(m_bEnding ? 10 : 0, &loop, next);
            if (!Step(watchdog))
            {
                done = true;
                loop.quit();
            }
        };
        QTimer::singleShot(0, &loop, next);
        loop.exec();
        // Still answering: a last round trip through the window's event queue.
        bool answered = false;
        QTimer::singleShot(0, m_frame.get(), [&] { answered = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 10000)) << watchdog.Recent();
        EXPECT_TRUE(m_frame->isVisible()) << watchdog.Recent();
        std::string dialogs;
        for (const std::string& name : m_seen)
            dialogs += " " + name;
        std::printf("random input: seed %u, %d steps, %d commands; dialogs answered:%s\n", seed, steps, m_nCommands,
                    dialogs.c_str());
    }

    zorve::test::CSimProcess m_sim;
    CQtMessageService m_qtMessages;
    std::mt19937 m_rng;
    std::vector<QAction*> m_commands;
    QString m_example;
    QWidget* m_modal = nullptr;
    int m_modalSteps = 0;
    int m_nCommands = 0;
    int m_nClosing = 0;
    int m_nAnswers = 0;
    std::set<std::string> m_seen;
    bool m_bEnding = false;
};
} // namespace

TEST_F(RandomInput, TheWindowAndItsDialogsSurviveSeededInput)
{
    for (const unsigned seed : {1u, 20261218u, 424242u})
    {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Run(seed);
        if (HasFatalFailure())
            return;
    }
}
