// The desktop program's command line: the option grammar it shares with zorve-cli, read before
// any window exists, and --help, --version and a wrong option answered without a display.

#include "ShellTexts.h"
#include "ZorveCommandLine.h"
#include "ZorveVersion.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace
{
using EAction = SZorveCommandLine::EAction;

// One command line and what parsing must make of it. The action and the error are compared in
// every case, but demo, file and toolkit only when the program is to run.
struct SLineCase
{
    const char* what;
    std::vector<std::string> args;
    EAction action;
    bool demo;
    std::string file;
    std::vector<std::string> toolkit;
    std::string error;
};

// Some rules show only when arguments meet. Of two answers the first wins, yet an unknown option
// is an error even after --help. After "--" everything is a file name, so "--demo" then names a
// file.
TEST(ZorveCommandLineTest, EachFormOfTheGrammar)
{
    // Toolkit options come out in one form, whichever way they were typed: a single dash, with the
    // value as a separate entry. Both "--style=Fusion" and "--style Fusion" become "-style",
    // "Fusion".
    const std::vector<SLineCase> cases = {
        {"nothing", {}, EAction::Run, false, "", {}, ""},
        {"a file", {"a.zrv"}, EAction::Run, false, "a.zrv", {}, ""},
        {"demo and a file", {"--demo", "a.zrv"}, EAction::Run, true, "a.zrv", {}, ""},
        {"a file before the option", {"a.zrv", "--demo"}, EAction::Run, true, "a.zrv", {}, ""},
        {"-- ends the options", {"--", "--demo"}, EAction::Run, false, "--demo", {}, ""},
        {"-- then a dash file", {"--demo", "--", "-x.zrv"}, EAction::Run, true, "-x.zrv", {}, ""},
        {"-h", {"-h"}, EAction::Help, false, "", {}, ""},
        {"--help", {"--help"}, EAction::Help, false, "", {}, ""},
        {"--help-all", {"--help-all"}, EAction::HelpAll, false, "", {}, ""},
        {"-V", {"-V"}, EAction::Version, false, "", {}, ""},
        {"--version", {"--version"}, EAction::Version, false, "", {}, ""},
        {"the first answer wins", {"--version", "--help"}, EAction::Version, false, "", {}, ""},
        {"help after a file", {"a.zrv", "-h"}, EAction::Help, false, "", {}, ""},
        {"toolkit option, value apart", {"-platform", "offscreen", "a.zrv"}, EAction::Run, false,
         "a.zrv", {"-platform", "offscreen"}, ""},
        {"toolkit option, two dashes and =", {"--style=Fusion"}, EAction::Run, false, "",
         {"-style", "Fusion"}, ""},
        {"toolkit option, two dashes, value apart", {"--style", "Fusion"}, EAction::Run, false, "",
         {"-style", "Fusion"}, ""},
        {"toolkit flag", {"-reverse"}, EAction::Run, false, "", {"-reverse"}, ""},
        {"unknown long option", {"--bogus"}, EAction::Error, false, "", {},
         "unknown option '--bogus'"},
        {"unknown short option", {"-x"}, EAction::Error, false, "", {}, "unknown option '-x'"},
        {"-v is not --version", {"-v"}, EAction::Error, false, "", {}, "unknown option '-v'"},
        {"unknown even after --help", {"--help", "--bogus"}, EAction::Error, false, "", {},
         "unknown option '--bogus'"},
        {"unknown with a value", {"--pdf=o.pdf"}, EAction::Error, false, "", {},
         "unknown option '--pdf=o.pdf'"},
        {"a flag given a value", {"--demo=yes"}, EAction::Error, false, "", {},
         "option '--demo' takes no value"},
        {"--version given a value", {"--version=2"}, EAction::Error, false, "", {},
         "option '--version' takes no value"},
        {"toolkit option without its value", {"-platform"}, EAction::Error, false, "", {},
         "option '-platform' needs a value"},
        {"two files", {"a.zrv", "b.zrv"}, EAction::Error, false, "", {}, ShellText::UsageOneFile},
        {"standard input", {"-"}, EAction::Error, false, "", {}, ShellText::UsageNoStdin},
    };
    for (const SLineCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const SZorveCommandLine line = ParseZorveCommandLine(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.error, c.error);
        // The other fields have no agreed value unless the program runs. The case "a.zrv -h" does
        // name a file, yet its row leaves file empty, so comparing it could fail for no reason.
        if (c.action != EAction::Run)
            continue;
        EXPECT_EQ(line.demo, c.demo);
        EXPECT_EQ(line.file, c.file);
        EXPECT_EQ(line.toolkit, c.toolkit);
    }
}

#ifdef ZORVE_PROGRAM
// An exit code of -1 means that the program did not start, crashed or ran out of time. It cannot
// be confused with the 0 and 2 the cases expect.
struct SRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The program run as over ssh: no display of any kind, no platform chosen.
SRun RunWithoutDisplay(const QStringList& args)
{
    // Only the three display variables are taken out; the rest of the environment stays, as the
    // program may need it to start. A platform chosen for the tests themselves would otherwise be
    // inherited and hide a need for a display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ZORVE_PROGRAM), args);
    SRun run;
    // The wait also fails when the program could not be started. After 20 seconds the run is given
    // up, and the QProcess destructor kills a program still running, so a window opened by mistake
    // does not hang the tests.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Answers go to standard output with code 0 and usage errors to standard error with code 2, the
// other stream staying empty. The errors are included because they too must come before anything
// that needs a display.
TEST(ZorveCommandLineTest, AnswersWithoutADisplay)
{
    const struct
    {
        QStringList args;
        int exitCode;
        QString out; // the start of stdout
        QString err; // the start of stderr
    } cases[] = {
        {{"--version"}, 0, QStringLiteral("zorve " ZORVE_VERSION "\n"), QString()},
        {{"-V"}, 0, QStringLiteral("zorve " ZORVE_VERSION "\n"), QString()},
        {{"--help"}, 0, QStringLiteral("Usage: zorve [OPTIONS]"), QString()},
        {{"-h"}, 0, QStringLiteral("Usage: zorve [OPTIONS]"), QString()},
        {{"--help-all"}, 0, QStringLiteral("Usage: zorve [OPTIONS]"), QString()},
        {{"--bogus"}, 2, QString(), QStringLiteral("zorve: unknown option '--bogus'\nTry 'zorve --help'.")},
        {{"a.zrv", "b.zrv"}, 2, QString(), QStringLiteral("zorve: only one project file")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const SRun run = RunWithoutDisplay(c.args);
        // The error output is printed with a wrong code, since it usually tells why the program
        // stopped.
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.out.startsWith(c.out)) << run.out.toStdString();
        // Every string starts with an empty one, so the check above proves nothing when no output
        // is expected. Emptiness is checked separately, here and for standard error below.
        if (c.out.isEmpty())
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        EXPECT_TRUE(run.err.startsWith(c.err)) << run.err.toStdString();
        if (c.err.isEmpty())
            EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    }
}
#endif
} // namespace
